#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/MIDI/IConstMIDICCMessage.h"
#include "Core/CEventProvider.h"
#include "Core/IRefreshTime.h"
#include "Core/TCommand.h"
#include "System/ITimerProvider.h"

namespace Corvel::Audio::Plugin
{

// A read-only view of a message written on another thread (the audio thread)
// that re-issues its notifications from the timer provider's thread: the
// source's events only raise flags, and each tick turns any number of messages
// since the last one into at most one received and one changed notification.
// Values are the source's current ones. The source and the timer provider are
// not owned and must outlive the proxy; the proxy is destroyed on a thread other
// than the source's writer (normally the timer's).
class CConstMIDICCMessageTimerProxy : public virtual IConstMIDICCMessage, public virtual Core::IRefreshTime
{
public:
    CConstMIDICCMessageTimerProxy(const IConstMIDICCMessage* source, System::ITimerProvider* timerProvider);
    CConstMIDICCMessageTimerProxy(const CConstMIDICCMessageTimerProxy&) = delete;
    CConstMIDICCMessageTimerProxy& operator=(const CConstMIDICCMessageTimerProxy&) = delete;
    ~CConstMIDICCMessageTimerProxy() override;

    std::int32_t GetChannel() const override;
    std::int32_t GetNumber() const override;
    std::int32_t GetValue() const override;
    Core::IEventProvider& GetChangedEvent() const override;
    Core::IEventProvider& GetReceivedEvent() const override;

    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;

    virtual void OnTimer();

private:
    using ProxyCommand = Core::TCommand<CConstMIDICCMessageTimerProxy>;

    void OnSourceReceived();
    void OnSourceChanged();
    void AddTimer();

    mutable Core::CEventProvider m_ChangedEvent;
    mutable Core::CEventProvider m_ReceivedEvent;
    std::atomic<bool> m_ReceivedPending{false};
    std::atomic<bool> m_ChangedPending{false};
    const IConstMIDICCMessage* m_pSource;
    System::ITimerProvider* m_pTimerProvider;
    ProxyCommand m_ReceivedCommand;
    ProxyCommand m_ChangedCommand;
    ProxyCommand m_TimerCommand;
    std::atomic<unsigned int> m_RefreshTime{50};
};

} // namespace Corvel::Audio::Plugin
