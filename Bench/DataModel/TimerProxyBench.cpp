// What a timer proxy costs the thread that changes its source (a flag per
// event, no lock), against the same source without a proxy; and what a tick
// costs with and without a change. Goal: the source side within 1.5x of the bare
// source; a quiet tick well under a microsecond.

#include "DataModel/CConstCaptureParamTimerProxy.h"
#include "DataModel/CMTCaptureParam.h"
#include "System/ITimerProvider.h"

#include <benchmark/benchmark.h>

using namespace Corvel;

namespace {

class CNoTimer : public System::ITimerProvider
{
public:
    void AddTimer(int, Core::ICommand*) override {}
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        if (destroy)
            delete command;
    }
};

void ChangeSource(benchmark::State& state, DataModel::Objects::CMTCaptureParam& source)
{
    double value = 0.0;
    for (auto _ : state)
    {
        value = value < 1000.0 ? value + 1.0 : 0.0;
        source.SetValue(value);
    }
}

void BM_SourceWithoutProxy(benchmark::State& state)
{
    DataModel::Objects::CMTCaptureParam source;
    source.GetInfo().SetMaxValue(1000.0);
    ChangeSource(state, source);
}

void BM_SourceWithProxy(benchmark::State& state)
{
    CNoTimer timer;
    DataModel::Objects::CMTCaptureParam source;
    source.GetInfo().SetMaxValue(1000.0);
    DataModel::Objects::CConstCaptureParamTimerProxy proxy(&source, &timer);
    ChangeSource(state, source);
}

void BM_ProxyQuietTick(benchmark::State& state)
{
    CNoTimer timer;
    DataModel::Objects::CMTCaptureParam source;
    DataModel::Objects::CConstCaptureParamTimerProxy proxy(&source, &timer);
    for (auto _ : state)
        proxy.OnTimer();
}

void BM_ProxyTickAfterChange(benchmark::State& state)
{
    CNoTimer timer;
    DataModel::Objects::CMTCaptureParam source;
    source.GetInfo().SetMaxValue(1000.0);
    DataModel::Objects::CConstCaptureParamTimerProxy proxy(&source, &timer);
    double value = 0.0;
    for (auto _ : state)
    {
        value = value < 1000.0 ? value + 1.0 : 0.0;
        source.SetValue(value);
        proxy.OnTimer();
    }
}

} // namespace

BENCHMARK(BM_SourceWithoutProxy);
BENCHMARK(BM_SourceWithProxy);
BENCHMARK(BM_ProxyQuietTick);
BENCHMARK(BM_ProxyTickAfterChange);
