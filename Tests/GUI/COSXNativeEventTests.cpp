/*
 * Checks how a native call (receiver, selector, argument) is wrapped and read as a key, mouse,
 * wheel, size or enable event, and when that call goes on to the superclass. Most tests follow one
 * path: an event record, filled by hand or by the X translation functions, becomes an event
 * object, goes into a COSXNativeNSEvent and is read through a typed event built on that. The
 * Objective-C classes are built at run time, once per process, in function-local statics. Their
 * methods count calls in globals that outlive a test, so a test sets a counter to zero before it
 * relies on it.
 */
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

#include "GUI/COSXEnableEvent.h"
#include "GUI/COSXKeyEvent.h"
#include "GUI/COSXMouseEvent.h"
#include "GUI/COSXMouseWheelEvent.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/COSXSizeEvent.h"
#include "GUI/EKeyCode.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/XEventTranslation.h"
#include "Tests/GUI/BareAppKitClasses.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::GUI::Private;
using namespace NativeUI;

namespace {

// An event object that releases itself with the test.
class CEventObject
{
public:
    // Keeps the reference that creation returns, which the destructor gives up with one release.
    // One object stands for one release, so it is used as a local and not copied.
    explicit CEventObject(const NativeEventRecord& record) : m_Event(NativeUICreateEvent(record)) {}
    ~CEventObject() { objc_msgSend(m_Event, sel_registerName("release")); }
    id Get() const { return m_Event; }

private:
    id m_Event;
};

// A view of height 100 whose window and view coordinates agree; flipped or not.
CGRect ViewFrame(id, SEL) { return CGRect{{0, 0}, {200, 100}}; }
CGPoint ViewConvertPoint(id, SEL, CGPoint point, id) { return point; }
// The instance variable serves as a flag: any non-null pointer means flipped. Instance variables
// of a new object start at zero, so a view is unflipped until a test sets the variable.
BOOL ViewIsFlipped(id self, SEL)
{
    void* flipped = nullptr;
    object_getInstanceVariable(self, "m_flipped", &flipped);
    return flipped != nullptr ? YES : NO;
}

// The runtime takes a class name only once, hence the static. NSView must exist before it can be
// named as the parent, and the instance variable has to be added between allocating and
// registering the class, because the runtime refuses new ones afterwards. The alignment argument 3
// is a power of two: 2^3 = 8 bytes, the size of a 64-bit pointer.
Class EventTestsView()
{
    static Class cls = [] {
        BareAppKitClass("NSView");
        Class view = OSXAllocateClass("EventTestsView", "NSView");
        class_addIvar(view, "m_flipped", sizeof(void*), 3, "^v");
        class_addMethod(view, sel_registerName("frame"), reinterpret_cast<IMP>(&ViewFrame), "{CGRect}@:");
        class_addMethod(view, sel_registerName("convertPoint:fromView:"), reinterpret_cast<IMP>(&ViewConvertPoint),
                        "{CGPoint}@:{CGPoint}@");
        OSXAddBoolMethod(view, sel_registerName("isFlipped"), &ViewIsFlipped);
        OSXRegisterClass(view);
        return view;
    }();
    return cls;
}

// Methods of a superclass the native events are passed on to.
int g_Calls = 0;
// The answers of this superclass are picked to differ from what each event holds before the call:
// YES against false, NO against true, the receiver against null. A changed result therefore proves
// that the method ran and that its answer was stored.
BOOL AnswerYes(id, SEL)
{
    ++g_Calls;
    return YES;
}
BOOL AnswerNoToSender(id, SEL, id)
{
    ++g_Calls;
    return NO;
}
// Gives the receiver only for a positive x, so a point that got lost on the way, and arrived as
// zeros, would come out as null. The test sends {5, 5}.
id AnswerSelfAt(id self, SEL, CGPoint point)
{
    ++g_Calls;
    return point.x > 0 ? self : nullptr;
}
// A real event adds 1 and a null one adds 100, so a call passed on without its event cannot be
// mistaken for a correct count.
void TakeEvent(id, SEL, id event)
{
    g_Calls += event != nullptr ? 1 : 100;
}

// The methods cover different call shapes: no argument, an object or a point going in, and a BOOL,
// an object or nothing coming back. The type strings have to match the functions; hitTest:, for
// one, spells out its point as two doubles.
Class PassOnSuperclass()
{
    static Class cls = [] {
        Class c = OSXAllocateClass("EventTestsSuperclass", nullptr);
        OSXAddBoolMethod(c, sel_registerName("acceptsFirstResponder"), &AnswerYes);
        class_addMethod(c, sel_registerName("windowShouldClose:"), reinterpret_cast<IMP>(&AnswerNoToSender), "c@:@");
        class_addMethod(c, sel_registerName("hitTest:"), reinterpret_cast<IMP>(&AnswerSelfAt), "@@:{CGPoint=dd}");
        OSXAddObjectArgMethod(c, sel_registerName("mouseDown:"), &TakeEvent);
        OSXRegisterClass(c);
        return c;
    }();
    return cls;
}

// The state is the modifier mask from before the key event, as X reports it. Pressing Shift alone
// therefore comes with state 0, and releasing it comes with the Shift bit still set.
NativeEventRecord Key(std::uint32_t keysym, unsigned state = 0, bool press = true)
{
    return NativeUITranslateXKey(keysym, state, press, 0, 0, CGPoint{0, 0});
}

} // namespace

