#include "Audio/MIDI/CMIDIActionTriggerSetting.h"

#include <iterator>

#include "Audio/MIDI/MIDISettingStreamHelpers.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Audio::Plugin
{

namespace
{

// The third kind has always been stored under its identifier.
constexpr const char* kTriggerTypeNames[] = {"CC", "NoteOn", "{953AB8FA-6848-432F-8E73-D4F694BF659F}"};
constexpr std::int32_t kTriggerTypeCount = static_cast<std::int32_t>(std::size(kTriggerTypeNames));

using SettingStream::Exchange;

} // namespace

CMIDIActionTriggerSetting::CMIDIActionTriggerSetting(const IMIDIActionTriggerSetting& other)
{
    CopyFrom(other);
}

CMIDIActionTriggerSetting::CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other)
    : IMIDIActionTriggerSetting(), ISerialize(), IDeSerialize(), ISerializable()
{
    CopyFrom(other);
}

CMIDIActionTriggerSetting& CMIDIActionTriggerSetting::operator=(const CMIDIActionTriggerSetting& other)
{
    CopyFrom(other);
    return *this;
}

void CMIDIActionTriggerSetting::CopyFrom(const IMIDIActionTriggerSetting& other)
{
    m_Channel.store(other.GetChannel());
    m_Number.store(other.GetNumber());
    m_MIDIEnabled.store(other.IsMIDIEnabled());
    m_Type.store(other.GetType());
}

void CMIDIActionTriggerSetting::SetMIDIEnabled(bool enabled)
{
    if (Exchange(m_MIDIEnabled, enabled))
        m_ChangedEvent.Notify();
}

bool CMIDIActionTriggerSetting::IsMIDIEnabled() const
{
    return m_MIDIEnabled.load(std::memory_order_acquire);
}

std::int32_t CMIDIActionTriggerSetting::GetType() const
{
    return m_Type.load(std::memory_order_acquire);
}

void CMIDIActionTriggerSetting::SetType(std::int32_t type)
{
    if (Exchange(m_Type, type))
        m_ChangedEvent.Notify();
}

std::int32_t CMIDIActionTriggerSetting::GetChannel() const
{
    return m_Channel.load(std::memory_order_acquire);
}

void CMIDIActionTriggerSetting::SetChannel(std::int32_t channel)
{
    if (Exchange(m_Channel, channel))
        m_ChangedEvent.Notify();
}

std::int32_t CMIDIActionTriggerSetting::GetNumber() const
{
    return m_Number.load(std::memory_order_acquire);
}

void CMIDIActionTriggerSetting::SetNumber(std::int32_t number)
{
    if (Exchange(m_Number, number))
        m_ChangedEvent.Notify();
}

Core::IEventProvider& CMIDIActionTriggerSetting::GetChangedEvent() const
{
    return m_ChangedEvent;
}

bool CMIDIActionTriggerSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt32("channel", GetChannel());
    result = stream.WriteInt32("number", GetNumber()) && result;
    result = stream.WriteBool("midiEnabled", IsMIDIEnabled()) && result;
    const std::int32_t type = GetType();
    if (type < 0 || type >= kTriggerTypeCount)
        return false;
    return stream.WriteString("type", kTriggerTypeNames[type]) && result;
}

bool CMIDIActionTriggerSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using SettingStream::ETextLookup;
    using SettingStream::ReadOrKeep;

    std::int32_t channel = GetChannel();
    std::int32_t number = GetNumber();
    bool midiEnabled = IsMIDIEnabled();
    std::int32_t type = GetType();

    bool result = ReadOrKeep(stream, "channel", channel);
    result = ReadOrKeep(stream, "number", number) && result;
    result = ReadOrKeep(stream, "midiEnabled", midiEnabled) && result;
    const ETextLookup lookup =
        SettingStream::ReadNamedIndex(stream, "type", kTriggerTypeNames, kTriggerTypeCount, type);
    if (lookup == ETextLookup::kUnknown || (lookup == ETextLookup::kAbsent && !stream.IsPartial()))
        result = false;

    bool changed = Exchange(m_Channel, channel);
    changed = Exchange(m_Number, number) || changed;
    changed = Exchange(m_MIDIEnabled, midiEnabled) || changed;
    changed = Exchange(m_Type, type) || changed;
    if (changed)
        m_ChangedEvent.Notify();
    return result;
}

} // namespace Corvel::Audio::Plugin
