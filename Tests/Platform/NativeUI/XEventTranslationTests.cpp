/*
 * Feeds plain X button, motion and key values to the translation functions and checks the event
 * records that come back, so no display is needed. Most tests walk a table whose rows pair an
 * input with its expected result. The click counter is the only state carried from call to call:
 * presses update it by button, time and place, and releases read it. Tests with independent rows
 * therefore make a new counter for each row, while the click tests share one along the whole
 * sequence. The last test wraps a record in an event object and checks how UTF-8 text is counted.
 */
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "Platform/NativeUI/XEventTranslation.h"

using namespace NativeUI;

TEST(XEventTranslation, WheelButtonsGiveOneStepEachAndShiftOrSixSevenScrollSideways)
{
    // Button 4 scrolls by +1 and 5 by -1 vertically, 6 and 7 do the same sideways. Shift moves the
    // step to the other axis: button 4 with Shift gives deltaX 1 and deltaY 0.
    struct Case
    {
        unsigned button, state;
        double deltaX, deltaY;
    } cases[] = {
        {4, 0, 0, 1}, {5, 0, 0, -1}, {6, 0, 1, 0}, {7, 0, -1, 0}, {4, kXShiftMask, 1, 0}, {5, kXShiftMask, -1, 0},
    };
    for (const Case& c : cases) {
        CNativeClickCounter clicks;
        NativeEventRecord record;
        ASSERT_TRUE(NativeUITranslateXButton(c.button, c.state, true, 10, CGPoint{4, 5}, clicks, record));
        EXPECT_EQ(record.type, NSEventTypeScrollWheel);
        EXPECT_EQ(record.deltaX, c.deltaX) << "button " << c.button;
        EXPECT_EQ(record.deltaY, c.deltaY) << "button " << c.button;
        EXPECT_FALSE(record.hasPreciseScrollingDeltas);
        // X reports a wheel notch as a press and a release. Only the press yields an event, or
        // each notch would scroll twice.
        EXPECT_FALSE(NativeUITranslateXButton(c.button, c.state, false, 20, CGPoint{4, 5}, clicks, record))
            << "the wheel's release is no event";
    }
}

TEST(XEventTranslation, PressesOfOneButtonWithin500MsCountAsOneMultipleClick)
{
    // Time runs from press to press and 500 ms still counts: 1300 to 1800 gives 3, while 1800 to
    // 2301 is 501 ms and starts again at 1. The release at 1850 does not extend the time, although
    // it is only 451 ms before 2301. A press of button 3 breaks the series, so button 1 at 2500 is
    // a single click again.
    struct Press
    {
        unsigned button;
        unsigned long time;
        long count;
    } presses[] = {
        {1, 1000, 1}, {1, 1300, 2}, {1, 1800, 3}, {1, 2301, 1}, {3, 2400, 1}, {1, 2500, 1}, {1, 3000, 2},
    };
    CNativeClickCounter clicks;
    for (const Press& p : presses) {
        NativeEventRecord record;
        ASSERT_TRUE(NativeUITranslateXButton(p.button, 0, true, p.time, CGPoint{0, 0}, clicks, record));
        EXPECT_EQ(record.clickCount, p.count) << "press at " << p.time;
        ASSERT_TRUE(NativeUITranslateXButton(p.button, 0, false, p.time + 50, CGPoint{0, 0}, clicks, record));
        EXPECT_EQ(record.clickCount, p.count) << "a release carries its press's count";
    }
}

TEST(XEventTranslation, QuickPressesInDifferentPlacesAreSingleClicks)
{
    // The distance is judged on each axis: from (10,10) to (14,6) is 4 on both and still a double
    // click, though more than 5 in a straight line. From (14,6) to (19,6) is 5 on one axis and
    // starts again at 1.
    struct Press
    {
        unsigned long time;
        CGPoint location;
        long count;
    } presses[] = {
        {1000, {10, 10}, 1}, {1100, {14, 6}, 2},  {1200, {19, 6}, 1}, {1300, {19, 10}, 2},
        {1400, {19, 16}, 1}, {1450, {80, 40}, 1}, {1500, {81, 41}, 2},
    };
    CNativeClickCounter clicks;
    for (const Press& p : presses) {
        NativeEventRecord record;
        ASSERT_TRUE(NativeUITranslateXButton(1, 0, true, p.time, p.location, clicks, record));
        EXPECT_EQ(record.clickCount, p.count) << "press at " << p.time;
        ASSERT_TRUE(NativeUITranslateXButton(1, 0, false, p.time + 20, p.location, clicks, record));
        EXPECT_EQ(record.clickCount, p.count) << "a release carries its press's count";
    }
}

