#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::Core {

// The state of a user's edit gesture: a widget begins a capture when the user
// grabs a control and ends it when the user lets go.
class IConstCapture
{
public:
    virtual IEventProvider& GetCaptureBegunEvent() const = 0;
    virtual IEventProvider& GetCaptureEndedEvent() const = 0;
    virtual bool IsCaptured() const = 0;
    virtual ~IConstCapture() = default;
};

} // namespace Corvel::Core
