/*
 * While armed, copies number and channel of the incoming controller message into a parameter's
 * setting whenever that message changes. Learning does not disarm it, so each later change
 * overwrites the assignment until SetEnabled(false).
 */
#include "Audio/MIDI/CMIDILearner.h"

namespace Corvel::Audio::Plugin
{

CMIDILearner::CMIDILearner(const IConstMIDICCMessage* message, IMIDICCSetting* setting, bool armed)
    : m_pMessage(message), m_pSetting(setting), m_ListenerCommand(this, &CMIDILearner::OnMessageChanged),
      m_Armed(armed)
{
    if (m_pMessage != nullptr)
        m_pMessage->GetChangedEvent().Connect(m_ListenerCommand);
}

CMIDILearner::~CMIDILearner()
{
    if (m_pMessage != nullptr)
    {
        // The command is a member, so it must leave the event before it dies; the message
        // therefore has to outlive the learner.
        Core::ICommand* listener = &m_ListenerCommand;
        m_pMessage->GetChangedEvent().Disconnect(listener, false);
    }
}

bool CMIDILearner::IsEnabled() const
{
    return m_Armed.load();
}

Core::IEventProvider& CMIDILearner::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

void CMIDILearner::SetEnabled(bool enabled)
{
    // One atomic step, so of two callers setting the same state only the one that flipped it
    // notifies.
    if (m_Armed.exchange(enabled) != enabled)
        m_EnableChangedEvent.Notify();
}

void CMIDILearner::OnMessageChanged()
{
    if (!m_Armed.load() || m_pSetting == nullptr)
        return;
    // Only the controller is learned: range, curve and the enable flags stay.
    m_pSetting->SetType(0);
    // The message needs no null check: this handler is connected only when there is one.
    m_pSetting->SetNumber(m_pMessage->GetNumber());
    m_pSetting->SetChannel(m_pMessage->GetChannel());
}

} // namespace Corvel::Audio::Plugin
