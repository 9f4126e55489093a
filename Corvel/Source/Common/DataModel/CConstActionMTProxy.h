#pragma once

#include <atomic>
#include <cstdint>

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CActionInfo.h"
#include "DataModel/IConstActionProxy.h"
#include "System/CCriticalSection.h"
#include "System/CPostGuard.h"
#include "System/IThreadInvoker.h"

namespace Corvel::DataModel::Objects {

// Another thread's action, seen and run on the user's thread. Its enabled state,
// execution state and descriptor are mirrored: source events only mark flags and
// post to the user's thread, and Execute runs the action on the source thread
// while the caller waits. Posts go through a guard, so none runs after the proxy
// is gone. The descriptor copy keeps its own clone of the source's metadata.
class CConstActionMTProxy : public virtual IConstActionProxy
{
public:
    // Blocks until the proxy is connected on the source thread; the enabled state
    // is read then, so a disabled source starts disabled.
    CConstActionMTProxy(IConstAction& source, System::IThreadInvoker* userInvoker,
                        System::IThreadInvoker& sourceInvoker);
    ~CConstActionMTProxy() override;
    CConstActionMTProxy(const CConstActionMTProxy&) = delete;
    CConstActionMTProxy& operator=(const CConstActionMTProxy&) = delete;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    bool IsExecuting() const override;
    Core::IEventProvider& GetExecutionEvent() const override;
    const IConstActionInfo& GetInfo() const override;
    void Execute() override;
    void Update() override;
    void EnableUpdates(bool enabled) override;

private:
    void Connect();
    void Disconnect();
    void FetchInfo();
    void FetchEnabled();
    void ExecuteOnSource();
    void OnSourceExecutionChanged();
    void OnSourceEnableChanged();
    void OnSourceInfoChanged();
    void ExecutionBegun();
    void ExecutionEnded();
    void PostToUser(Core::ICommand& command);

    CActionInfo m_Info;
    Core::TCommand<CConstActionMTProxy> m_ExecutionBegunCommand;
    Core::TCommand<CConstActionMTProxy> m_ExecutionEndedCommand;
    Core::TCommand<CConstActionMTProxy> m_UpdateCommand;
    Core::TCommand<CConstActionMTProxy> m_FetchInfoCommand;
    Core::TCommand<CConstActionMTProxy> m_FetchEnabledCommand;
    Core::TCommand<CConstActionMTProxy> m_ExecuteOnSourceCommand;
    Core::TCommand<CConstActionMTProxy> m_OnSourceExecutionChanged;
    Core::TCommand<CConstActionMTProxy> m_OnSourceEnableChanged;
    Core::TCommand<CConstActionMTProxy> m_OnSourceInfoChanged;
    Core::TCommand<CConstActionMTProxy> m_ConnectCommand;
    Core::TCommand<CConstActionMTProxy> m_DisconnectCommand;
    System::IThreadInvoker* m_pUserInvoker;
    System::IThreadInvoker* m_pSourceInvoker;
    IConstAction* m_pSource;
    Core::IEventProvider* m_pSourceInfoEvent = nullptr;
    mutable Core::CEventProvider m_EnableChangedEvent;
    mutable Core::CEventProvider m_ExecutionEvent;
    // User thread, or the source thread while the user's thread waits in Invoke.
    bool m_Enabled = true;
    std::int32_t m_ExecutionCount = 0;
    // Set on the source thread while the user's thread waits in Invoke; read by
    // the source's listeners.
    std::atomic<bool> m_ExecutingFromProxy{false};
    std::atomic<bool> m_UpdatesEnabled{true};
    std::atomic<bool> m_InfoStale{false};
    std::atomic<bool> m_EnabledStale{false};
    System::CCriticalSection m_Lock;
    System::CPostGuard m_PostGuard;
};

} // namespace Corvel::DataModel::Objects
