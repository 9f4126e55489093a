#pragma once

namespace Corvel::GUI {

// What a key event stands for; a character key carries its character separately.
enum EKeyCode : int {
    kKeyCharacter = 0,
    kKeyReturn = 1,
    kKeySpace = 2,
    kKeyTab = 3,
    kKeyEscape = 4,
    kKeyShift = 5,
    kKeyOption = 6,
    kKeyCommand = 7,
    kKeyControl = 8,
    kKeyUp = 9,
    kKeyDown = 10,
    kKeyLeft = 11,
    kKeyRight = 12,
    kKeyPageUp = 13,
    kKeyPageDown = 14,
    kKeyInsert = 15,
    kKeyDelete = 16,
    kKeyBackspace = 17,
    kKeyF1 = 18,
    kKeyF20 = 37,
    kKeyUnknown = 38,
};

// Modifier indices of every modifier query, and button indices of mouse events.
enum EModifier : int { kModifierOption = 0, kModifierShift = 1, kModifierCommand = 2, kModifierControl = 3 };
enum EMouseButton : int { kButtonLeft = 0, kButtonRight = 1, kButtonOther = 2 };

} // namespace Corvel::GUI
