#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "GUI/CKeyEventsManager.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CFakeKeyEvent;

namespace {

using Listener = Core::TIArgCommand<const IKeyEvent&>;

class CKeyListener : public Listener
{
public:
    explicit CKeyListener(std::function<void(const IKeyEvent&)> body = {}) : m_Body(std::move(body)) {}
    void Execute(const IKeyEvent& event) override
    {
        ++calls;
        if (m_Body)
            m_Body(event);
    }
    int calls = 0;

private:
    std::function<void(const IKeyEvent&)> m_Body;
};

// Passes keys of one code.
class CCodeFilter : public IKeyEventFilter
{
public:
    explicit CCodeFilter(int code) : m_Code(code) {}
    bool IsHandled(const IKeyEvent& event) const override
    {
        return const_cast<IKeyEvent&>(event).GetKeyCode() == m_Code;
    }

private:
    int m_Code;
};

void Disconnect(CKeyEventsManager::KeyEvents& events, CKeyListener& listener)
{
    Listener* pointer = &listener;
    events.Disconnect(pointer, false);
}

} // namespace

TEST(CKeyEventsManager, AManagerWhoseOnlySubscriberLeftAnswersFalseAndForgetsTheFilter)
{
    CKeyEventsManager manager;
    CCodeFilter filter(4);
    CKeyListener listener;
    CKeyEventsManager::KeyEvents& events = manager.GetKeyEvents(&filter);
    events.Connect(listener);
    CFakeKeyEvent escape(4);
    EXPECT_TRUE(manager.IsHandled(escape));

    Disconnect(events, listener);
    EXPECT_EQ(manager.GetFilterCount(), 1u);
    EXPECT_FALSE(manager.IsHandled(escape));
    EXPECT_EQ(manager.GetFilterCount(), 0u);
}

TEST(CKeyEventsManager, NotifyingForgetsFiltersWithoutListeners)
{
    CKeyEventsManager manager;
    CCodeFilter filter(4);
    manager.GetKeyEvents(&filter);
    manager.GetKeyEvents(nullptr);
    CFakeKeyEvent key(4);
    manager.Notify(key);
    EXPECT_EQ(manager.GetFilterCount(), 0u);
}

TEST(CKeyEventsManager, TwoNullFilterSubscribersBothReceiveEveryKey)
{
    CKeyEventsManager manager;
    CKeyListener first, second;
    manager.GetKeyEvents(nullptr).Connect(first);
    manager.GetKeyEvents(nullptr).Connect(second);
    for (int code : {0, 1, 4, 38}) {
        CFakeKeyEvent key(code);
        EXPECT_TRUE(manager.IsHandled(key));
        manager.Notify(key);
    }
    EXPECT_EQ(first.calls, 4);
    EXPECT_EQ(second.calls, 4);
    EXPECT_EQ(manager.GetFilterCount(), 1u);
}

TEST(CKeyEventsManager, AKeyReachesTheListenersOfTheFiltersThatPassIt)
{
    CKeyEventsManager manager;
    CCodeFilter escape(4), tab(3);
    CKeyListener onEscape, onTab;
    manager.GetKeyEvents(&escape).Connect(onEscape);
    manager.GetKeyEvents(&tab).Connect(onTab);
    struct Case
    {
        int code;
        bool handled;
        int escapes, tabs;
    };
    const Case cases[] = {{4, true, 1, 0}, {3, true, 1, 1}, {1, false, 1, 1}, {4, true, 2, 1}};
    for (const Case& c : cases) {
        CFakeKeyEvent key(c.code);
        EXPECT_EQ(manager.IsHandled(key), c.handled) << c.code;
        manager.Notify(key);
        EXPECT_EQ(onEscape.calls, c.escapes) << c.code;
        EXPECT_EQ(onTab.calls, c.tabs) << c.code;
    }
}

TEST(CKeyEventsManager, AListenerSubscribingOtherFiltersDuringTheWalkDoesNotDisturbIt)
{
    CKeyEventsManager manager;
    std::vector<std::unique_ptr<CCodeFilter>> filters;
    std::vector<std::unique_ptr<CKeyListener>> later;
    // Enough new filters to make the table grow while the walk is in it.
    CKeyListener subscriber([&](const IKeyEvent&) {
        for (int i = 0; i < 64; ++i) {
            filters.push_back(std::make_unique<CCodeFilter>(100 + i));
            later.push_back(std::make_unique<CKeyListener>());
            manager.GetKeyEvents(filters.back().get()).Connect(*later.back());
        }
    });
    CKeyListener other;
    CCodeFilter first(7), second(7);
    manager.GetKeyEvents(&first).Connect(subscriber);
    manager.GetKeyEvents(&second).Connect(other);
    CFakeKeyEvent key(7);
    manager.Notify(key);
    EXPECT_EQ(subscriber.calls, 1);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(manager.GetFilterCount(), 66u);
    for (const auto& listener : later)
        EXPECT_EQ(listener->calls, 0);
}

TEST(CKeyEventsManager, AListenerLeavingAndAskingDuringTheWalkKeepsTheRunningEventAlive)
{
    CKeyEventsManager manager;
    CCodeFilter filter(7);
    CKeyEventsManager::KeyEvents& events = manager.GetKeyEvents(&filter);
    bool handledInside = true;
    CKeyListener leaving;
    CKeyListener* self = &leaving;
    leaving = CKeyListener([&](const IKeyEvent& event) {
        Disconnect(events, *self);
        handledInside = manager.IsHandled(event);
    });
    events.Connect(leaving);
    CFakeKeyEvent key(7);
    manager.Notify(key);
    EXPECT_FALSE(handledInside);
    EXPECT_EQ(manager.GetFilterCount(), 0u);
}
