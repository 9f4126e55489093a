/*
 * Checks when a timer registers itself with, and removes itself from, the provider that would
 * drive it, and which events it raises. A recording provider stands in for real time: it logs each
 * call as text and keeps the registered command, which a test executes by hand to produce a tick.
 * Most behaviour is tested as a table of steps with the exact calls and the number of enable
 * changes they must cause.
 */
#include "AppEngine/CAppEngineTimer.h"

#include "System/ITimerProvider.h"
#include "Tests/Support/CEventCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

// Writes down every call a timer makes: "add 20", "remove".
class CRecordingTimerProvider : public System::ITimerProvider
{
public:
    void AddTimer(int periodMs, Core::ICommand* command) override
    {
        calls.push_back("add " + std::to_string(periodMs));
        registered = command;
    }
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        // The destroy flag gets its own text, so an expected "remove" also proves that the timer
        // did not ask for destruction.
        calls.push_back(destroy ? "remove+destroy" : "remove");
        // Removing some other command leaves registered set, which the destruction test would
        // notice.
        if (command == registered)
            registered = nullptr;
    }

    std::vector<std::string> calls;
    Core::ICommand* registered = nullptr;
};

using Calls = std::vector<std::string>;

TEST(CAppEngineTimer, BuiltDisabledWithPeriodZero)
{
    CRecordingTimerProvider provider;
    CAppEngineTimer timer(&provider);
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_EQ(timer.GetRefreshTime(), 0u);
    EXPECT_TRUE(provider.calls.empty());
}

TEST(CAppEngineTimer, SwitchingAndRetimingReachTheProviderOnlyWhenNeeded)
{
    using Step = std::function<void(CAppEngineTimer&)>;
    struct SCase
    {
        const char* name;
        std::vector<Step> steps;
        Calls calls;
        int enabledChanges;
    };
    const auto enable = [](bool on) { return Step([on](CAppEngineTimer& t) { t.SetEnabled(on); }); };
    const auto period = [](unsigned int ms)
    { return Step([ms](CAppEngineTimer& t) { t.SetRefreshTime(ms); }); };
    // In the fourth row the switch goes on, off and on again, giving three changes, and the period
    // set while off shows up only in the last call, "add 25". In the fifth row the remove and add
    // pair merely retimes a timer that stays enabled, so one change is counted.
    const SCase cases[] = {
        {"enabling registers with the current period", {period(40), enable(true)}, {"add 40"}, 1},
        {"enabling twice registers once", {enable(true), enable(true)}, {"add 0"}, 1},
        {"disabling a disabled timer does nothing", {enable(false)}, {}, 0},
        {"re-enabling restarts with the current period",
         {enable(true), enable(false), period(25), enable(true)},
         {"add 0", "remove", "add 25"},
         3},
        {"a new period while enabled re-registers",
         {enable(true), period(10)},
         {"add 0", "remove", "add 10"},
         1},
        {"the same period again changes nothing", {period(10), enable(true), period(10)}, {"add 10"}, 1},
        {"a new period while disabled is only stored", {period(10), period(30)}, {}, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh for each row, so no calls carry over, and declared before the timer, whose
        // destructor may still call it.
        CRecordingTimerProvider provider;
        CAppEngineTimer timer(&provider);
        Corvel::Test::CEventCounter enabledChanges(timer.GetEnableChangedEvent());
        for (const Step& step : c.steps)
            step(timer);
        EXPECT_EQ(provider.calls, c.calls);
        EXPECT_EQ(enabledChanges.Count(), c.enabledChanges);
        // rfind with position 0 tests for a prefix. The pointer is checked only if the last call
        // was an add, since otherwise nothing need be registered.
        if (!provider.calls.empty() && provider.calls.back().rfind("add", 0) == 0)
            EXPECT_EQ(provider.registered, static_cast<Core::ICommand*>(&timer))
                << "the timer is its own command";
    }
}

TEST(CAppEngineTimer, EachTickNotifiesTheElapsedEvent)
{
    CRecordingTimerProvider provider;
    CAppEngineTimer timer(&provider);
    Corvel::Test::CEventCounter elapsed(timer.GetElapsedEvent());
    timer.SetEnabled(true);
    // Stops the test here instead of calling through null below.
    ASSERT_NE(provider.registered, nullptr);
    provider.registered->Execute();
    provider.registered->Execute();
    EXPECT_EQ(elapsed.Count(), 2);
}

TEST(CAppEngineTimer, DestroyingAnEnabledTimerRemovesItsCommandWithoutDestroyingIt)
{
    CRecordingTimerProvider provider;
    {
        CAppEngineTimer timer(&provider);
        timer.SetEnabled(true);
    }
    // The timer is itself the registered command, so a provider told to destroy it would delete an
    // object that is already being destroyed.
    EXPECT_EQ(provider.calls, (Calls{"add 0", "remove"}));
    EXPECT_EQ(provider.registered, nullptr);
}

TEST(CAppEngineTimer, WithoutProviderOnlyTheStateChanges)
{
    CAppEngineTimer timer(nullptr);
    Corvel::Test::CEventCounter enabledChanges(timer.GetEnableChangedEvent());
    timer.SetEnabled(true);
    // Retiming while enabled would normally remove and add again; with a null provider both are
    // skipped and the new period is still stored.
    timer.SetRefreshTime(5);
    EXPECT_TRUE(timer.IsEnabled());
    EXPECT_EQ(timer.GetRefreshTime(), 5u);
    EXPECT_EQ(enabledChanges.Count(), 1);
}

} // namespace
} // namespace Corvel::AppEngine
