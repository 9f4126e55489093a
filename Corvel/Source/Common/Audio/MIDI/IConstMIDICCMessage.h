#pragma once

#include <cstdint>

#include "Core/IEventProvider.h"

namespace Corvel::Audio::Plugin
{

// The last control-change message that reached the plug-in. Channels are 1-16
// (0 before the first message).
class IConstMIDICCMessage
{
public:
    virtual std::int32_t GetChannel() const = 0;
    virtual std::int32_t GetNumber() const = 0;
    virtual std::int32_t GetValue() const = 0;
    // Notified when channel, number or value changed.
    virtual Core::IEventProvider& GetChangedEvent() const = 0;
    // Notified on every message, a repeat of the last one included.
    virtual Core::IEventProvider& GetReceivedEvent() const = 0;
    virtual ~IConstMIDICCMessage() = default;
};

} // namespace Corvel::Audio::Plugin
