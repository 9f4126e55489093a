/*
 * Checks that CNativeKeyboardTarget passes key and focus events to the window procedure as their
 * native events, in the order they arrive.
 */
#include <gtest/gtest.h>

#include "GUI/CNativeKeyboardTarget.h"
#include "Tests/GUI/FakeInputEvents.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::Test;

TEST(CNativeKeyboardTarget, KeysAndFocusChangesKeepThePlatformsHandlingAndEveryKeyIsHandled)
{
    CRecordingWindowProc proc;
    CNativeKeyboardTarget target(&proc);
    CFakeKeyEvent key;
    CFakePlainEvent focus;
    target.OnKeyDown(key);
    target.OnKeyUp(key);
    target.OnKeyCharacter(key);
    target.OnFocusGained(focus);
    target.OnFocusLost(focus);
    // IsKeyHandled is asked after the five calls but leaves no sixth entry below, so it answers
    // without forwarding.
    EXPECT_TRUE(target.IsKeyHandled(key));
    EXPECT_EQ(proc.received, (std::vector<INativeEvent*>{key.GetNativeEvent(), key.GetNativeEvent(),
                                                          key.GetNativeEvent(), focus.GetNativeEvent(),
                                                          focus.GetNativeEvent()}));
}