// The three results start as false for the plain question, true for closing a window and null for
// a hit test. When the superclass lacks the method these values stand, so a window may still close
// if nobody objects.
TEST(COSXNativeEvent, CallSuperWithoutTheSelectorLeavesEveryResultAtItsStart)
{
    Class bare = OSXAllocateClass("EventTestsBare", nullptr);
    OSXRegisterClass(bare);
    id receiver = objc_alloc(bare);
    COSXNativeBoolReturnEvent boolean(receiver, sel_registerName("acceptsFirstResponder"));
    COSXNativeShouldCloseEvent shouldClose(receiver, sel_registerName("windowShouldClose:"), receiver);
    COSXNativeHitTestEvent hitTest(receiver, sel_registerName("hitTest:"), CGPoint{5, 5});
    // Calling through the base class makes one CallSuper serve three different signatures, each
    // storing its result in its own event.
    for (COSXNativeEvent* event : std::initializer_list<COSXNativeEvent*>{&boolean, &shouldClose, &hitTest})
        event->CallSuper(bare);
    EXPECT_FALSE(boolean.GetResult());
    EXPECT_TRUE(shouldClose.GetResult());
    EXPECT_EQ(hitTest.GetResult(), nullptr);

    // The same calls on a superclass that answers them run once each and keep the result.
    g_Calls = 0;
    // PassOnSuperclass() is no ancestor of the receiver's class. CallSuper looks the method up in
    // the class it is given and still runs it on the original receiver, which is why the hit test
    // gives back that receiver.
    for (COSXNativeEvent* event : std::initializer_list<COSXNativeEvent*>{&boolean, &shouldClose, &hitTest})
        event->CallSuper(PassOnSuperclass());
    EXPECT_EQ(g_Calls, 3);
    EXPECT_TRUE(boolean.GetResult());
    EXPECT_FALSE(shouldClose.GetResult());
    EXPECT_EQ(hitTest.GetResult(), receiver);

    // Nothing runs without a class, a selector or a receiver.
    g_Calls = 0;
    COSXNativeBoolReturnEvent noSelector(receiver, nullptr);
    COSXNativeBoolReturnEvent noReceiver(nullptr, sel_registerName("acceptsFirstResponder"));
    boolean.CallSuper(nullptr);
    noSelector.CallSuper(PassOnSuperclass());
    noReceiver.CallSuper(PassOnSuperclass());
    EXPECT_EQ(g_Calls, 0);
    objc_msgSend(receiver, sel_registerName("release"));
}

