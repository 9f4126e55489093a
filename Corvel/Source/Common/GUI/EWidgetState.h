#pragma once

namespace Corvel::GUI {

// What a widget's state images are chosen by; the mouse over a widget wins over its focus.
enum EWidgetState : int
{
    kWidgetStateDisabled = 0,
    kWidgetStateNormal = 1,
    kWidgetStateFocused = 2,
    kWidgetStateMouseOver = 3
};

} // namespace Corvel::GUI
