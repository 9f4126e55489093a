#pragma once

#include "Core/CDeferredReleaseQueue.h"

namespace Corvel::System {

// The process-wide queue into which audio threads hand the objects they must not free
// themselves (slot values and the hosted plug-ins they hold). Made on first use, with a
// message-loop thread of its own that drains it every kSharedReleaseDrainPeriodMs; what
// is still queued at process exit is released then. Call it first outside the audio
// thread (its first call allocates and starts the thread).
inline constexpr int kSharedReleaseDrainPeriodMs = 50;
Core::CDeferredReleaseQueue& GetSharedReleaseQueue();

} // namespace Corvel::System
