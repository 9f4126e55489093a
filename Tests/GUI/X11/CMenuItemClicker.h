#pragma once
// Clicks one item of each menu that opens, through XTest at the item's row on the screen.
#include <X11/Xlib.h>

#include "Platform/NativeUI/NativeMenu.h"
#include "X11/MenuClicks.h"

namespace Corvel::Test {

class CMenuItemClicker : public NativeUI::INativeMenuTrackingHook
{
public:
    CMenuItemClicker(Display* input, long index) : m_Input(input), m_Index(index) {}
    void MenuOpened(NativeUI::id menu, unsigned long) override
    {
        ++opened;
        ClickMenuItem(m_Input, menu, m_Index);
    }
    int opened = 0;

private:
    Display* m_Input;
    long m_Index;
};

} // namespace Corvel::Test
