/*
 * Keeps a copy of another thread's object descriptor and refreshes it on demand. A change at the
 * source only marks the copy stale and posts a notification to the user's thread; the next getter
 * call then copies the descriptor on the source thread while the caller waits. Connecting and
 * disconnecting also run on the source thread.
 */
#include "DataModel/CConstObjectInfoProxy.h"

namespace Corvel::DataModel::Objects {

CConstObjectInfoProxy::CConstObjectInfoProxy(const IConstObjectInfo& source, System::IThreadInvoker* userInvoker,
                                             System::IThreadInvoker& sourceInvoker)
    : m_pSource(&source)
    , m_pSourceInvoker(&sourceInvoker)
    , m_pUserInvoker(userInvoker)
    , m_OnSourceChanged(this, &CConstObjectInfoProxy::OnSourceChanged)
    , m_NotifyIfStaleCommand(this, &CConstObjectInfoProxy::NotifyIfStale)
    , m_RefreshCommand(this, &CConstObjectInfoProxy::Refresh)
    , m_ConnectCommand(this, &CConstObjectInfoProxy::Connect)
    , m_DisconnectCommand(this, &CConstObjectInfoProxy::Disconnect)
{
    m_pSourceInvoker->Invoke(&m_ConnectCommand, 0);
}

CConstObjectInfoProxy::~CConstObjectInfoProxy()
{
    m_PostGuard.Revoke();
    m_pSourceInvoker->Invoke(&m_DisconnectCommand, 0);
}

const char* CConstObjectInfoProxy::GetName() const
{
    RefreshIfStale();
    return m_Copy.GetName();
}

const char* CConstObjectInfoProxy::GetComment() const
{
    RefreshIfStale();
    return m_Copy.GetComment();
}

const Runtime::IClonableNamedObjectsFactory* CConstObjectInfoProxy::GetMetadata() const
{
    RefreshIfStale();
    return m_Copy.GetMetadata();
}

Core::IEventProvider& CConstObjectInfoProxy::GetEventProvider() const { return m_EventProvider; }

void CConstObjectInfoProxy::RefreshIfStale() const
{
    // A fresh copy is answered without a thread switch. The cast is needed because Invoke takes a
    // non-const command and the getters are const.
    if (m_Stale.load())
        m_pSourceInvoker->Invoke(const_cast<Core::TCommand<CConstObjectInfoProxy>*>(&m_RefreshCommand), 0);
}

void CConstObjectInfoProxy::Connect()
{
    m_pSource->GetEventProvider().Connect(m_OnSourceChanged);
    // Fills the first copy, so getters have data once the constructor returns.
    Refresh();
}

void CConstObjectInfoProxy::Disconnect() { m_pSource->GetEventProvider().DisconnectAll(&m_OnSourceChanged); }

void CConstObjectInfoProxy::Refresh()
{
    m_Copy.CopyInfoFrom(*m_pSource);
    m_Stale.store(false);
}

void CConstObjectInfoProxy::OnSourceChanged()
{
    m_Stale.store(true);
    if (m_pUserInvoker == nullptr)
    {
        // With no user invoker, listeners run directly on the thread that raised the change.
        m_EventProvider.Notify();
        return;
    }
    if (Core::ICommand* trampoline = m_PostGuard.Wrap(&m_NotifyIfStaleCommand, 0))
        m_pUserInvoker->Post(trampoline, 1);
}

void CConstObjectInfoProxy::NotifyIfStale()
{
    // Changes are merged: after two posts, if a listener reads the name during the first, the copy
    // is fresh and the second stays silent.
    if (m_Stale.load())
        m_EventProvider.Notify();
}

} // namespace Corvel::DataModel::Objects
