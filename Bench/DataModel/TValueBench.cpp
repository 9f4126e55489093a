// TValue::SetValue with its change notification to 8 listeners against a plain loop
// that calls 8 virtual functions. Goal: at most 2x. BM_CriticalSectionLockUnlock gives
// the share of the thread-safe provider's lock, which it holds over each notification.

#include "DataModel/TValue.h"

#include "DataModel/CaptureEqualityFunctors.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

using namespace Corvel;

namespace {

constexpr int kListeners = 8;

// Out of line, as a real listener is: both loops pay for a call, not an inlined
// increment.
class CCountingListener : public Core::ICommand
{
public:
    __attribute__((noinline)) void Execute() override { benchmark::DoNotOptimize(++m_Calls); }
    long m_Calls = 0;
};

void BM_PlainEightVirtualCalls(benchmark::State& state)
{
    CCountingListener listeners[kListeners];
    Core::ICommand* commands[kListeners];
    for (int i = 0; i < kListeners; ++i)
        commands[i] = &listeners[i];
    // Hides the targets from the optimiser, so the calls stay virtual.
    benchmark::DoNotOptimize(commands);
    double value = 0.0;
    for (auto _ : state)
    {
        value += 1.0;
        benchmark::DoNotOptimize(&value);
        for (Core::ICommand* command : commands)
            command->Execute();
    }
}
BENCHMARK(BM_PlainEightVirtualCalls);

template <class EventProvider>
void BM_TValueSetValueEightListeners(benchmark::State& state)
{
    Core::TValue<double, EventProvider, DataModel::Objects::ParamFloatEquals> holder;
    CCountingListener listeners[kListeners];
    for (CCountingListener& listener : listeners)
        holder.GetValueChangedEvent().Connect(listener);
    double value = 0.0;
    for (auto _ : state)
    {
        value += 1.0;
        holder.SetValue(value);
    }
    benchmark::DoNotOptimize(listeners[kListeners - 1].m_Calls);
}
BENCHMARK(BM_TValueSetValueEightListeners<Core::CEventProvider>);
BENCHMARK(BM_TValueSetValueEightListeners<System::CMTEventProvider>);

// Both in alternating batches: "x_virtual" = SetValue with its notification ÷ the plain
// loop of 8 virtual calls.
template <class EventProvider>
void BM_TValueAgainstVirtualCalls(benchmark::State& state)
{
    Core::TValue<double, EventProvider, DataModel::Objects::ParamFloatEquals> holder;
    CCountingListener listeners[kListeners];
    CCountingListener plainListeners[kListeners];
    Core::ICommand* commands[kListeners];
    for (int i = 0; i < kListeners; ++i)
    {
        holder.GetValueChangedEvent().Connect(listeners[i]);
        commands[i] = &plainListeners[i];
    }
    benchmark::DoNotOptimize(commands);
    double value = 0.0;
    double plainValue = 0.0;
    auto setValue = [&] {
        value += 1.0;
        holder.SetValue(value);
    };
    // The value escapes by its address: passed by reference, g++ 12 drops its increment.
    auto plainCalls = [&] {
        plainValue += 1.0;
        benchmark::DoNotOptimize(&plainValue);
        for (Core::ICommand* command : commands)
            command->Execute();
    };
    // One change stores the value and reaches every listener once, as one round of the
    // plain calls does.
    setValue();
    plainCalls();
    bool same = holder.GetValue() == plainValue;
    for (int i = 0; i < kListeners; ++i)
        same = same && listeners[i].m_Calls == 1 && plainListeners[i].m_Calls == 1;
    if (!Corvel::Bench::CheckSameResult(state, same, "a change and the plain calls did not do the same"))
        return;
    Corvel::Bench::CPairedTimes("virtual", 64).Run(state, setValue, plainCalls);
    benchmark::DoNotOptimize(listeners[kListeners - 1].m_Calls);
}
BENCHMARK(BM_TValueAgainstVirtualCalls<Core::CEventProvider>);
BENCHMARK(BM_TValueAgainstVirtualCalls<System::CMTEventProvider>);

// One uncontended lock and unlock of the system's recursive, priority-inheriting mutex.
void BM_CriticalSectionLockUnlock(benchmark::State& state)
{
    System::CCriticalSection lock;
    for (auto _ : state)
    {
        lock.Lock();
        benchmark::ClobberMemory();
        lock.Unlock();
    }
}
BENCHMARK(BM_CriticalSectionLockUnlock);

} // namespace
