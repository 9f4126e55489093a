#pragma once

#include <cstdint>

namespace NativeUI {

// The platform's private-use characters of function keys, as key events carry them.
enum : std::uint32_t {
    kUpArrow = 0xF700,
    kDownArrow = 0xF701,
    kLeftArrow = 0xF702,
    kRightArrow = 0xF703,
    kF1 = 0xF704,
    kInsert = 0xF727,
    kDelete = 0xF728,
    kHome = 0xF729,
    kBegin = 0xF72A,
    kEnd = 0xF72B,
    kPageUp = 0xF72C,
    kPageDown = 0xF72D,
    kPrintScreen = 0xF72E,
    kScrollLock = 0xF72F,
    kPause = 0xF730,
    kSysReq = 0xF731,
    kBreak = 0xF732,
    kMenu = 0xF735,
    kClearLine = 0xF739,
    kSelect = 0xF741,
    kExecute = 0xF742,
    kUndo = 0xF743,
    kRedo = 0xF744,
    kFind = 0xF745,
    kHelp = 0xF746,
    kModeSwitch = 0xF747,
};

// True for the characters the platform keeps for function keys: they type nothing.
constexpr bool IsFunctionKeyCharacter(std::uint32_t c) { return c >= 0xF700 && c <= 0xF8FF; }

} // namespace NativeUI
