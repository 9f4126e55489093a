#pragma once

#include <angelscript.h>

#include <atomic>
#include <chrono>

namespace Corvel::AngelScriptEngine {

// A script run that the watchdog aborts once the steady clock passes its deadline, and
// again every few milliseconds after that until it is no longer watched: an abort that
// lands between two runs nested on one context is lost, the next one is not. Compiled
// code and the virtual machine then test nothing but the library's own suspend flag,
// at loop passes and calls.
struct SWatchedRun
{
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = nullptr;
    std::chrono::steady_clock::time_point deadline;
    // Set by the watchdog before its first abort; read by the run's thread.
    std::atomic<bool> expired{false};

    // The watchdog's own, under its lock.
    std::chrono::steady_clock::time_point nextAbort;
    SWatchedRun* next = nullptr;
};

// Watches the run until UnwatchScriptRun, which must come before its context goes.
// False when the watchdog's thread cannot start (nothing is watched then).
bool WatchScriptRun(SWatchedRun& run);
// Once this returns, the watchdog no longer touches the run or its context.
void UnwatchScriptRun(SWatchedRun& run);

} // namespace Corvel::AngelScriptEngine