// withoutEvent gets an ordinary object where an event belongs. The wrapper stores null instead,
// and CallSuper then does nothing, although the superclass does answer mouseDown:.
TEST(COSXNativeEvent, EventCallsPassOnOnlyWithAnEventAndTheFlagSet)
{
    CEventObject event(NativeEventRecord{});
    id notAnEvent = objc_alloc(PassOnSuperclass());
    const SEL mouseDown = sel_registerName("mouseDown:");
    COSXNativeNSEvent withEvent(notAnEvent, mouseDown, event.Get());
    COSXNativeNSEvent withoutEvent(notAnEvent, mouseDown, notAnEvent);
    EXPECT_EQ(withEvent.GetNSEvent(), event.Get());
    EXPECT_EQ(withoutEvent.GetNSEvent(), nullptr) << "only an event object is kept";
    // GetArguments gives the address of the stored argument, not the argument itself, so it is
    // read through an id pointer.
    EXPECT_EQ(*static_cast<id*>(withEvent.GetArguments()), event.Get());

    g_Calls = 0;
    withoutEvent.CallSuper(PassOnSuperclass());
    // The flag is on unless cleared: OwnedScrollWheel below passes its call on without ever
    // setting it. Clearing it stops the call even though event, selector and class are all
    // present.
    withEvent.SetPassOn(false);
    withEvent.CallSuper(PassOnSuperclass());
    EXPECT_EQ(g_Calls, 0);
    withEvent.SetPassOn(true);
    withEvent.CallSuper(PassOnSuperclass());
    EXPECT_EQ(g_Calls, 1);

    // CallOn needs a target that answers the selector.
    withEvent.CallOn(notAnEvent);
    withEvent.CallOn(event.Get());
    withEvent.CallOn(nullptr);
    // One call was counted before these three. Only notAnEvent has a mouseDown: method; the event
    // object and null are skipped without an error, so the total rises from 1 to 2.
    EXPECT_EQ(g_Calls, 2);
    objc_msgSend(notAnEvent, sel_registerName("release"));
}

// A fraction always grows to the next whole step, so 0.1 gives 1 and 2.4 gives 3; rounding to
// nearest would swallow slow trackpad movement. Only an exact 0 stays 0. With Shift on a classic
// wheel the step is taken from deltaX, as in {1, 0}, but from deltaY when deltaX is 0, as in {0,
// -1}. A precise device keeps deltaY even with Shift: {1, -2} gives -2.
TEST(COSXMouseWheelEvent, DeltasRoundAwayFromZeroAndShiftTurnsAClassicWheelSideways)
{
    struct Case
    {
        double deltaX, deltaY;
        bool shift, precise;
        int expected;
    } cases[] = {
        {0, 0.1, false, true, 1},  {0, -0.1, false, true, -1}, {0, 0, false, true, 0},
        {0, 2.4, false, false, 3}, {0, -3, false, false, -3},  {1, 0, true, false, 1},
        {1, -2, true, true, -2},   {0, -1, true, false, -1},
    };
    for (const Case& c : cases) {
        NativeEventRecord record;
        record.type = NSEventTypeScrollWheel;
        record.deltaX = c.deltaX;
        record.deltaY = c.deltaY;
        record.hasPreciseScrollingDeltas = c.precise;
        record.modifierFlags = c.shift ? static_cast<unsigned long>(NSEventModifierFlagShift) : 0ul;
        CEventObject event(record);
        // A null receiver is enough here, since the delta and the modifiers are read from the
        // event and nothing is passed on.
        COSXNativeNSEvent native(nullptr, sel_registerName("scrollWheel:"), event.Get());
        COSXMouseWheelEvent wheel(native);
        EXPECT_EQ(wheel.GetDelta(), c.expected) << c.deltaX << "," << c.deltaY << " shift " << c.shift;
        EXPECT_EQ(wheel.IsModifierDown(kModifierShift), c.shift);
    }
}

// X reports a wheel notch as a button press, and button 4 is one notch up. With Shift held the
// translation puts the step into deltaX, and the wheel event must then find it there. Checking
// deltaX on the event object first shows which of the two halves broke when the test fails.
TEST(COSXMouseWheelEvent, ShiftWithWheelButtonFourScrollsOneStepSideways)
{
    CNativeClickCounter clicks;
    NativeEventRecord record;
    ASSERT_TRUE(NativeUITranslateXButton(4, kXShiftMask, true, 0, CGPoint{1, 1}, clicks, record));
    CEventObject event(record);
    COSXNativeNSEvent native(nullptr, sel_registerName("scrollWheel:"), event.Get());
    EXPECT_EQ(objc_msgSend<double>(event.Get(), sel_registerName("deltaX")), 1.0);
    EXPECT_EQ(COSXMouseWheelEvent(native).GetDelta(), 1);
}

