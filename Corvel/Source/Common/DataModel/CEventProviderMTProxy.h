#pragma once

#include "Core/TCommand.h"
#include "System/CMTEventProvider.h"
#include "System/CPostGuard.h"
#include "System/IThreadInvoker.h"

namespace Corvel::DataModel {

// Re-broadcasts another provider's notifications on the target invoker's thread:
// at once when notified on that thread (or without a target invoker), otherwise
// through a posted command. Posting never waits for the target thread; a
// notification still queued when the proxy is destroyed is dropped.
// The source provider is connected and disconnected on the source invoker's
// thread. Provider and invokers are not owned and must outlive the proxy.
class CEventProviderMTProxy : public System::CMTEventProvider
{
public:
    CEventProviderMTProxy(Core::IEventProvider* source, System::IThreadInvoker* targetInvoker,
                          System::IThreadInvoker* sourceInvoker);
    ~CEventProviderMTProxy() override;
    CEventProviderMTProxy(const CEventProviderMTProxy&) = delete;
    CEventProviderMTProxy& operator=(const CEventProviderMTProxy&) = delete;

private:
    void OnSourceNotified();
    void ConnectToSource();
    void DisconnectFromSource();
    // Runs the command on the source invoker's thread; where that cannot be done
    // it runs here rather than leave the source holding a dangling listener.
    void RunOnSourceThread(Core::TCommand<CEventProviderMTProxy>& command);

    System::IThreadInvoker* m_pSourceInvoker;
    System::IThreadInvoker* m_pTargetInvoker;
    Core::IEventProvider* m_pSource;
    Core::TCommand<CEventProviderMTProxy> m_ForwardCommand;
    Core::TCommand<CEventProviderMTProxy> m_NotifyCommand;
    System::CPostGuard m_PostGuard;
};

} // namespace Corvel::DataModel
