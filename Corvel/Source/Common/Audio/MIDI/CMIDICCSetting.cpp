#include "Audio/MIDI/CMIDICCSetting.h"

#include <cmath>
#include <iterator>

#include "Audio/MIDI/MIDISettingStreamHelpers.h"
#include "DataModel/ResponseCurves.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Audio::Plugin
{

namespace
{

constexpr std::int32_t kLinearCurve = DataModel::Objects::kLinearResponseCurve;

// In response curve order.
constexpr const char* kCurveNames[] = {"Log3", "Log2",   "Log1", "Log0", "Square Root", "Log", "Linear",
                                       "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3"};
constexpr std::int32_t kCurveCount = static_cast<std::int32_t>(std::size(kCurveNames));

constexpr const char* kCCTypeNames[] = {"CC", "NoteOnOff", "Note"};
constexpr std::int32_t kCCTypeCount = static_cast<std::int32_t>(std::size(kCCTypeNames));

using SettingStream::Exchange;

// Only an ordered difference counts, so a NaN never replaces a limit.
bool StoreLimit(std::atomic<double>& field, double value)
{
    const double current = field.load(std::memory_order_acquire);
    if (!(value < current || value > current))
        return false;
    field.store(value, std::memory_order_release);
    return true;
}

} // namespace

struct CMIDICCSetting::Snapshot
{
    std::int32_t channel;
    std::int32_t number;
    bool midiEnabled;
    bool automationEnabled;
    double min;
    double max;
    std::int32_t curve;
    std::int32_t type;

    bool operator==(const Snapshot&) const = default;
};

CMIDICCSetting::CMIDICCSetting(bool automationDefault)
    : m_AutomationEnabled(automationDefault), m_AutomationDefault(automationDefault), m_Curve(kLinearCurve)
{
}

CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other)
    : IMIDICCSetting(), ISerialize(), IDeSerialize(), ISerializable(), m_AutomationEnabled(false),
      m_AutomationDefault(false), m_Curve(kLinearCurve)
{
    CopyFrom(other);
}

CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& other)
    : m_Channel(other.GetChannel()), m_Number(other.GetNumber()), m_MIDIEnabled(other.IsMIDIEnabled()),
      m_AutomationEnabled(other.IsAutomationEnabled()), m_AutomationDefault(false), m_Min(other.GetMin()),
      m_Max(other.GetMax()), m_Curve(other.GetCurve()), m_Type(other.GetType())
{
}

CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& other)
{
    CopyFrom(other);
    return *this;
}

void CMIDICCSetting::CopyFrom(const CMIDICCSetting& other)
{
    if (&other == this)
        return;
    m_Channel.store(other.m_Channel.load());
    m_Number.store(other.m_Number.load());
    m_MIDIEnabled.store(other.m_MIDIEnabled.load());
    m_AutomationEnabled.store(other.m_AutomationEnabled.load());
    m_AutomationDefault = other.m_AutomationDefault;
    m_Min.store(other.m_Min.load());
    m_Max.store(other.m_Max.load());
    m_Curve.store(other.m_Curve.load());
    m_Type.store(other.m_Type.load());
}

void CMIDICCSetting::SetMIDIEnabled(bool enabled)
{
    if (Exchange(m_MIDIEnabled, enabled))
        m_ChangedEvent.Notify();
}

bool CMIDICCSetting::IsMIDIEnabled() const
{
    return m_MIDIEnabled.load(std::memory_order_acquire);
}

std::int32_t CMIDICCSetting::GetType() const
{
    return m_Type.load(std::memory_order_acquire);
}

void CMIDICCSetting::SetType(std::int32_t type)
{
    if (Exchange(m_Type, type))
        m_ChangedEvent.Notify();
}

std::int32_t CMIDICCSetting::GetChannel() const
{
    return m_Channel.load(std::memory_order_acquire);
}

void CMIDICCSetting::SetChannel(std::int32_t channel)
{
    if (Exchange(m_Channel, channel))
        m_ChangedEvent.Notify();
}

std::int32_t CMIDICCSetting::GetNumber() const
{
    return m_Number.load(std::memory_order_acquire);
}

void CMIDICCSetting::SetNumber(std::int32_t number)
{
    if (Exchange(m_Number, number))
        m_ChangedEvent.Notify();
}

void CMIDICCSetting::SetAutomationEnabled(bool enabled)
{
    if (Exchange(m_AutomationEnabled, enabled))
        m_ChangedEvent.Notify();
}

bool CMIDICCSetting::IsAutomationEnabled() const
{
    return m_AutomationEnabled.load(std::memory_order_acquire);
}