// Key code, character and text answer different questions. Return and keypad Enter share
// kKeyReturn and differ only in the character, 13 against 3. The character is -1 for an accented
// letter, for Backspace and for the function and arrow keys, although each of them still has a
// text, so code that needs the typed input has to read the text. The named function keys end at
// F20: F21 comes out as kKeyCharacter. Caps Lock has a null text, not an empty one.
TEST(COSXKeyEvent, KeysFromXGiveThePlatformsKeyCodesCharactersAndTexts)
{
    struct Case
    {
        std::uint32_t keysym;
        unsigned state;
        int keyCode;
        int character;
        const char* text;
    } cases[] = {
        {XKB_KEY_Delete, 0, kKeyDelete, -1, "\xEF\x9C\xA8"},
        {XKB_KEY_BackSpace, 0, kKeyBackspace, -1, "\x7F"},
        {XKB_KEY_Home, 0, kKeyCharacter, -1, "\xEF\x9C\xA9"},
        {XKB_KEY_End, 0, kKeyCharacter, -1, "\xEF\x9C\xAB"},
        {XKB_KEY_eacute, 0, kKeyCharacter, -1, "\xC3\xA9"},
        {XKB_KEY_a, 0, kKeyCharacter, 'a', "a"},
        {XKB_KEY_A, kXShiftMask, kKeyCharacter, 'A', "A"},
        {XKB_KEY_Return, 0, kKeyReturn, 13, "\r"},
        {XKB_KEY_KP_Enter, 0, kKeyReturn, 3, "\x03"},
        {XKB_KEY_Tab, 0, kKeyTab, 9, "\t"},
        {XKB_KEY_Escape, 0, kKeyEscape, 27, "\x1B"},
        {XKB_KEY_space, 0, kKeySpace, ' ', " "},
        {XKB_KEY_Up, 0, kKeyUp, -1, "\xEF\x9C\x80"},
        {XKB_KEY_Right, 0, kKeyRight, -1, "\xEF\x9C\x83"},
        {XKB_KEY_Prior, 0, kKeyPageUp, -1, "\xEF\x9C\xAC"},
        {XKB_KEY_Next, 0, kKeyPageDown, -1, "\xEF\x9C\xAD"},
        {XKB_KEY_Insert, 0, kKeyInsert, -1, "\xEF\x9C\xA7"},
        {XKB_KEY_F1, 0, kKeyF1, -1, "\xEF\x9C\x84"},
        {XKB_KEY_F20, 0, kKeyF20, -1, "\xEF\x9C\x97"},
        {XKB_KEY_F21, 0, kKeyCharacter, -1, "\xEF\x9C\x98"},
        {XKB_KEY_Menu, 0, kKeyOption, -1, "\xEF\x9C\xB5"},
        {XKB_KEY_Undo, 0, kKeyUnknown, -1, "\xEF\x9D\x83"},
        {XKB_KEY_KP_1, 0, kKeyCharacter, '1', "1"},
        {XKB_KEY_Caps_Lock, 0, kKeyUnknown, -1, nullptr},
    };
    for (const Case& c : cases) {
        CEventObject event(Key(c.keysym, c.state));
        COSXNativeNSEvent native(nullptr, sel_registerName("keyDown:"), event.Get());
        COSXKeyEvent key(native);
        EXPECT_EQ(key.GetKeyCode(), c.keyCode) << "keysym " << std::hex << c.keysym;
        EXPECT_EQ(key.GetChar(), c.character) << "keysym " << std::hex << c.keysym;
        if (c.text == nullptr)
            EXPECT_EQ(key.GetText(), nullptr);
        else
            EXPECT_STREQ(key.GetText(), c.text) << "keysym " << std::hex << c.keysym;
        EXPECT_EQ(key.GetRepeatCount(), 1);
    }
}

