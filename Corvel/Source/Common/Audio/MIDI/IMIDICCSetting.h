#pragma once

#include <cstdint>

#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The channels a setting names, 1 to this.
constexpr std::int32_t kMIDIChannelCount = 16;

// The MIDI controller assignment of one parameter. Channel 0 means any channel;
// the curve is a response curve index (6 linear); min and max are parameter
// values in the parameter's own units. Setters notify only real changes.
class IMIDICCSetting
{
public:
    virtual void SetMIDIEnabled(bool enabled) = 0;
    virtual bool IsMIDIEnabled() const = 0;
    // 0 control change, 1 note on/off, 2 note.
    virtual std::int32_t GetType() const = 0;
    virtual void SetType(std::int32_t type) = 0;
    virtual std::int32_t GetChannel() const = 0;
    virtual void SetChannel(std::int32_t channel) = 0;
    virtual std::int32_t GetNumber() const = 0;
    virtual void SetNumber(std::int32_t number) = 0;
    virtual void SetAutomationEnabled(bool enabled) = 0;
    virtual bool IsAutomationEnabled() const = 0;
    virtual std::int32_t GetCurve() const = 0;
    virtual void SetCurve(std::int32_t curve) = 0;
    virtual double GetMin() const = 0;
    virtual void SetMin(double min) = 0;
    virtual double GetMax() const = 0;
    virtual void SetMax(double max) = 0;
    virtual Core::IEventProvider& GetChangedEvent() const = 0;
    virtual ~IMIDICCSetting() = default;
};

} // namespace Corvel::Audio::Plugin
