#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/CKeyboardTarget.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CFakeKeyEvent;
using Corvel::Test::CFakePlainEvent;

namespace {

class CRecordingKeyboardTarget : public IKeyboardTarget
{
public:
    void OnKeyDown(const IKeyEvent& e) override { Record("OnKeyDown", &e); }
    void OnKeyUp(const IKeyEvent& e) override { Record("OnKeyUp", &e); }
    void OnKeyCharacter(const IKeyEvent& e) override { Record("OnKeyCharacter", &e); }
    bool IsKeyHandled(const IKeyEvent& e) override
    {
        Record("IsKeyHandled", &e);
        return handles;
    }
    void OnFocusGained(const IEvent& e) override { Record("OnFocusGained", &e); }
    void OnFocusLost(const IEvent& e) override { Record("OnFocusLost", &e); }

    void Record(const char* name, const void* event)
    {
        calls.push_back(name);
        events.push_back(event);
    }

    std::vector<std::string> calls;
    std::vector<const void*> events;
    bool handles = false;
};

} // namespace

TEST(CKeyboardTarget, EveryEventReachesTheSameOperationOfTheDelegate)
{
    CRecordingKeyboardTarget delegate;
    CKeyboardTarget target(&delegate);
    CFakeKeyEvent key;
    CFakePlainEvent focus;
    target.OnKeyDown(key);
    target.OnKeyUp(key);
    target.OnKeyCharacter(key);
    target.IsKeyHandled(key);
    target.OnFocusGained(focus);
    target.OnFocusLost(focus);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"OnKeyDown", "OnKeyUp", "OnKeyCharacter", "IsKeyHandled",
                                                        "OnFocusGained", "OnFocusLost"}));
    EXPECT_EQ(delegate.events, (std::vector<const void*>{&key, &key, &key, &key, &focus, &focus}));
}

TEST(CKeyboardTarget, AKeyIsHandledAsTheDelegateAnswersAndNeverWithoutOne)
{
    CFakeKeyEvent key;
    for (bool answer : {false, true}) {
        CRecordingKeyboardTarget delegate;
        delegate.handles = answer;
        EXPECT_EQ(CKeyboardTarget(&delegate).IsKeyHandled(key), answer);
    }
    CKeyboardTarget alone(nullptr);
    EXPECT_FALSE(alone.IsKeyHandled(key));
    CFakePlainEvent focus;
    alone.OnKeyDown(key);
    alone.OnFocusGained(focus);
}