// The key code names a modifier still held after the change, not necessarily the key that moved.
// Releasing Shift with Shift and Mod1 in the state leaves Mod1, hence kKeyOption. Pressing Super
// while Shift is down leaves both, and Shift wins. Releasing the only one held leaves none, hence
// kKeyUnknown.
TEST(COSXKeyEvent, ModifierChangesNameTheHeldModifierAndReleasingTheLastGivesUnknown)
{
    struct Case
    {
        std::uint32_t keysym;
        unsigned state;
        bool press;
        int keyCode;
    } cases[] = {
        {XKB_KEY_Shift_L, 0, true, kKeyShift},
        {XKB_KEY_Control_R, 0, true, kKeyControl},
        {XKB_KEY_Alt_L, 0, true, kKeyOption},
        {XKB_KEY_Super_R, 0, true, kKeyCommand},
        {XKB_KEY_Super_L, kXShiftMask, true, kKeyShift}, // Shift still held ranks first
        {XKB_KEY_Shift_L, kXShiftMask | kXMod1Mask, false, kKeyOption},
        {XKB_KEY_Shift_L, kXShiftMask, false, kKeyUnknown},
        {XKB_KEY_Super_L, kXMod4Mask, false, kKeyUnknown},
    };
    for (const Case& c : cases) {
        CEventObject event(Key(c.keysym, c.state, c.press));
        COSXNativeNSEvent native(nullptr, sel_registerName("flagsChanged:"), event.Get());
        EXPECT_EQ(COSXKeyEvent(native).GetKeyCode(), c.keyCode) << std::hex << c.keysym << " state " << c.state;
    }
    // Not a key event at all.
    NativeEventRecord moved;
    CEventObject event(moved);
    COSXNativeNSEvent native(nullptr, sel_registerName("mouseMoved:"), event.Get());
    EXPECT_EQ(COSXKeyEvent(native).GetKeyCode(), kKeyUnknown);
}

// X's Mod1 stands for Option and Mod4 for Command. The Lock bit counts as none of the four
// modifiers, so Caps Lock alone must not look like Shift.
TEST(COSXKeyEvent, ModifierIndicesReadTheirOwnFlags)
{
    struct Case
    {
        unsigned state;
        bool option, shift, command, control;
    } cases[] = {
        {0, false, false, false, false},           {kXShiftMask, false, true, false, false},
        {kXMod1Mask, true, false, false, false},   {kXMod4Mask, false, false, true, false},
        {kXControlMask, false, false, false, true}, {kXLockMask, false, false, false, false},
    };
    for (const Case& c : cases) {
        CEventObject event(Key(XKB_KEY_a, c.state));
        COSXNativeNSEvent native(nullptr, sel_registerName("keyDown:"), event.Get());
        COSXKeyEvent key(native);
        EXPECT_EQ(key.IsModifierDown(kModifierOption), c.option);
        EXPECT_EQ(key.IsModifierDown(kModifierShift), c.shift);
        EXPECT_EQ(key.IsModifierDown(kModifierCommand), c.command);
        EXPECT_EQ(key.IsModifierDown(kModifierControl), c.control);
        // 4 and -1 name no modifier; an index outside the range answers false.
        EXPECT_FALSE(key.IsModifierDown(4));
        EXPECT_FALSE(key.IsModifierDown(-1));
        // The key code handed in does not colour the modifier state. With state 0 the event is
        // built with kKeyShift and still reports Shift as up, because the state comes from the
        // native event.
        COSXModifierKeyEvent modifier(native, kKeyShift);
        EXPECT_EQ(modifier.IsModifierDown(kModifierShift), c.shift);
    }
}

// MakeCharacterEvent tells through its result whether the key has a character event to follow.
// Return (13) and Enter (3) both become 10, while Tab stays 9 and Escape stays 27. A letter,
// Backspace and an arrow key give false, and the remaining checks are then skipped.
TEST(COSXKeyEvent, ReturnAndEnterAreRepeatedAsLineFeedTabAndEscapeAsThemselves)
{
    struct Case
    {
        std::uint32_t keysym;
        bool produced;
        int character;
    } cases[] = {
        {XKB_KEY_Return, true, 10}, {XKB_KEY_KP_Enter, true, 10}, {XKB_KEY_Tab, true, 9},
        {XKB_KEY_Escape, true, 27}, {XKB_KEY_a, false, 0},       {XKB_KEY_BackSpace, false, 0},
        {XKB_KEY_Left, false, 0},
    };
    for (const Case& c : cases) {
        CEventObject event(Key(c.keysym));
        COSXNativeNSEvent native(nullptr, sel_registerName("keyDown:"), event.Get());
        COSXKeyEvent key(native);
        COSXDummyCharKeyEvent character(native);
        ASSERT_EQ(MakeCharacterEvent(key, character), c.produced) << std::hex << c.keysym;
        if (!c.produced)
            continue;
        EXPECT_EQ(character.GetKeyCode(), kKeyCharacter);
        EXPECT_EQ(character.GetChar(), c.character);
        EXPECT_EQ(std::string(character.GetText()), std::string(1, static_cast<char>(c.character)));
        EXPECT_NE(character.GetNativeEvent(), &native) << "a made character is never passed on";
        // The character event was constructed from native but refers to another native event once
        // it is made. That one has no selector, and CallSuper runs nothing without a selector, so
        // the key press cannot reach the superclass a second time.
        EXPECT_EQ(character.GetNativeEvent()->GetSelector(), nullptr);
    }
}

