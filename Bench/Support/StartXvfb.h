#pragma once

#include "X11/CXvfbServer.h"

#include <benchmark/benchmark.h>

namespace Corvel::Bench
{

// Starts the run's own X server and points $DISPLAY at it; false (the run skipped with
// the reason, the server's own message where it could not start) when there is none.
inline bool StartXvfb(benchmark::State& state, Test::CXvfbServer& server)
{
    if (!server.Start())
    {
        state.SkipWithError(server.GetFailure().c_str());
        return false;
    }
    server.Export();
    return true;
}

} // namespace Corvel::Bench
