#include "Audio/MIDI/CMIDICCMessage.h"

namespace Corvel::Audio::Plugin
{

std::int32_t CMIDICCMessage::GetChannel() const
{
    return m_Channel.load(std::memory_order_acquire);
}

std::int32_t CMIDICCMessage::GetNumber() const
{
    return m_Number.load(std::memory_order_acquire);
}

std::int32_t CMIDICCMessage::GetValue() const
{
    return m_Value.load(std::memory_order_acquire);
}

Core::IEventProvider& CMIDICCMessage::GetChangedEvent() const
{
    return m_ChangedEvent;
}

Core::IEventProvider& CMIDICCMessage::GetReceivedEvent() const
{
    return m_ReceivedEvent;
}

// audio thread
void CMIDICCMessage::SetChannel(std::int32_t channel)
{
    SetOne(m_Channel, channel);
}

// audio thread
void CMIDICCMessage::SetNumber(std::int32_t number)
{
    SetOne(m_Number, number);
}

// audio thread
void CMIDICCMessage::SetValue(std::int32_t value)
{
    SetOne(m_Value, value);
}

// audio thread
void CMIDICCMessage::Set(const IConstMIDICCMessage& other, bool force)
{
    SetAll(other.GetChannel(), other.GetNumber(), other.GetValue(), force);
}

// audio thread
void CMIDICCMessage::Set(const MIDICCRecord& record, bool force)
{
    SetAll(record.channel, record.number, record.value, force);
}

// audio thread
void CMIDICCMessage::SetAll(std::int32_t channel, std::int32_t number, std::int32_t value, bool force)
{
    // Stored before either notification, so that a listener on any thread reads
    // the whole new message.
    const bool changed = force || m_Channel.load(std::memory_order_relaxed) != channel ||
                         m_Number.load(std::memory_order_relaxed) != number ||
                         m_Value.load(std::memory_order_relaxed) != value;
    if (changed)
    {
        m_Channel.store(channel, std::memory_order_release);
        m_Number.store(number, std::memory_order_release);
        m_Value.store(value, std::memory_order_release);
        m_ChangedEvent.Notify();
    }
    m_ReceivedEvent.Notify();
}

// audio thread
void CMIDICCMessage::SetOne(std::atomic<std::int32_t>& field, std::int32_t value)
{
    if (field.exchange(value, std::memory_order_acq_rel) != value)
        m_ChangedEvent.Notify();
    m_ReceivedEvent.Notify();
}

} // namespace Corvel::Audio::Plugin