// In an unflipped view of height 100 the expected row is 99 minus the whole part of y: 0 becomes
// 99, 99 becomes 0, and 99.6 also becomes 0. A flipped view already counts from the top, so {2.9,
// 7.9} only loses its fractions and becomes {2, 7}. Without a receiver there is no view to measure
// against, and the position is the origin.
TEST(COSXMouseEvent, PositionIsTopLeftInTheReceivingViewAndButtonsAreTheGivenFlags)
{
    id view = objc_alloc(EventTestsView());
    id flipped = objc_alloc(EventTestsView());
    // The view's own address is just a handy non-null value; ViewIsFlipped never follows the
    // pointer.
    object_setInstanceVariable(flipped, "m_flipped", flipped);
    struct Case
    {
        id receiver;
        CGPoint location;
        Core::C2DPoint expected;
    } cases[] = {
        {view, {10, 0}, {10, 99}},   {view, {10, 99}, {10, 0}},    {view, {3.7, 99.6}, {3, 0}},
        {flipped, {10, 0}, {10, 0}}, {flipped, {2.9, 7.9}, {2, 7}}, {nullptr, {10, 10}, {0, 0}},
    };
    for (const Case& c : cases) {
        CNativeClickCounter clicks;
        NativeEventRecord record;
        NativeUITranslateXButton(1, kXControlMask, true, 0, c.location, clicks, record);
        CEventObject event(record);
        COSXNativeNSEvent native(c.receiver, sel_registerName("mouseDown:"), event.Get());
        // The flags stand for left, right and other. They decide the button state on their own:
        // the record describes a press of button 1 only, yet the other button is reported down as
        // well, because its flag is true.
        COSXMouseEvent mouse(native, true, false, true);
        EXPECT_EQ(mouse.GetPosition(), c.expected) << c.location.x << "," << c.location.y;
        EXPECT_TRUE(mouse.IsModifierDown(kModifierControl));
        EXPECT_TRUE(mouse.IsButtonDown(kButtonLeft));
        EXPECT_FALSE(mouse.IsButtonDown(kButtonRight));
        EXPECT_TRUE(mouse.IsButtonDown(kButtonOther));
        EXPECT_FALSE(mouse.IsButtonDown(3));
        EXPECT_TRUE(mouse.IsAnyButtonDown());
    }
    // Without an event object nothing is down and the position is the origin.
    COSXNativeNSEvent empty(view, sel_registerName("mouseDown:"), nullptr);
    // All three flags are true, so a false from IsAnyButtonDown can only come from the missing
    // event.
    COSXMouseEvent mouse(empty, true, true, true);
    EXPECT_EQ(mouse.GetPosition(), Core::C2DPoint(0, 0));
    EXPECT_FALSE(mouse.IsAnyButtonDown());
    EXPECT_FALSE(mouse.IsModifierDown(kModifierShift));
    objc_msgSend(view, sel_registerName("release"));
    objc_msgSend(flipped, sel_registerName("release"));
}

// A size event is made from a value alone. Its native event has no receiver, and as the first test
// shows, CallSuper does nothing then. An enable event instead refers to the very native event it
// was built from, compared here by address, so that one has to outlive it.
TEST(COSXNativeEvent, MadeEventsReportTheirValuesAndAreNeverPassedOn)
{
    COSXSizeEvent size(Core::C2DSize(50, 80));
    EXPECT_EQ(size.GetSize(), Core::C2DSize(50, 80));
    EXPECT_EQ(size.GetNativeEvent()->GetReceiver(), nullptr);
    id receiver = objc_alloc(PassOnSuperclass());
    COSXNativeBoolEvent enabled(receiver, sel_registerName("setEnabled:"), YES);
    COSXEnableEvent enable(enabled);
    EXPECT_TRUE(enable.IsEnabled());
    EXPECT_EQ(enable.GetNativeEvent(), &enabled);
    EXPECT_EQ(enabled.GetReceiver(), receiver);
    objc_msgSend(receiver, sel_registerName("release"));
}

