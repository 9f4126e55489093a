#pragma once

#include <atomic>
#include <cstdint>

#include "Audio/MIDI/IMIDICCMessage.h"
#include "System/CMTEventProvider.h"

namespace Corvel::Audio::Plugin
{

// What the plug-in core's MIDI handling fills for each control change it meets.
struct MIDICCRecord
{
    std::int32_t channel = 0;
    std::int32_t number = 0;
    std::int32_t value = 0;
};

// The last control-change message, written on the audio thread and read on any
// other. Its listeners run on the writing thread; the editor follows it through
// a timer proxy instead.
class CMIDICCMessage : public virtual IMIDICCMessage
{
public:
    CMIDICCMessage() = default;
    CMIDICCMessage(const CMIDICCMessage&) = delete;
    CMIDICCMessage& operator=(const CMIDICCMessage&) = delete;

    std::int32_t GetChannel() const override;
    std::int32_t GetNumber() const override;
    std::int32_t GetValue() const override;
    Core::IEventProvider& GetChangedEvent() const override;
    Core::IEventProvider& GetReceivedEvent() const override;

    void SetChannel(std::int32_t channel) override;
    void SetNumber(std::int32_t number) override;
    void SetValue(std::int32_t value) override;
    void Set(const IConstMIDICCMessage& other, bool force) override;
    virtual void Set(const MIDICCRecord& record, bool force);

private:
    void SetAll(std::int32_t channel, std::int32_t number, std::int32_t value, bool force);
    void SetOne(std::atomic<std::int32_t>& field, std::int32_t value);

    std::atomic<std::int32_t> m_Channel{0};
    std::atomic<std::int32_t> m_Number{0};
    std::atomic<std::int32_t> m_Value{0};
    mutable System::CMTEventProvider m_ChangedEvent;
    mutable System::CMTEventProvider m_ReceivedEvent;
};

} // namespace Corvel::Audio::Plugin
