#pragma once

#include "Core/ICommand.h"
#include "Core/IEventProvider.h"
#include "DataModel/ICapture.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IDisconnectAndPause.h"
#include "DataModel/TICaptureObject.h"

#include <atomic>
#include <cstdint>

namespace Corvel::System
{
class IThreadInvoker;
}

namespace Corvel::AppEngine
{

// Runs an action whenever the event it listens to fires: only while the optional
// condition is non-zero, and on the thread invoker instead of the notifying thread
// when asynchronous. Events fired while paused cause one run on resume. While the
// trigger context (the skin's edit gesture) is captured, each run holds one more
// capture level until the action has run, so the gesture outlasts the run.
// A posted run that reaches the invoker after the trigger was disconnected or
// destroyed does nothing; a posted run that is dropped ends the level it began.
class CActionTrigger : public virtual DataModel::IDisconnectAndPause, public virtual Core::ICommand
{
public:
    using ICondition = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;

    // Neither the invoker nor the context is owned; both may be null.
    CActionTrigger(System::IThreadInvoker* invoker, Core::ICapture* context);
    ~CActionTrigger() override;
    CActionTrigger(const CActionTrigger&) = delete;
    CActionTrigger& operator=(const CActionTrigger&) = delete;

    void Disconnect() override;
    void Pause(bool paused) override;
    // The source event fired.
    void Execute() override;

    // Not owned; null runs nothing.
    void SetAction(Core::ICommand* action) { m_pAction = action; }
    // Listens to this event only, instead of the previous one; null stops listening.
    void ConnectEvent(Core::IEventProvider* event);
    // Not owned; null runs on every event.
    void SetCondition(const ICondition* condition) { m_pCondition = condition; }
    void SetAsynchronous(bool asynchronous) { m_Asynchronous = asynchronous; }

    bool IsPaused() const { return m_Paused.load(); }
    bool IsAsynchronous() const { return m_Asynchronous; }
    Core::IEventProvider* GetEvent() const { return m_pEvent; }
    Core::ICommand* GetAction() const { return m_pAction; }
    const ICondition* GetCondition() const { return m_pCondition; }
    // Capture levels begun on the context and not ended yet.
    std::int32_t GetCaptureCount() const { return m_CaptureCount.load(); }

private:
    class CPostLink;
    class CPostedRun;

    // On the invoker's thread, through a posted run that is still linked.
    void RunPostedAction(CPostLink& link, bool beganCapture);
    // A posted run that never ran gives its capture level back.
    void DropPostedRun(bool beganCapture);
    void EndOneCapture();
    // Cuts every queued run off from this trigger.
    void RevokePostedRuns();

    Core::IEventProvider* m_pEvent = nullptr;
    Core::ICommand* m_pAction = nullptr;
    std::atomic<bool> m_Paused{false};
    std::atomic<bool> m_Pending{false};
    bool m_Asynchronous = false;
    System::IThreadInvoker* m_pInvoker;
    const ICondition* m_pCondition = nullptr;
    Core::ICapture* m_pContext;
    std::atomic<std::int32_t> m_CaptureCount{0};
    CPostLink* m_pPostLink = nullptr;
};

} // namespace Corvel::AppEngine