namespace {

// What a widget view's method does: wrap the call, hand it to the owner found through the
// back-pointer, or pass it on to the native superclass when there is none.
struct CWheelOwner
{
    // Starts at a value that no case expects, so an owner that was never reached cannot pass for a
    // correct delta.
    int delta = 1000;
    int calls = 0;
};
int g_SuperclassWheels = 0;

void BaseScrollWheel(id, SEL, id)
{
    ++g_SuperclassWheels;
}

// The owner pointer decides between two exclusive paths: with an owner the superclass is not
// called, and without one no wheel event is made.
void OwnedScrollWheel(id self, SEL selector, id event)
{
    COSXNativeNSEvent native(self, selector, event);
    void* owner = nullptr;
    object_getInstanceVariable(self, "m_owner", &owner);
    if (owner == nullptr) {
        // The lookup has to start above the object's own class, or it would find this function
        // again and never end. That holds because the views are made directly from the class that
        // defines this method.
        native.CallSuper(class_getSuperclass(object_getClass(self)));
        return;
    }
    COSXMouseWheelEvent wheel(native);
    static_cast<CWheelOwner*>(owner)->delta = wheel.GetDelta();
    ++static_cast<CWheelOwner*>(owner)->calls;
}

// Two levels are needed to tell handling from passing on: the view's scrollWheel: overrides the
// one in the base, which only counts. The base is registered first because the view names it as
// its parent.
Class WheelViewClass()
{
    static Class cls = [] {
        BareAppKitClass("NSView");
        Class base = OSXAllocateClass("EventTestsWheelBase", "NSView");
        OSXAddObjectArgMethod(base, sel_registerName("scrollWheel:"), &BaseScrollWheel);
        OSXRegisterClass(base);
        Class view = OSXAllocateClass("EventTestsWheelView", "EventTestsWheelBase");
        class_addIvar(view, "m_owner", sizeof(void*), 3, "^v");
        OSXAddObjectArgMethod(view, sel_registerName("scrollWheel:"), &OwnedScrollWheel);
        OSXRegisterClass(view);
        return view;
    }();
    return cls;
}

} // namespace

TEST(COSXMouseWheelEvent, InjectedWheelEventsReachTheViewsOwnerAsWholeSteps)
{
    id view = objc_alloc(WheelViewClass());
    CWheelOwner owner;
    // The view keeps a bare pointer to a local, so owner has to stay alive for as long as events
    // are sent to the view with this pointer set.
    object_setInstanceVariable(view, "m_owner", &owner);
    struct Case
    {
        double deltaY;
        int expected;
    } cases[] = {{0.1, 1}, {-0.1, -1}, {0, 0}};
    for (const Case& c : cases) {
        NativeEventRecord record;
        record.type = NSEventTypeScrollWheel;
        record.deltaY = c.deltaY;
        record.hasPreciseScrollingDeltas = true;
        const std::int64_t live = NativeUILiveObjectCount();
        // Dispatching picks the method from the record's type, here scrollWheel:, and returns
        // whether the view could take it. The values 1, -1 and 0 differ from case to case, so a
        // delta left over from the previous one would be noticed.
        ASSERT_TRUE(NativeUIDispatchEvent(view, record));
        EXPECT_EQ(owner.delta, c.expected) << c.deltaY;
        EXPECT_EQ(NativeUILiveObjectCount(), live) << "the injected event lives for the call only";
    }
    EXPECT_EQ(owner.calls, 3);

    // Without an owner the call goes on to the native superclass.
    g_SuperclassWheels = 0;
    object_setInstanceVariable(view, "m_owner", nullptr);
    NativeEventRecord record;
    record.type = NSEventTypeScrollWheel;
    record.deltaY = 1;
    ASSERT_TRUE(NativeUIDispatchEvent(view, record));
    EXPECT_EQ(g_SuperclassWheels, 1);
    // Only the type changes, so the refusal comes from the missing key method and not from the
    // other values in the record. A null view is refused in the same way.
    record.type = NSEventTypeKeyDown;
    EXPECT_FALSE(NativeUIDispatchEvent(view, record)) << "the view has no key method";
    EXPECT_FALSE(NativeUIDispatchEvent(nullptr, record));
    objc_msgSend(view, sel_registerName("release"));
}