std::int32_t CMIDICCSetting::GetCurve() const
{
    return m_Curve.load(std::memory_order_acquire);
}

void CMIDICCSetting::SetCurve(std::int32_t curve)
{
    if (Exchange(m_Curve, curve))
        m_ChangedEvent.Notify();
}

double CMIDICCSetting::GetMin() const
{
    return m_Min.load(std::memory_order_acquire);
}

void CMIDICCSetting::SetMin(double min)
{
    if (StoreLimit(m_Min, min))
        m_ChangedEvent.Notify();
}

double CMIDICCSetting::GetMax() const
{
    return m_Max.load(std::memory_order_acquire);
}

void CMIDICCSetting::SetMax(double max)
{
    if (StoreLimit(m_Max, max))
        m_ChangedEvent.Notify();
}

Core::IEventProvider& CMIDICCSetting::GetChangedEvent() const
{
    return m_ChangedEvent;
}

CMIDICCSetting::Snapshot CMIDICCSetting::Take() const
{
    return Snapshot{GetChannel(), GetNumber(), IsMIDIEnabled(), IsAutomationEnabled(),
                    GetMin(),     GetMax(),    GetCurve(),      GetType()};
}

bool CMIDICCSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Snapshot values = Take();
    bool result = stream.WriteInt32("channel", values.channel);
    result = stream.WriteInt32("version", kVersion) && result;
    result = stream.WriteInt32("number", values.number) && result;
    result = stream.WriteBool("midiEnabled", values.midiEnabled) && result;
    result = stream.WriteBool("automationEnabled", values.automationEnabled) && result;
    if (values.curve >= 0 && values.curve < kCurveCount)
        result = stream.WriteString("curve", kCurveNames[values.curve]) && result;
    else
        result = false;
    result = stream.WriteDouble("min", values.min) && result;
    result = stream.WriteDouble("max", values.max) && result;
    if (values.type < 0 || values.type >= kCCTypeCount)
        return false;
    return stream.WriteString("type", kCCTypeNames[values.type]) && result;
}

bool CMIDICCSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using SettingStream::ETextLookup;
    using SettingStream::ReadOrKeep;

    const Snapshot before = Take();
    Snapshot values = before;
    const bool partial = stream.IsPartial();

    // Settings older than the version key read as version 0.
    std::int32_t version = 0;
    stream.ReadInt32("version", version);
    bool result = ReadOrKeep(stream, "channel", values.channel);
    result = ReadOrKeep(stream, "number", values.number) && result;

    if (version <= 2 && !partial)
    {
        // One flag drove both MIDI and automation before version 3.
        result = ReadOrKeep(stream, "enabled", values.midiEnabled) && result;
        values.automationEnabled = m_AutomationDefault;
    }
    else
    {
        result = ReadOrKeep(stream, "midiEnabled", values.midiEnabled) && result;
        result = ReadOrKeep(stream, "automationEnabled", values.automationEnabled) && result;
    }

    // A snapshot without "curve" left it unchanged; anywhere else a missing or
    // unknown curve falls back to linear.
    const ETextLookup curve =
        SettingStream::ReadNamedIndex(stream, "curve", kCurveNames, kCurveCount, values.curve);
    if (curve != ETextLookup::kFound && !(curve == ETextLookup::kAbsent && partial))
    {
        values.curve = kLinearCurve;
        result = false;
    }

    double min = values.min;
    double max = values.max;
    result = ReadOrKeep(stream, "min", min) && result;
    result = ReadOrKeep(stream, "max", max) && result;
    // A stored NaN would poison every mapped controller value.
    if (std::isnan(min) || std::isnan(max))
        result = false;
    if (!std::isnan(min))
        values.min = min;
    if (!std::isnan(max))
        values.max = max;

    // Version 1 had no type: such settings keep theirs.
    if (!(version <= 1 && !partial))
    {
        const ETextLookup type =
            SettingStream::ReadNamedIndex(stream, "type", kCCTypeNames, kCCTypeCount, values.type);
        if (type == ETextLookup::kUnknown || (type == ETextLookup::kAbsent && !partial))
            result = false;
    }

    m_Channel.store(values.channel);
    m_Number.store(values.number);
    m_MIDIEnabled.store(values.midiEnabled);
    m_AutomationEnabled.store(values.automationEnabled);
    m_Min.store(values.min);
    m_Max.store(values.max);
    m_Curve.store(values.curve);
    m_Type.store(values.type);
    if (!(values == before))
        m_ChangedEvent.Notify();
    return result;
}

} // namespace Corvel::Audio::Plugin
