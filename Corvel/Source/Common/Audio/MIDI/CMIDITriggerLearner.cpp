/*
 * Assigns a controller to an action trigger: while armed, each change of the incoming message
 * writes its number and channel into the setting. The constructor connects the listener and the
 * destructor takes it off again, so the message has to outlive this object.
 */
#include "Audio/MIDI/CMIDITriggerLearner.h"

namespace Corvel::Audio::Plugin
{

CMIDITriggerLearner::CMIDITriggerLearner(const IConstMIDICCMessage* message,
                                         IMIDIActionTriggerSetting* setting, bool armed)
    : m_pMessage(message), m_pSetting(setting),
      m_ListenerCommand(this, &CMIDITriggerLearner::OnMessageChanged), m_Armed(armed)
{
    if (m_pMessage != nullptr)
        m_pMessage->GetChangedEvent().Connect(m_ListenerCommand);
}

CMIDITriggerLearner::~CMIDITriggerLearner()
{
    if (m_pMessage != nullptr)
    {
        Core::ICommand* listener = &m_ListenerCommand;
        m_pMessage->GetChangedEvent().Disconnect(listener, false);
    }
}

bool CMIDITriggerLearner::IsEnabled() const
{
    return m_Armed.load();
}

Core::IEventProvider& CMIDITriggerLearner::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

void CMIDITriggerLearner::SetEnabled(bool enabled)
{
    // Setting the state it already has stays silent; only a real flip notifies.
    if (m_Armed.exchange(enabled) != enabled)
        m_EnableChangedEvent.Notify();
}

void CMIDITriggerLearner::OnMessageChanged()
{
    // Being disarmed only mutes the handler; the listener stays connected, so arming again needs
    // no new subscription.
    if (!m_Armed.load() || m_pSetting == nullptr)
        return;
    // Only the controller is learned: the enable flag stays.
    m_pSetting->SetType(0);
    m_pSetting->SetNumber(m_pMessage->GetNumber());
    m_pSetting->SetChannel(m_pMessage->GetChannel());
}

} // namespace Corvel::Audio::Plugin
