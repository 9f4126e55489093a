#pragma once

#include <atomic>

#include "Core/TCommand.h"
#include "DataModel/CObjectInfo.h"
#include "DataModel/IConstObjectInfo.h"
#include "System/CMTEventProvider.h"
#include "System/CPostGuard.h"
#include "System/IThreadInvoker.h"

namespace Corvel::DataModel::Objects {

// Another thread's descriptor, read on the user's thread. Reads refresh the copy
// synchronously on the source thread when the source changed; the change itself
// reaches the user's thread as a posted notification that is dropped when a read
// refreshed the copy first. The copy keeps its own clone of the source's metadata,
// so a set the source replaces is never read; texts and metadata handed out stay
// valid until the next refresh.
class CConstObjectInfoProxy : public virtual IConstObjectInfo
{
public:
    // Blocks until the proxy is connected on the source thread.
    CConstObjectInfoProxy(const IConstObjectInfo& source, System::IThreadInvoker* userInvoker,
                          System::IThreadInvoker& sourceInvoker);
    ~CConstObjectInfoProxy() override;
    CConstObjectInfoProxy(const CConstObjectInfoProxy&) = delete;
    CConstObjectInfoProxy& operator=(const CConstObjectInfoProxy&) = delete;

    const char* GetName() const override;
    const char* GetComment() const override;
    const Runtime::IClonableNamedObjectsFactory* GetMetadata() const override;
    Core::IEventProvider& GetEventProvider() const override;

private:
    void RefreshIfStale() const;
    void Connect();
    void Disconnect();
    void Refresh();
    void OnSourceChanged();
    void NotifyIfStale();

    const IConstObjectInfo* m_pSource;
    System::IThreadInvoker* m_pSourceInvoker;
    // Written on the source thread only while the reader waits in Invoke.
    CObjectInfo m_Copy;
    System::IThreadInvoker* m_pUserInvoker;
    mutable System::CMTEventProvider m_EventProvider;
    std::atomic<bool> m_Stale{true};
    Core::TCommand<CConstObjectInfoProxy> m_OnSourceChanged;
    Core::TCommand<CConstObjectInfoProxy> m_NotifyIfStaleCommand;
    Core::TCommand<CConstObjectInfoProxy> m_RefreshCommand;
    Core::TCommand<CConstObjectInfoProxy> m_ConnectCommand;
    Core::TCommand<CConstObjectInfoProxy> m_DisconnectCommand;
    System::CPostGuard m_PostGuard;
};

} // namespace Corvel::DataModel::Objects
