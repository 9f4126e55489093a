#pragma once

#include <cstdint>

#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The MIDI trigger of one action. Channel 0 means any channel. Setters notify
// only real changes.
class IMIDIActionTriggerSetting
{
public:
    virtual void SetMIDIEnabled(bool enabled) = 0;
    virtual bool IsMIDIEnabled() const = 0;
    // 0 control change, 1 note on, 2 the third trigger kind.
    virtual std::int32_t GetType() const = 0;
    virtual void SetType(std::int32_t type) = 0;
    virtual std::int32_t GetChannel() const = 0;
    virtual void SetChannel(std::int32_t channel) = 0;
    virtual std::int32_t GetNumber() const = 0;
    virtual void SetNumber(std::int32_t number) = 0;
    virtual Core::IEventProvider& GetChangedEvent() const = 0;
    virtual ~IMIDIActionTriggerSetting() = default;
};

} // namespace Corvel::Audio::Plugin
