#pragma once

#include <atomic>

#include "Audio/MIDI/IConstMIDICCMessage.h"
#include "Core/CEventProvider.h"
#include "Core/IEnable.h"
#include "Core/TCommand.h"

namespace Corvel::Audio::Plugin
{

// MIDI learn into any setting that has a type, a controller number and a channel:
// while armed (enabled), every change of the last message makes the setting a
// control change on that message's controller and channel. It reacts to changes
// only, not to a repeat of the same message, and never disarms itself. Runs on the
// thread that notifies the message (the editor's, through a timer proxy). Neither
// the message nor the setting is owned; both must outlive the learner.
template <class TSetting>
class TMIDILearner : public virtual Core::IEnable
{
public:
    TMIDILearner(const IConstMIDICCMessage* message, TSetting* setting, bool armed)
        : m_pMessage(message), m_pSetting(setting), m_ListenerCommand(this, &TMIDILearner::OnMessageChanged),
          m_Armed(armed)
    {
        if (m_pMessage != nullptr)
            m_pMessage->GetChangedEvent().Connect(m_ListenerCommand);
    }
    TMIDILearner(const TMIDILearner&) = delete;
    TMIDILearner& operator=(const TMIDILearner&) = delete;
    ~TMIDILearner() override
    {
        if (m_pMessage != nullptr)
        {
            Core::ICommand* listener = &m_ListenerCommand;
            m_pMessage->GetChangedEvent().Disconnect(listener, false);
        }
    }

    bool IsEnabled() const override { return m_Armed.load(); }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnableChangedEvent; }
    void SetEnabled(bool enabled) override
    {
        if (m_Armed.exchange(enabled) != enabled)
            m_EnableChangedEvent.Notify();
    }

private:
    void OnMessageChanged()
    {
        if (!m_Armed.load() || m_pSetting == nullptr)
            return;
        // Only the controller is learned: whatever else the setting holds stays.
        m_pSetting->SetType(0);
        m_pSetting->SetNumber(m_pMessage->GetNumber());
        m_pSetting->SetChannel(m_pMessage->GetChannel());
    }

    const IConstMIDICCMessage* m_pMessage;
    TSetting* m_pSetting;
    Core::TCommand<TMIDILearner> m_ListenerCommand;
    std::atomic<bool> m_Armed;
    mutable Core::CEventProvider m_EnableChangedEvent;
};

} // namespace Corvel::Audio::Plugin
