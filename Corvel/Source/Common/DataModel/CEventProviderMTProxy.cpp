/*
 * Listens to a source provider and repeats its notifications on a chosen thread. The constructor
 * connects and the destructor disconnects through RunOnSourceThread, while OnSourceNotified either
 * notifies directly or posts a guarded command.
 */
#include "DataModel/CEventProviderMTProxy.h"

namespace Corvel::DataModel {

CEventProviderMTProxy::CEventProviderMTProxy(Core::IEventProvider* source, System::IThreadInvoker* targetInvoker,
                                             System::IThreadInvoker* sourceInvoker)
    : m_pSourceInvoker(sourceInvoker)
    , m_pTargetInvoker(targetInvoker)
    , m_pSource(source)
    , m_ForwardCommand(this, &CEventProviderMTProxy::OnSourceNotified)
    , m_NotifyCommand(this, &CEventProviderMTProxy::Notify)
{
    // The command lives on the stack, so the invoker must be done with it by the time
    // RunOnSourceThread returns.
    Core::TCommand<CEventProviderMTProxy> connect(this, &CEventProviderMTProxy::ConnectToSource);
    RunOnSourceThread(connect);
}

CEventProviderMTProxy::~CEventProviderMTProxy()
{
    Core::TCommand<CEventProviderMTProxy> disconnect(this, &CEventProviderMTProxy::DisconnectFromSource);
    // Disconnects before the guard is revoked, so that the source stops producing new posts first.
    RunOnSourceThread(disconnect);
    // Waits for a posted notification running on the target thread; queued ones
    // find the guard revoked.
    m_PostGuard.Revoke();
}

void CEventProviderMTProxy::OnSourceNotified()
{
    if (m_pTargetInvoker == nullptr || m_pTargetInvoker->IsCurrentThread())
    {
        Notify();
        return;
    }
    // Posts a wrapper instead of the member command itself, which would dangle in the queue once
    // the proxy is gone. Without a wrapper this notification is dropped.
    Core::ICommand* trampoline = m_PostGuard.Wrap(&m_NotifyCommand, 0);
    if (trampoline != nullptr)
        m_pTargetInvoker->Post(trampoline, 1);
}

void CEventProviderMTProxy::ConnectToSource()
{
    if (m_pSource != nullptr)
        m_pSource->Connect(m_ForwardCommand);
}

void CEventProviderMTProxy::DisconnectFromSource()
{
    if (m_pSource != nullptr)
        m_pSource->DisconnectAll(&m_ForwardCommand);
}

void CEventProviderMTProxy::RunOnSourceThread(Core::TCommand<CEventProviderMTProxy>& command)
{
    if (m_pSourceInvoker == nullptr || !m_pSourceInvoker->Invoke(&command, 0))
        command.Execute();
}

} // namespace Corvel::DataModel
