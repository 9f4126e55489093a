#pragma once

#include "AppEngine/CPreProAppModel.h"
#include "AppEngine/SkinUI/IAppGuiConnect.h"

namespace Corvel::AppEngine
{

// The connection of a custom widget in the pre-parse pass: each identifier asked for
// becomes required, and nothing is found yet.
class CPreProGuiConnect : public CPreProAppModel, public IAppGuiConnect
{
public:
    // Neither the model, the set nor the notifier is owned.
    CPreProGuiConnect(ISkinModel& model, ISkinModelExposure& required, IAppGuiNotifier* notifier)
        : CPreProAppModel(model, required), m_pNotifier(notifier)
    {
    }
    IAppGuiNotifier* GetNotifier() override { return m_pNotifier; }

private:
    IAppGuiNotifier* m_pNotifier;
};

} // namespace Corvel::AppEngine
