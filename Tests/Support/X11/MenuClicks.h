#pragma once
// Clicks on the rows of a menu that the layer is tracking, through XTest, and what a picture
// of its window holds in a row.
#include <X11/Xlib.h>
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "Platform/NativeUI/NativeMenu.h"
#include "Tests/GUI/TestPictures.h"
#include "X11/XTestInput.h"

namespace Corvel::Test {

// The centre of the item's row on the root window; false when the menu is not open.
inline bool RootPointOfMenuItem(Display* input, NativeUI::id menu, long index, int& x, int& y)
{
    CGRect row{};
    if (!NativeUI::NativeUIMenuItemRect(menu, index, row))
        return false;
    Window child = 0;
    return XTranslateCoordinates(input, NativeUI::NativeUIMenuWindow(menu), DefaultRootWindow(input),
                                 static_cast<int>(row.size.width / 2), static_cast<int>(row.origin.y + row.size.height / 2),
                                 &x, &y, &child) != 0;
}

inline bool ClickMenuItem(Display* input, NativeUI::id menu, long index)
{
    int x = 0;
    int y = 0;
    return RootPointOfMenuItem(input, menu, index, x, y) && MovePointer(input, x, y) && ClickButton(input, 1);
}

// Answers every menu that tracking opens, while it lives, and counts them.
class CMenuOpened : public NativeUI::INativeMenuTrackingHook
{
public:
    explicit CMenuOpened(std::function<void(NativeUI::id, unsigned long)> answer) : m_Answer(std::move(answer))
    {
        NativeUI::NativeUISetMenuTrackingHook(this);
    }
    ~CMenuOpened() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    CMenuOpened(const CMenuOpened&) = delete;
    CMenuOpened& operator=(const CMenuOpened&) = delete;
    void MenuOpened(NativeUI::id menu, unsigned long window) override
    {
        ++opened;
        m_Answer(menu, window);
    }
    int opened = 0;

private:
    std::function<void(NativeUI::id, unsigned long)> m_Answer;
};

// Pixels darker than mid-grey, and pixels other than the menu's background (0xECECEC).
struct CMenuRowInk
{
    int dark = 0;
    int marked = 0;
};

// Between the columns left and right, inside the row less `inset` rows at top and bottom.
inline CMenuRowInk CountMenuRowInk(cairo_surface_t* picture, const CGRect& row, int left, int right, int inset)
{
    CMenuRowInk ink;
    for (int y = static_cast<int>(row.origin.y) + inset; y < static_cast<int>(row.origin.y + row.size.height) - inset; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t pixel = PixelAt(picture, x, y);
            ink.dark += ((pixel >> 8) & 0xFF) < 0x80 ? 1 : 0;
            ink.marked += pixel != 0xECECEC ? 1 : 0;
        }
    return ink;
}

} // namespace Corvel::Test
