/*
 * Turns the raw fields of X key, button and motion events into NativeEventRecord values, without
 * talking to an X server. The three translators fill in time, position and modifier flags the same
 * way, then pick the event type and the details that go with it. Keys pass through lookup helpers
 * whose "no match" results choose the next step. Everything here is stateless except the click
 * counter, which the caller owns and passes to the button translator, so button events must arrive
 * in the order they happened.
 */
#include "Platform/NativeUI/XEventTranslation.h"

#include <cmath>

#include <xkbcommon/xkbcommon.h>

#include "Platform/NativeUI/FunctionKeyCharacters.h"

namespace NativeUI {

namespace {
// Returns 0 for a keysym that is no function key, which the caller takes as "try the next lookup".
// Keypad navigation keys share the character of their main-block twins; only the numeric-pad flag
// added later tells them apart.
std::uint32_t FunctionCharacter(std::uint32_t keysym)
{
    // The F keysyms are consecutive, so the offset carries over: F5 gives kF1 + 4. This needs the
    // kF constants to be consecutive too.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F35)
        return kF1 + (keysym - XKB_KEY_F1);
    switch (keysym) {
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
        return kUpArrow;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
        return kDownArrow;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
        return kLeftArrow;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
        return kRightArrow;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
        return kInsert;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
        return kDelete;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
        return kHome;
    case XKB_KEY_Begin:
    case XKB_KEY_KP_Begin:
        return kBegin;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
        return kEnd;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
        return kPageUp;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
        return kPageDown;
    case XKB_KEY_Print:
        return kPrintScreen;
    case XKB_KEY_Scroll_Lock:
        return kScrollLock;
    case XKB_KEY_Pause:
        return kPause;
    case XKB_KEY_Sys_Req:
        return kSysReq;
    case XKB_KEY_Break:
        return kBreak;
    case XKB_KEY_Menu:
        return kMenu;
    case XKB_KEY_Clear:
        return kClearLine;
    case XKB_KEY_Select:
        return kSelect;
    case XKB_KEY_Execute:
        return kExecute;
    case XKB_KEY_Undo:
        return kUndo;
    case XKB_KEY_Redo:
        return kRedo;
    case XKB_KEY_Find:
        return kFind;
    case XKB_KEY_Help:
        return kHelp;
    case XKB_KEY_Mode_switch:
        return kModeSwitch;
    default:
        return 0;
    }
}

// Control characters the platform's key events carry for these keys.
int ControlCharacter(std::uint32_t keysym)
{
    // Backspace gives 127 here, while the Delete key has already been taken as a function
    // character. The keypad's Enter differs from Return, 3 against 13. No match is -1 rather than
    // 0, since the caller accepts any value from 0 up.
    switch (keysym) {
    case XKB_KEY_BackSpace:
        return 127;
    case XKB_KEY_Return:
        return 13;
    case XKB_KEY_KP_Enter:
        return 3;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
    case XKB_KEY_KP_Tab:
        return 9;
    case XKB_KEY_Escape:
        return 27;
    default:
        return -1;
    }
}

// A result other than 0 also marks the key as a modifier, which makes its event a flags change
// instead of a key-down or key-up. Left and right keys give the same flag.
unsigned long ModifierFlagOfKey(std::uint32_t keysym)
{
    switch (keysym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
        return NSEventModifierFlagShift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
        return NSEventModifierFlagControl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
        return NSEventModifierFlagOption;
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
        return NSEventModifierFlagCommand;
    case XKB_KEY_Caps_Lock:
        return NSEventModifierFlagCapsLock;
    default:
        return 0;
    }
}

// Appends one code point as one to four bytes: the lead byte holds the length mark and the top
// bits, each later byte six more bits. For example 0x20AC becomes E2 82 AC. The code is not
// checked for being a valid code point.
void AppendUTF8(std::string& text, std::uint32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The keypad keysyms form one block, so a range test covers digits, operators, Enter and the
// navigation keys alike. Num_Lock lies just below the block and F1 just above it.
bool IsKeypad(std::uint32_t keysym)
{
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}
} // namespace

// Bits without a counterpart, such as the held mouse buttons, are dropped. A state of 0x41 (Shift
// and Mod4) gives Shift and Command.
unsigned long NativeUIModifierFlagsOfXState(unsigned state)
{
    unsigned long flags = 0;
    if (state & kXShiftMask)
        flags |= NSEventModifierFlagShift;
    if (state & kXLockMask)
        flags |= NSEventModifierFlagCapsLock;
    if (state & kXControlMask)
        flags |= NSEventModifierFlagControl;
    if (state & kXMod1Mask)
        flags |= NSEventModifierFlagOption;
    if (state & kXMod4Mask)
        flags |= NSEventModifierFlagCommand;
    return flags;
}

NativeEventRecord NativeUITranslateXKey(std::uint32_t keysym, unsigned state, bool press, unsigned keycode,
                                        unsigned long timeMs, CGPoint location)
{
    NativeEventRecord record;
    record.timestamp = static_cast<double>(timeMs) / 1000.0;
    record.locationInWindow = location;
    record.keyCode = static_cast<unsigned short>(keycode);
    record.modifierFlags = NativeUIModifierFlagsOfXState(state);

    if (const unsigned long modifier = ModifierFlagOfKey(keysym)) {
        record.type = NSEventTypeFlagsChanged;
        // X reports the state before the event; the platform reports it after.
        if (modifier == NSEventModifierFlagCapsLock)
            record.modifierFlags = press ? record.modifierFlags ^ modifier : record.modifierFlags;
        else if (press)
            record.modifierFlags |= modifier;
        else
            record.modifierFlags &= ~modifier;
        return record;
    }

    record.type = press ? NSEventTypeKeyDown : NSEventTypeKeyUp;
    std::string text;
    // The order matters: libxkbcommon has its own text for some of these keys, such as 127 for
    // Delete and 13 for the keypad's Enter, so the two tables must be asked first.
    if (const std::uint32_t function = FunctionCharacter(keysym)) {
        AppendUTF8(text, function);
        record.modifierFlags |= NSEventModifierFlagFunction;
    } else if (const int control = ControlCharacter(keysym); control >= 0) {
        text += static_cast<char>(control);
    } else {
        char buffer[8] = {};
        // The result counts the terminating zero; 0 means the keysym has no character and a
        // negative value that the buffer is too small. In both cases the text stays empty.
        if (xkb_keysym_to_utf8(keysym, buffer, sizeof(buffer)) > 0)
            text = buffer;
    }
    if (IsKeypad(keysym))
        record.modifierFlags |= NSEventModifierFlagNumericPad;
    record.characters = text;
    record.charactersIgnoringModifiers = text;
    return record;
}

long CNativeClickCounter::Press(unsigned button, unsigned long timeMs, CGPoint location)
{
    // The distance is checked per axis and against the previous press, not the first of the
    // series. Presses at x = 0, 3 and 6 in quick succession therefore count 1, 2, 3.
    const bool near =
        std::fabs(location.x - m_Location.x) <= kDistance && std::fabs(location.y - m_Location.y) <= kDistance;
    // The count check keeps the very first press from matching the initial field values. The
    // subtraction is unsigned, so a time before the last press becomes a huge gap and starts a new
    // count.
    if (m_Count > 0 && button == m_Button && timeMs - m_Time <= kIntervalMs && near)
        ++m_Count;
    else
        m_Count = 1;
    m_Button = button;
    m_Time = timeMs;
    m_Location = location;
    // Kept per button because m_Count follows only the latest press.
    if (button < kKeptButtons)
        m_PressCounts[button] = m_Count;
    return m_Count;
}

// After a double click held on button 1 and a press of button 3, releasing button 1 still gives 2,
// though m_Count is 1. Buttons from kKeptButtons up fall back to the latest press's count.
long CNativeClickCounter::Release(unsigned button) const
{
    return button < kKeptButtons ? m_PressCounts[button] : m_Count;
}

bool NativeUITranslateXButton(unsigned button, unsigned state, bool press, unsigned long timeMs, CGPoint location,
                              CNativeClickCounter& clicks, NativeEventRecord& record)
{
    record = NativeEventRecord{};
    record.timestamp = static_cast<double>(timeMs) / 1000.0;
    record.locationInWindow = location;
    record.modifierFlags = NativeUIModifierFlagsOfXState(state);

    // Wheel steps return before the click counter is reached, so scrolling between two clicks does
    // not break a double click.
    if (button >= 4 && button <= 7) {
        if (!press)
            return false;
        record.type = NSEventTypeScrollWheel;
        // Positive steps scroll up or left, as the platform's line-scrolling wheels.
        const double step = (button == 4 || button == 6) ? 1.0 : -1.0;
        if (button >= 6 || (state & kXShiftMask) != 0)
            record.deltaX = step;
        else
            record.deltaY = step;
        return true;
    }

    switch (button) {
    case 1:
        record.type = press ? NSEventTypeLeftMouseDown : NSEventTypeLeftMouseUp;
        record.buttonNumber = 0;
        break;
    case 3:
        record.type = press ? NSEventTypeRightMouseDown : NSEventTypeRightMouseUp;
        record.buttonNumber = 1;
        break;
    default:
        // Buttons 8 and 9 become 3 and 4, as X uses 4 to 7 for the wheel.
        record.type = press ? NSEventTypeOtherMouseDown : NSEventTypeOtherMouseUp;
        // Middle is the platform's button 2; the side buttons follow it.
        record.buttonNumber = button == 2 ? 2 : static_cast<long>(button) - 5;
        break;
    }
    // Press changes the counter, so it must run exactly once for each press.
    record.clickCount = press ? clicks.Press(button, timeMs, location) : clicks.Release(button);
    return true;
}

// X numbers the middle button 2 and the right 3, so the bits cannot simply be shifted down: left
// and middle held (0x300) give 5, bits 0 and 2.
unsigned long NativeUIHeldButtonsOfXState(unsigned state)
{
    unsigned long held = 0;
    if (state & kXButton1Mask)
        held |= 1ul << 0;
    if (state & kXButton3Mask)
        held |= 1ul << 1;
    if (state & kXButton2Mask)
        held |= 1ul << 2;
    return held;
}

NativeEventRecord NativeUITranslateXMotion(unsigned state, unsigned long timeMs, CGPoint location)
{
    NativeEventRecord record;
    record.timestamp = static_cast<double>(timeMs) / 1000.0;
    record.locationInWindow = location;
    record.modifierFlags = NativeUIModifierFlagsOfXState(state);
    // With several buttons held the first match wins: left before right before middle.
    if (state & kXButton1Mask)
        record.type = NSEventTypeLeftMouseDragged;
    else if (state & kXButton3Mask)
        record.type = NSEventTypeRightMouseDragged;
    else if (state & kXButton2Mask)
        record.type = NSEventTypeOtherMouseDragged;
    else
        record.type = NSEventTypeMouseMoved;
    return record;
}

} // namespace NativeUI
