#pragma once

#include "System/CMessageLoop.h"

namespace Corvel::System {

// A message loop whose thread runs from construction (default scheduling) until
// destruction.
class CMessageLoopThread : public CMessageLoop
{
public:
    explicit CMessageLoopThread(IMonotonicClock* clock = nullptr);
};

} // namespace Corvel::System
