#pragma once

#include <atomic>

#include "Audio/MIDI/IConstMIDICCMessage.h"
#include "Audio/MIDI/IMIDIActionTriggerSetting.h"
#include "Core/CEventProvider.h"
#include "Core/IEnable.h"
#include "Core/TCommand.h"

namespace Corvel::Audio::Plugin
{

// MIDI learn for an action trigger: while armed (enabled), every change of the last
// message makes the trigger a control change on that message's controller and
// channel. It reacts to changes only, not to a repeat of the same message, and
// never disarms itself. Runs on the thread that notifies the message (the
// editor's, through a timer proxy). Neither the message nor the setting is
// owned; both must outlive the learner.
class CMIDITriggerLearner : public virtual Core::IEnable
{
public:
    CMIDITriggerLearner(const IConstMIDICCMessage* message, IMIDIActionTriggerSetting* setting, bool armed);
    CMIDITriggerLearner(const CMIDITriggerLearner&) = delete;
    CMIDITriggerLearner& operator=(const CMIDITriggerLearner&) = delete;
    ~CMIDITriggerLearner() override;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    void SetEnabled(bool enabled) override;

private:
    void OnMessageChanged();

    const IConstMIDICCMessage* m_pMessage;
    IMIDIActionTriggerSetting* m_pSetting;
    Core::TCommand<CMIDITriggerLearner> m_ListenerCommand;
    std::atomic<bool> m_Armed;
    mutable Core::CEventProvider m_EnableChangedEvent;
};

} // namespace Corvel::Audio::Plugin
