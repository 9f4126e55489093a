#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/MIDI/IMIDIActionTriggerSetting.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerializable.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The MIDI trigger of one action (next or previous preset), edited on the
// editor's thread and read by the audio thread. Stored as "channel", "number",
// "midiEnabled" and "type", without a version.
class CMIDIActionTriggerSetting : public virtual IMIDIActionTriggerSetting,
                                  public virtual Serialization::ISerializable,
                                  public virtual Serialization::IDeSerialize
{
public:
    CMIDIActionTriggerSetting() = default;
    explicit CMIDIActionTriggerSetting(const IMIDIActionTriggerSetting& other);
    CMIDIActionTriggerSetting(const CMIDIActionTriggerSetting& other);
    // Same as CopyFrom.
    CMIDIActionTriggerSetting& operator=(const CMIDIActionTriggerSetting& other);
    ~CMIDIActionTriggerSetting() override = default;

    void SetMIDIEnabled(bool enabled) override;
    bool IsMIDIEnabled() const override;   // audio thread
    std::int32_t GetType() const override; // audio thread
    void SetType(std::int32_t type) override;
    std::int32_t GetChannel() const override; // audio thread
    void SetChannel(std::int32_t channel) override;
    std::int32_t GetNumber() const override; // audio thread
    void SetNumber(std::int32_t number) override;
    Core::IEventProvider& GetChangedEvent() const override;

    // True only when every value was written; a type outside 0-2 is left out and
    // reported as a failure.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A value missing from a complete document, or an unknown type, keeps the
    // field and reports a failure. Notifies the changed event once when anything
    // changed.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Type, channel, number and the enable flag, without notifying.
    void CopyFrom(const IMIDIActionTriggerSetting& other);

private:
    std::atomic<std::int32_t> m_Type{0};
    std::atomic<std::int32_t> m_Channel{0};
    std::atomic<std::int32_t> m_Number{0};
    std::atomic<bool> m_MIDIEnabled{false};
    mutable System::CMTEventProvider m_ChangedEvent;
};

} // namespace Corvel::Audio::Plugin
