#pragma once
// Drives one of the layer's shown panels as a person would: XTest clicks, drags and keys on a
// connection of the test's own, the layer's loop run until the panel has taken them; and the
// pictures tests keep of panels.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>

#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

namespace Corvel::Test {

// Where tests keep the pictures they make, to be looked at.
inline std::string PanelPictureFolder()
{
    const char* folder = std::getenv("CORVEL_TEST_TMP");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// Dark pixels inside a rectangle of a picture, its border left out.
inline int CountPanelInk(cairo_surface_t* picture, const CGRect& r)
{
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    int ink = 0;
    for (int y = static_cast<int>(r.origin.y) + 3; data != nullptr && y < static_cast<int>(r.origin.y + r.size.height) - 3; ++y)
        for (int x = static_cast<int>(r.origin.x) + 3; x < static_cast<int>(r.origin.x + r.size.width) - 3; ++x) {
            const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            if (((pixel >> 8) & 0xFF) < 0x80)
                ++ink;
        }
    return ink;
}

class CPanelDriver
{
public:
    CPanelDriver(Display* input, NativeUI::id panel) : m_Input(input), m_Panel(panel) {}

    unsigned long Window() const { return NativeUI::NativeUIWindowXID(m_Panel); }
    // Until the panel is on screen with its background drawn.
    bool WaitShown()
    {
        return PumpLayerUntil([this] {
            return ProbeWindowPixel(m_Input, Window(), 2, 2) == static_cast<long>(NativeUI::kNativeUIWindowBackground);
        });
    }
    // The pointer to a point of the panel.
    bool MoveTo(const CGPoint& point)
    {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(m_Input, Window(), DefaultRootWindow(m_Input), static_cast<int>(point.x),
                              static_cast<int>(point.y), &x, &y, &child);
        return MovePointer(m_Input, x, y);
    }
    bool Click(const CGRect& r, int clicks = 1)
    {
        if (!MoveTo(CGPoint{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}))
            return false;
        if (!ClickButtonTimes(m_Input, 1, clicks))
            return false;
        DrainLayer();
        return true;
    }
    bool Type(unsigned long keysym)
    {
        const bool typed = TypeKey(m_Input, keysym);
        DrainLayer();
        return typed;
    }
    // Letters (capitals with Shift), digits, ".", "/", "-" and spaces.
    bool Type(const std::string& text)
    {
        for (const char c : text) {
            const bool capital = c >= 'A' && c <= 'Z';
            const unsigned long keysym = capital               ? XK_a + (c - 'A')
                                         : c >= 'a' && c <= 'z' ? XK_a + (c - 'a')
                                         : c >= '0' && c <= '9' ? XK_0 + (c - '0')
                                         : c == '.'             ? XK_period
                                         : c == '/'             ? XK_slash
                                         : c == '-'             ? XK_minus
                                                                : XK_space;
            if ((capital && !PressKey(m_Input, XK_Shift_L, true)) || !TypeKey(m_Input, keysym) ||
                (capital && !PressKey(m_Input, XK_Shift_L, false)))
                return false;
        }
        DrainLayer();
        return true;
    }
    long Probe(const CGRect& r, double dx, double dy) const
    {
        return ProbeWindowPixel(m_Input, Window(), static_cast<int>(r.origin.x + dx), static_cast<int>(r.origin.y + dy));
    }

protected:
    Display* m_Input;
    NativeUI::id m_Panel;
};

} // namespace Corvel::Test
