#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/MIDI/IMIDICCSetting.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerializable.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The controller assignment of one parameter, edited on the editor's thread (or
// while a state is read) and read by the audio thread when MIDI arrives. Stored
// as "channel", "version" (3), "number", "midiEnabled", "automationEnabled",
// "curve", "min", "max", "type"; older versions are read too.
class CMIDICCSetting : public virtual IMIDICCSetting,
                       public virtual Serialization::ISerializable,
                       public virtual Serialization::IDeSerialize
{
public:
    // automationDefault: what automationEnabled starts at, and what it becomes
    // when a setting older than version 3 is read from a complete document.
    explicit CMIDICCSetting(bool automationDefault = false);
    // Copies every field, the automation default included, without notifying.
    CMIDICCSetting(const CMIDICCSetting& other);
    // Copies what the interface shows; the automation default becomes false.
    explicit CMIDICCSetting(const IMIDICCSetting& other);
    // Same as CopyFrom.
    CMIDICCSetting& operator=(const CMIDICCSetting& other);
    ~CMIDICCSetting() override = default;

    void SetMIDIEnabled(bool enabled) override;
    bool IsMIDIEnabled() const override;   // audio thread
    std::int32_t GetType() const override; // audio thread
    void SetType(std::int32_t type) override;
    std::int32_t GetChannel() const override; // audio thread
    void SetChannel(std::int32_t channel) override;
    std::int32_t GetNumber() const override; // audio thread
    void SetNumber(std::int32_t number) override;
    void SetAutomationEnabled(bool enabled) override;
    bool IsAutomationEnabled() const override; // audio thread
    std::int32_t GetCurve() const override;    // audio thread
    void SetCurve(std::int32_t curve) override;
    double GetMin() const override; // audio thread
    // A NaN is never stored.
    void SetMin(double min) override;
    double GetMax() const override; // audio thread
    void SetMax(double max) override;
    Core::IEventProvider& GetChangedEvent() const override;

    // False, with the key left out, for a curve outside 0-12; a type outside 0-2
    // ends the write there.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Notifies the changed event once when anything changed.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Every field, the automation default included, without notifying.
    void CopyFrom(const CMIDICCSetting& other);

    static constexpr std::int32_t kVersion = 3;

private:
    struct Snapshot;
    Snapshot Take() const;

    std::atomic<std::int32_t> m_Channel{0};
    std::atomic<std::int32_t> m_Number{0};
    std::atomic<bool> m_MIDIEnabled{false};
    std::atomic<bool> m_AutomationEnabled;
    bool m_AutomationDefault;
    std::atomic<double> m_Min{0.0};
    std::atomic<double> m_Max{0.0};
    std::atomic<std::int32_t> m_Curve;
    std::atomic<std::int32_t> m_Type{0};
    mutable System::CMTEventProvider m_ChangedEvent;
};

} // namespace Corvel::Audio::Plugin
