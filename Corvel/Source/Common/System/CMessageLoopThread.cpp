/*
 * Starts the loop from the constructor; the base destructor stops it.
 */
#include "System/CMessageLoopThread.h"

namespace Corvel::System {

CMessageLoopThread::CMessageLoopThread(IMonotonicClock* clock)
    : CMessageLoop(clock)
{
    Start(-1.0f);
}

} // namespace Corvel::System