TEST(XEventTranslation, AReleaseCarriesItsOwnButtonsCountWhenAnotherButtonWasPressedMeanwhile)
{
    CNativeClickCounter clicks;
    NativeEventRecord record;
    // A double click's second press, then the right button pressed and released while it is held.
    ASSERT_TRUE(NativeUITranslateXButton(1, 0, true, 1000, CGPoint{0, 0}, clicks, record));
    // X gives the state from before the event, so the button being released still appears as held.
    ASSERT_TRUE(NativeUITranslateXButton(1, kXButton1Mask, false, 1050, CGPoint{0, 0}, clicks, record));
    ASSERT_TRUE(NativeUITranslateXButton(1, 0, true, 1200, CGPoint{0, 0}, clicks, record));
    ASSERT_EQ(record.clickCount, 2);
    ASSERT_TRUE(NativeUITranslateXButton(3, kXButton1Mask, true, 1250, CGPoint{0, 0}, clicks, record));
    ASSERT_EQ(record.clickCount, 1);
    ASSERT_TRUE(
        NativeUITranslateXButton(3, kXButton1Mask | kXButton3Mask, false, 1300, CGPoint{0, 0}, clicks, record));
    EXPECT_EQ(record.clickCount, 1);
    // The right button's press has since set a count of 1 for itself. The left release must still
    // say 2, so counts have to be kept by button.
    ASSERT_TRUE(NativeUITranslateXButton(1, kXButton1Mask, false, 1350, CGPoint{0, 0}, clicks, record));
    EXPECT_EQ(record.type, NSEventTypeLeftMouseUp);
    EXPECT_EQ(record.clickCount, 2);
}

