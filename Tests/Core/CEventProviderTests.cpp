/*
 * Checks how a provider walks its listeners, above all when they connect, disconnect or notify
 * again during the walk. The recorders write one letter per call into a shared log, so the order
 * of calls becomes a string that can be compared. Each table case may attach actions to listeners
 * and then notifies twice: the first string shows the disturbed walk, the second the list it left
 * behind. Separate tests cover disabling, repeated entries, ownership and allocation.
 */
#include "Core/CEventProvider.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/CountingAllocator.h"

namespace Corvel::Core {
namespace {

// A listener that appends its name to a shared log, then runs an optional action.
class CRecorder : public ICommand
{
public:
    CRecorder(char name, std::string& log) : m_Name(name), m_Log(log) {}

    void Execute() override
    {
        // The letter is logged before the action runs, so the letters of a nested walk follow the
        // letter of the listener that started it.
        m_Log.push_back(m_Name);
        // A copy runs, so an action may clear or replace itself.
        if (std::function<void()> action = m_Action)
            action();
    }

    std::function<void()> m_Action;

private:
    char m_Name;
    std::string& m_Log;
};

class CDestroyCounter : public ICommand
{
public:
    explicit CDestroyCounter(int& destroyed) : m_Destroyed(destroyed) {}
    ~CDestroyCounter() override { ++m_Destroyed; }
    void Execute() override {}

private:
    int& m_Destroyed;
};

// The recorders refer to log and the actions capture the whole object by reference, so an instance
// must stay where it was built. The recorders are destroyed while still connected to provider,
// which is fine only because the provider's destructor does not call its listeners.
struct CListeners
{
    std::string log;
    CEventProvider provider;
    CRecorder a{'A', log};
    CRecorder b{'B', log};
    CRecorder c{'C', log};
    CRecorder d{'D', log};  // not connected at first

    CListeners()
    {
        provider.Connect(&a);
        provider.Connect(&b);
        provider.Connect(&c);
    }

