#pragma once

#include <angelscript.h>

#include "System/CPreciseCPUWatch.h"

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// The script type "StopWatch": elapsed milliseconds on the monotonic tick counter.
// The count is not atomic: a stopwatch belongs to one thread.
class CASStopWatch
{
public:
    // Count 1; a null clock is the machine's tick counter.
    explicit CASStopWatch(System::IMonotonicClock* clock) : watch(clock) {}

    void AddRef() { ++refCount; }
    void Release()
    {
        if (--refCount == 0)
            delete this;
    }

    double GetElapsed() const { return watch.GetElapsedMilliseconds(); }
    void Start() { watch.Start(); }
    void Stop() { watch.Stop(); }

    int refCount = 1;
    System::CPreciseCPUWatch watch;
};

// Registers the type in the global namespace. Every registration is made; the answer
// is negative when any of them failed, else 0.
int RegisterScriptStopWatch(asIScriptEngine* engine);
// As above, with every stopwatch of this engine reading the given clock (not owned;
// it must outlive the engine's stopwatches).
int RegisterScriptStopWatch(asIScriptEngine* engine, System::IMonotonicClock* clock);

} // namespace Corvel::AngelScriptEngine
