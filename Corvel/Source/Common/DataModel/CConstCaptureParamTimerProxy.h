#pragma once

#include <atomic>

#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TIConstCaptureObjectTimerProxy.h"
#include "System/CCriticalSection.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::Objects {

// Shows a parameter that another thread changes to the timer provider's thread.
// The source's events only set flags (on the source's thread, without locking);
// each tick re-publishes, under the proxy's lock, what changed since the last one:
// capture begun, then the value (read once), then capture ended. Listeners run on
// the timer provider's thread with the proxy's lock held.
// The source and the timer provider are not owned and must outlive the proxy.
class CConstCaptureParamTimerProxy
    : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<double, IConstParamInfo>>
{
public:
    using ConstParam = TIConstCaptureObject<double, IConstParamInfo>;

    CConstCaptureParamTimerProxy(const ConstParam* source, System::ITimerProvider* timerProvider);
    CConstCaptureParamTimerProxy(const CConstCaptureParamTimerProxy&) = delete;
    CConstCaptureParamTimerProxy& operator=(const CConstCaptureParamTimerProxy&) = delete;

    Core::IEventProvider& GetValueChangedEvent() const override;
    ~CConstCaptureParamTimerProxy() override;
    // The value as of the last tick (or the last write through the proxy).
    double GetValue() const override;
    const IConstObjectInfo& GetObjectInfo() const override;
    const IConstParamInfo& GetInfo() const override;
    // The source's own text of its current value.
    char* GetValueAsText() const override;
    Core::IEventProvider& GetCaptureBegunEvent() const override;
    Core::IEventProvider& GetCaptureEndedEvent() const override;
    // The capture state as last reported to the listeners.
    bool IsCaptured() const override;
    // Below 1 ms (an unsigned period that reads as a negative int included) the
    // period is 1 ms.
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;
    void Update() override;
    void EnableUpdates(bool enabled) override;
    virtual void OnTimer();

    // Re-read the value at every tick, for sources that change without notifying;
    // a tick then notifies only real changes.
    void SetPolling(bool polling);
    bool IsPolling() const;
    // While paused the ticks do nothing.
    void SetPaused(bool paused);
    bool IsPaused() const;

protected:
    // Flags and caches are shared by the source's thread, the timer's thread and
    // the writers' thread.
    mutable Core::CEventProvider m_ValueChangedEvent;
    mutable Core::CEventProvider m_CaptureBegunEvent;
    mutable Core::CEventProvider m_CaptureEndedEvent;
    std::atomic<bool> m_ReportedCaptured{false};
    std::atomic<bool> m_SourceCaptured{false};
    std::atomic<bool> m_ValueDirty{false};
    std::atomic<double> m_CachedValue{0.0};
    const ConstParam* m_pSource;

private:
    void OnSourceCaptureBegun();
    void OnSourceCaptureEnded();
    void OnSourceValueChanged();
    void AddTimerCommand();

    System::ITimerProvider* m_pTimerProvider;
    Core::ICommand* m_pCaptureBegunCommand = nullptr;
    Core::ICommand* m_pCaptureEndedCommand = nullptr;
    Core::ICommand* m_pValueChangedCommand = nullptr;
    Core::ICommand* m_pTimerCommand = nullptr;
    std::atomic<bool> m_Active{true};
    System::CCriticalSection m_Lock;
    std::atomic<bool> m_UpdatesEnabled{true};
    std::atomic<bool> m_Polling{false};
    std::atomic<unsigned int> m_RefreshTime{50};
};

} // namespace Corvel::DataModel::Objects