TEST(XEventTranslation, TheHeldButtonsOfAStateAreThePlatformsButtonNumbers)
{
    // X numbers the middle button 2 and the right one 3, while the platform's bits are 0 for left,
    // 1 for right and 2 for middle, so the two swap places. Modifier bits in the same state must
    // add nothing.
    struct Case
    {
        unsigned state;
        unsigned long held;
    } cases[] = {
        {0, 0},
        {kXButton1Mask, 1ul << 0},
        {kXButton3Mask, 1ul << 1},
        {kXButton2Mask, 1ul << 2},
        {kXButton1Mask | kXButton3Mask | kXShiftMask, (1ul << 0) | (1ul << 1)},
        {kXShiftMask | kXControlMask | kXMod4Mask, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeUIHeldButtonsOfXState(c.state), c.held) << "state " << c.state;
}

TEST(XEventTranslation, ButtonsAndMotionGiveThePlatformsEventTypes)
{
    // X button 8 becomes number 3, directly after the middle button's 2, because X buttons 4 to 7
    // are the wheel and take no number.
    struct Case
    {
        unsigned button;
        NSEventType down, up;
        long number;
    } cases[] = {
        {1, NSEventTypeLeftMouseDown, NSEventTypeLeftMouseUp, 0},
        {3, NSEventTypeRightMouseDown, NSEventTypeRightMouseUp, 1},
        {2, NSEventTypeOtherMouseDown, NSEventTypeOtherMouseUp, 2},
        {8, NSEventTypeOtherMouseDown, NSEventTypeOtherMouseUp, 3},
    };
    for (const Case& c : cases) {
        CNativeClickCounter clicks;
        NativeEventRecord record;
        NativeUITranslateXButton(c.button, kXMod4Mask, true, 0, CGPoint{7, 8}, clicks, record);
        EXPECT_EQ(record.type, c.down);
        EXPECT_EQ(record.buttonNumber, c.number);
        EXPECT_EQ(record.modifierFlags, NSEventModifierFlagCommand);
        EXPECT_EQ(record.locationInWindow.x, 7);
        NativeUITranslateXButton(c.button, 0, false, 0, CGPoint{7, 8}, clicks, record);
        EXPECT_EQ(record.type, c.up);
    }
    // A motion has no button of its own; the held buttons in its state decide between a plain move
    // and a drag.
    struct Motion
    {
        unsigned state;
        NSEventType type;
    } motions[] = {{0, NSEventTypeMouseMoved},
                   {kXButton1Mask, NSEventTypeLeftMouseDragged},
                   {kXButton3Mask, NSEventTypeRightMouseDragged},
                   {kXButton2Mask, NSEventTypeOtherMouseDragged}};
    for (const Motion& m : motions)
        EXPECT_EQ(NativeUITranslateXMotion(m.state, 0, CGPoint{1, 2}).type, m.type);
}

TEST(XEventTranslation, StateBitsBecomeModifierFlagsAndModifierKeysReportTheStateAfterThem)
{
    EXPECT_EQ(NativeUIModifierFlagsOfXState(kXShiftMask | kXControlMask | kXMod1Mask | kXMod4Mask),
              NSEventModifierFlagShift | NSEventModifierFlagControl | NSEventModifierFlagOption |
                  NSEventModifierFlagCommand);
    EXPECT_EQ(NativeUIModifierFlagsOfXState(kXLockMask), NSEventModifierFlagCapsLock);

    // The state of an X key event is the one before the key took effect. The press of Control thus
    // arrives with state 0 but must report Control, and the release arrives with Control set but
    // must report nothing.
    NativeEventRecord press = NativeUITranslateXKey(XKB_KEY_Control_L, 0, true, 37, 5, CGPoint{0, 0});
    EXPECT_EQ(press.type, NSEventTypeFlagsChanged);
    EXPECT_EQ(press.modifierFlags, NSEventModifierFlagControl);
    EXPECT_EQ(press.keyCode, 37);
    NativeEventRecord release = NativeUITranslateXKey(XKB_KEY_Control_L, kXControlMask, false, 37, 6, CGPoint{0, 0});
    EXPECT_EQ(release.modifierFlags, 0u);

    NativeEventRecord up = NativeUITranslateXKey(XKB_KEY_a, 0, false, 38, 7, CGPoint{0, 0});
    EXPECT_EQ(up.type, NSEventTypeKeyUp);
    EXPECT_EQ(up.characters, "a");
    // X time is in milliseconds and the record's in seconds: 7 becomes 0.007.
    EXPECT_DOUBLE_EQ(up.timestamp, 0.007);
    NativeEventRecord keypad = NativeUITranslateXKey(XKB_KEY_KP_5, 0, true, 84, 0, CGPoint{0, 0});
    EXPECT_EQ(keypad.characters, "5");
    EXPECT_NE(keypad.modifierFlags & NSEventModifierFlagNumericPad, 0u);
    // Arrows carry the function flag, Backspace does not, although neither key types a visible
    // character.
    NativeEventRecord arrow = NativeUITranslateXKey(XKB_KEY_Down, 0, true, 116, 0, CGPoint{0, 0});
    EXPECT_NE(arrow.modifierFlags & NSEventModifierFlagFunction, 0u);
    NativeEventRecord backspace = NativeUITranslateXKey(XKB_KEY_BackSpace, 0, true, 22, 0, CGPoint{0, 0});
    EXPECT_EQ(backspace.modifierFlags & NSEventModifierFlagFunction, 0u);
}

TEST(NativeEvent, EventObjectsAnswerTheirRecordAndCountCharacters)
{
    NativeEventRecord record;
    record.type = NSEventTypeKeyDown;
    record.characters = "\xC3\xA9";
    record.clickCount = 2;
    id event = NativeUICreateEvent(record);
    EXPECT_EQ(objc_msgSend<unsigned long>(event, sel_registerName("type")), NSEventTypeKeyDown);
    EXPECT_STREQ(objc_msgSend<const char*>(event, sel_registerName("characters")), "\xC3\xA9");
    EXPECT_EQ(objc_msgSend<long>(event, sel_registerName("clickCount")), 2);
    EXPECT_EQ(NativeUIGetEventRecord(event)->clickCount, 2);
    EXPECT_EQ(NativeUIGetEventRecord(nullptr), nullptr);
    // Taken while the event is alive. Creation hands the caller one reference, so the single
    // release below frees the object and lowers the count by one.
    const std::int64_t live = NativeUILiveObjectCount();
    objc_msgSend(event, sel_registerName("release"));
    EXPECT_EQ(NativeUILiveObjectCount(), live - 1);

    // Characters are whole code points: the four-byte sequence counts as 1, not as two UTF-16
    // units. For C3 A9 the low bits 3 and 29 hex join to E9. A sequence cut short counts as one
    // character and reads as the replacement character FFFD, and empty text gives 0 for both.
    struct Case
    {
        const char* text;
        std::size_t count;
        std::uint32_t first;
    } cases[] = {{"", 0, 0}, {"a", 1, 'a'}, {"\xC3\xA9", 1, 0xE9}, {"\xEF\x9C\xA8", 1, 0xF728},
                 {"ab", 2, 'a'}, {"\xF0\x9F\x8E\xB8", 1, 0x1F3B8}, {"\xC3", 1, 0xFFFD}};
    for (const Case& c : cases) {
        EXPECT_EQ(NativeUICountCharacters(c.text), c.count) << c.text;
        EXPECT_EQ(NativeUIFirstCharacter(c.text), c.first) << c.text;
    }
}
