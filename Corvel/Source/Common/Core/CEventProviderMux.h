#pragma once

#include "Core/CCallbackHelper.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"

namespace Corvel::CoreUtilities {

// Re-broadcasts the events of two providers as one. Both sources must outlive
// the mux.
class CEventProviderMux : public Core::CEventProvider
{
public:
    CEventProviderMux(Core::IEventProvider* first, Core::IEventProvider* second);
    ~CEventProviderMux() override;

private:
    // Declared before the helpers: they connect it when built and must let go of
    // it before it dies.
    Core::TCommand<Core::INotify> m_Forward;
    CCallbackHelper m_First;
    CCallbackHelper m_Second;
};

} // namespace Corvel::CoreUtilities