    std::string Notify()
    {
        log.clear();
        provider.Notify();
        return log;
    }
};

// Both strings are the log of one whole Notify call. The second call runs with the actions and
// connections that the first one left in place.
struct CReentrancyCase
{
    const char* behaviour;
    std::function<void(CListeners&)> arrange;
    const char* firstNotification;
    const char* secondNotification;
};

class CEventProviderReentrancy : public testing::TestWithParam<CReentrancyCase>
{
};

TEST_P(CEventProviderReentrancy, CallsListenersAsTheWalkRulesSay)
{
    CListeners l;
    GetParam().arrange(l);
    EXPECT_EQ(l.Notify(), GetParam().firstNotification);
    EXPECT_EQ(l.Notify(), GetParam().secondNotification);
}

ICommand* AsCommand(CRecorder& r)
{
    return &r;
}

const CReentrancyCase kReentrancyCases[] = {
    {"ConnectionOrder", [](CListeners&) {}, "ABC", "ABC"},
    {"ListenerDisconnectsItself",
     [](CListeners& l) {
         // B is already running when its entry goes, so it still shows up in the first log and is
         // missing from the second.
         l.b.m_Action = [&l] {
             // Disconnect takes the pointer by reference and can set it to null, so it needs a
             // named ICommand pointer. The false argument keeps the command alive, which is
             // required here because b is a member and not a heap object.
             ICommand* self = &l.b;
             l.provider.Disconnect(self, false);
         };
     },
     "ABC", "AC"},
    {"ListenerDisconnectsTheNextOne",
     [](CListeners& l) {
         // A removes the entry that the walk would visit next, so the walk has to go on with C. In
         // the second notification the action runs again and finds B no longer connected, which
         // must be harmless.
         l.a.m_Action = [&l] {
             ICommand* next = &l.b;
             l.provider.Disconnect(next, false);
         };
     },
     "AC", "AC"},
    {"ListenerDisconnectsAllOfTheNextOne",
     [](CListeners& l) { l.b.m_Action = [&l] { l.provider.DisconnectAll(AsCommand(l.c)); }; },
     "AB", "AB"},
    // The nested walk skips the running B; it leaves the cursor at the end, so the
    // outer walk ends when B returns: A twice, C once.
    {"ListenerNotifiesAgain",
     [](CListeners& l) {
         l.b.m_Action = [&l] {
             // Cleared before notifying, so that the second notification is undisturbed and logs
             // ABC.
             l.b.m_Action = nullptr;
             l.provider.Notify();
         };
     },
     "ABAC", "ABC"},
    {"FirstListenerConnectsAnother",
     [](CListeners& l) {
         // D is appended while B and C are still ahead of the walk, so the same notification
         // reaches it.
         l.a.m_Action = [&l] {
             l.a.m_Action = nullptr;
             l.provider.Connect(&l.d);
         };
     },
     "ABCD", "ABCD"},
    {"LastListenerConnectsAnother",
     [](CListeners& l) {
         // Here D is appended while the last entry is running. The current walk does not pick it
         // up, and D is first called by the next notification.
         l.c.m_Action = [&l] {
             l.c.m_Action = nullptr;
             l.provider.Connect(&l.d);
         };
     },
     "ABC", "ABCD"},
    // B's entry is removed while the nested walk runs A: the outer walk must not
    // touch the freed entry when B returns.
    {"NestedWalkRemovesTheOuterRunningListener",
     [](CListeners& l) {
         // The outer walk logs A and B, then the nested one logs A, which removes B, and C. The
         // outer walk then ends, which gives ABAC.
         l.b.m_Action = [&l] {
             l.b.m_Action = nullptr;
             l.a.m_Action = [&l] {
                 l.a.m_Action = nullptr;
                 l.provider.DisconnectAll(AsCommand(l.b));
             };
             l.provider.Notify();
         };
     },
     "ABAC", "AC"},
    // C, removed by the nested walk, is not reached by it nor by the outer walk.
    {"NestedWalkRemovesALaterListener",
     [](CListeners& l) {
         // The outer walk logs A and B, and the nested one logs A and finds nothing left after C
         // is removed, which gives ABA.
         l.b.m_Action = [&l] {
             l.b.m_Action = nullptr;
             l.a.m_Action = [&l] {
                 l.a.m_Action = nullptr;
                 ICommand* c = &l.c;
                 l.provider.Disconnect(c, false);
             };
             l.provider.Notify();
         };
     },
     "ABA", "AB"},
    {"ListenerDisablesTheProviderForLaterNotifications",
     [](CListeners& l) { l.a.m_Action = [&l] { l.provider.Enable(false); }; }, "ABC", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CEventProviderReentrancy, testing::ValuesIn(kReentrancyCases),
                         [](const testing::TestParamInfo<CReentrancyCase>& info) {
                             // GoogleTest builds the test name from this text, so each behaviour
                             // must be unique and free of spaces.
                             return std::string(info.param.behaviour);
                         });

TEST(CEventProvider, DisabledProviderNotifiesNobodyUntilEnabledAgain)
{
    CListeners l;
    l.provider.Enable(false);
    EXPECT_EQ(l.Notify(), "");
    l.provider.Enable(true);
    EXPECT_EQ(l.Notify(), "ABC");
}

TEST(CEventProvider, EachConnectionIsItsOwnEntryAndDisconnectAllRemovesEvery)
{
    std::string log;
    CRecorder a('A', log);
    CEventProvider provider;
    provider.Connect(&a);
    provider.Connect(a);  // the entry for embedded commands
    provider.Notify();
    EXPECT_EQ(log, "AA");
    EXPECT_EQ(provider.GetListenerCount(), 2u);

    provider.DisconnectAll(&a);
    log.clear();
    provider.Notify();
    EXPECT_EQ(log, "");
    EXPECT_EQ(provider.GetListenerCount(), 0u);
}

TEST(CEventProvider, DisconnectRemovesOnlyTheFirstEntryOfACommand)
{
    std::string log;
    CRecorder a('A', log);
    CRecorder b('B', log);
    CEventProvider provider;
    provider.Connect(&a);
    provider.Connect(&b);
    provider.Connect(&a);
    ICommand* command = &a;
    provider.Disconnect(command, false);
    // Without destruction the caller's pointer keeps its value. The destroying call sets it to
    // null instead.
    EXPECT_EQ(command, &a);
    provider.Notify();
    // The entry before B went and the one after it stayed. Removing the last entry instead would
    // log AB.
    EXPECT_EQ(log, "BA");
}

TEST(CEventProvider, DisconnectWithDestroyDeletesEvenAnUnconnectedCommand)
{
    int destroyed = 0;
    CEventProvider provider;

    ICommand* connected = new CDestroyCounter(destroyed);
    provider.Connect(connected);
    provider.Disconnect(connected, true);
    EXPECT_EQ(connected, nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(provider.GetListenerCount(), 0u);

    // The destroy flag hands the command over whether or not it is in the list, so a caller must
    // not delete it afterwards.
    ICommand* stranger = new CDestroyCounter(destroyed);
    provider.Disconnect(stranger, true);
    EXPECT_EQ(stranger, nullptr);
    EXPECT_EQ(destroyed, 2);

    ICommand* none = nullptr;
    provider.Disconnect(none, true);
    EXPECT_EQ(destroyed, 2);
}

TEST(CEventProvider, DestructionNeitherNotifiesNorDestroysListeners)
{
    int destroyed = 0;
    // The listener outlives the provider, so a count other than 0 after the inner scope would mean
    // that the provider had deleted it.
    CDestroyCounter listener(destroyed);
    {
        CEventProvider provider;
        provider.Connect(&listener);
    }
    EXPECT_EQ(destroyed, 0);
}

TEST(CEventProvider, NullCommandIsNeverConnected)
{
    CEventProvider provider;
    provider.Connect(static_cast<ICommand*>(nullptr));
    EXPECT_EQ(provider.GetListenerCount(), 0u);
    provider.Notify();
}

TEST(CEventProvider, NotificationAllocatesNothing)
{
    CListeners l;
    // The size check lets B notify once without assigning to m_Action during the count. When B
    // runs the log holds AB, so its size of 2 is below 3, and the nested walk adds A and C.
    l.b.m_Action = [&l] {
        if (l.log.size() < 3)
            l.provider.Notify();
    };
    // Reserved before counting starts, so that growth of the log cannot be mistaken for an
    // allocation by the provider.
    l.log.reserve(16);
    Corvel::Test::CAllocationCounter counter;
    // Called on the provider itself, because CListeners::Notify clears the log and returns a copy
    // of it, and that copy could allocate.
    l.provider.Notify();
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(l.log, "ABAC");
}

} // namespace
} // namespace Corvel::Core
