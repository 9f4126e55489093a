#pragma once

#include "X11/CXvfbServer.h"

#include <benchmark/benchmark.h>

namespace Corvel::Bench
{

// Starts the run's own X server and points $DISPLAY at it; false (the run skipped) when
// there is none.
inline bool StartXvfb(benchmark::State& state, Test::CXvfbServer& server)
{
    if (!server.Start())
    {
        state.SkipWithError(Test::CXvfbServer::GetSkipMessage());
        return false;
    }
    server.Export();
    return true;
}

} // namespace Corvel::Bench
