#pragma once
// X's key and button data (keysyms, state bits, button numbers, server times) as event
// records: the characters and flags the platform's events carry, wheel steps from the
// wheel buttons, click counts. Needs no connection; the X side passes what its events hold.
#include <cstdint>

#include "Platform/NativeUI/NativeEvent.h"

namespace NativeUI {

// The X protocol's state bits.
enum : unsigned {
    kXShiftMask = 1u << 0,
    kXLockMask = 1u << 1,
    kXControlMask = 1u << 2,
    kXMod1Mask = 1u << 3, // Alt
    kXMod4Mask = 1u << 6, // Super
    kXButton1Mask = 1u << 8,
    kXButton2Mask = 1u << 9,
    kXButton3Mask = 1u << 10,
};

// Shift, Control, Option (Alt), Command (Super) and Caps Lock of a state.
unsigned long NativeUIModifierFlagsOfXState(unsigned state);

// A key press or release. `state` is the X state before the event, as X reports it.
// Modifier keys give a flags-changed record with the flags after the event; other keys a
// key-down or key-up whose characters are the keysym's (function keys as the platform's
// private-use characters with the function flag, else UTF-8 from libxkbcommon).
NativeEventRecord NativeUITranslateXKey(std::uint32_t keysym, unsigned state, bool press, unsigned keycode,
                                        unsigned long timeMs, CGPoint location);

// Counts presses of one button within 500 ms of the previous one and within 4 points of it
// as one multiple click: quick clicks on two controls are two single clicks. A release
// carries the count of its own button's press, also when another button was pressed in
// between.
class CNativeClickCounter
{
public:
    static constexpr unsigned long kIntervalMs = 500;
    static constexpr double kDistance = 4;
    long Press(unsigned button, unsigned long timeMs, CGPoint location);
    long Release(unsigned button) const;

private:
    static constexpr unsigned kKeptButtons = 16;
    unsigned m_Button = 0;
    unsigned long m_Time = 0;
    CGPoint m_Location{};
    long m_Count = 0;
    long m_PressCounts[kKeptButtons] = {};
};

// A button press or release. Buttons 4 and 5 are the wheel (one step up or down), 6 and 7
// and Shift with 4 or 5 scroll sideways; the wheel gives records for presses only (false
// for its releases). Buttons 1, 3 and 2 are the left, right and other button.
bool NativeUITranslateXButton(unsigned button, unsigned state, bool press, unsigned long timeMs, CGPoint location,
                              CNativeClickCounter& clicks, NativeEventRecord& record);

// The platform's button numbers (left 0, right 1, other 2) of the buttons an X state holds,
// as bits (1 << number). X's state does not hold the side buttons.
unsigned long NativeUIHeldButtonsOfXState(unsigned state);

// Pointer motion: dragged with the left, right or other button held, else moved.
NativeEventRecord NativeUITranslateXMotion(unsigned state, unsigned long timeMs, CGPoint location);

} // namespace NativeUI
