#pragma once

#include <cstdint>

#include "Audio/MIDI/IConstMIDICCMessage.h"

namespace Corvel::Audio::Plugin
{

class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(std::int32_t channel) = 0;
    virtual void SetNumber(std::int32_t number) = 0;
    virtual void SetValue(std::int32_t value) = 0;
    // Takes all three values at once; force reports a change even when none differs.
    virtual void Set(const IConstMIDICCMessage& other, bool force) = 0;
};

} // namespace Corvel::Audio::Plugin
