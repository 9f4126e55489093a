// A key event through a key-events manager of 8 filters with 2 listeners each, against the
// same filters asked and the same 16 listeners called from a plain table. Goal: at most 2x.

#include "GUI/CKeyEventsManager.h"
#include "GUI/COSXNativeEvent.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

using namespace Corvel;
using namespace Corvel::GUI;

namespace
{

constexpr int kFilters = 8;
constexpr int kListenersPerFilter = 2;

class CKey : public IKeyEvent
{
public:
    INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetKeyCode() override { return 1; }
    signed char GetChar() override { return -1; }
    const char* GetText() override { return nullptr; }
    bool IsModifierDown(int) override { return false; }
    int GetRepeatCount() override { return 1; }

private:
    Private::CDummyEvent m_Native;
};

// Passes every key but unknown ones, so that every listener runs.
class CKnownKeys : public IKeyEventFilter
{
public:
    bool IsHandled(const IKeyEvent& event) const override
    {
        return const_cast<IKeyEvent&>(event).GetKeyCode() != 38;
    }
};

class CCountingListener : public Core::TIArgCommand<const IKeyEvent&>
{
public:
    void Execute(const IKeyEvent&) override { benchmark::DoNotOptimize(++m_Count); }
    long GetCount() const { return m_Count; }

private:
    long m_Count = 0;
};

struct Subscription
{
    const IKeyEventFilter* filter;
    std::array<Core::TIArgCommand<const IKeyEvent&>*, kListenersPerFilter> listeners;
};

void BM_KeyDispatch_ManagerOverDirectCalls(benchmark::State& state)
{
    std::array<CKnownKeys, kFilters> filters;
    std::array<CCountingListener, kFilters * kListenersPerFilter> listeners;
    CKeyEventsManager manager;
    std::vector<Subscription> table;
    for (int f = 0; f < kFilters; ++f)
    {
        Subscription subscription{&filters[f], {}};
        for (int l = 0; l < kListenersPerFilter; ++l)
        {
            CCountingListener& listener = listeners[f * kListenersPerFilter + l];
            manager.GetKeyEvents(&filters[f]).Connect(listener);
            subscription.listeners[l] = &listener;
        }
        table.push_back(subscription);
    }
    CKey key;
    auto direct = [&]
    {
        for (const Subscription& subscription : table)
            if (subscription.filter->IsHandled(key))
                for (auto* listener : subscription.listeners)
                    listener->Execute(key);
    };
    // The manager and the direct calls reach the same listeners (both sides share them):
    // once each per side where the filter takes the key.
    manager.Notify(key);
    direct();
    bool same = true;
    long reached = 0;
    for (int f = 0; f < kFilters; ++f)
        for (int l = 0; l < kListenersPerFilter; ++l)
        {
            const long count = listeners[f * kListenersPerFilter + l].GetCount();
            same = same && count == (filters[f].IsHandled(key) ? 2 : 0);
            reached += count;
        }
    if (!Bench::CheckSameResult(state, same && reached > 0, "the manager and the direct calls reached different listeners"))
        return;
    Bench::CPairedTimes times("direct", 64);
    times.Run(state, [&] { manager.Notify(key); }, direct);
}
BENCHMARK(BM_KeyDispatch_ManagerOverDirectCalls);

} // namespace
