#pragma once

#include "AppEngine/CLinkAppModel.h"
#include "AppEngine/SkinUI/IAppGuiConnect.h"

namespace Corvel::AppEngine
{

// The connection of a custom widget at link time: the built model's objects.
class CLinkGuiConnect : public CLinkAppModel, public IAppGuiConnect
{
public:
    // Neither the model nor the notifier is owned.
    CLinkGuiConnect(ISkinModel& model, IAppGuiNotifier* notifier) : CLinkAppModel(model), m_pNotifier(notifier) {}
    IAppGuiNotifier* GetNotifier() override { return m_pNotifier; }

private:
    IAppGuiNotifier* m_pNotifier;
};

} // namespace Corvel::AppEngine
