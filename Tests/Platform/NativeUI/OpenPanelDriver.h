#pragma once
// Drives a shown open panel as a person would: XTest clicks and keys on a connection of
// the test's own, the layer's loop run until the panel has taken them.
#include <functional>
#include <string>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

namespace Corvel::Test {

class COpenPanelDriver
{
public:
    COpenPanelDriver(Display* input, NativeUI::id panel) : m_Input(input), m_Panel(panel) {}

    unsigned long Window() const { return NativeUI::NativeUIWindowXID(m_Panel); }
    // Until the panel is on screen with its background drawn.
    bool WaitShown()
    {
        return PumpLayerUntil([this] {
            return ProbeWindowPixel(m_Input, Window(), 2, 2) == static_cast<long>(NativeUI::kNativeUIWindowBackground);
        });
    }
    bool Click(const CGRect& r, int clicks = 1)
    {
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(m_Input, Window(), DefaultRootWindow(m_Input),
                              static_cast<int>(r.origin.x + r.size.width / 2),
                              static_cast<int>(r.origin.y + r.size.height / 2), &x, &y, &child);
        if (!MovePointer(m_Input, x, y))
            return false;
        for (int i = 0; i < clicks; ++i)
            if (!ClickButton(m_Input, 1))
                return false;
        DrainLayer();
        return true;
    }
    bool ClickPart(NativeUI::ENativeUIOpenPanelPart part, int clicks = 1)
    {
        return Click(NativeUI::NativeUIOpenPanelPartRect(m_Panel, part), clicks);
    }
    bool ClickRow(std::size_t row, int clicks = 1) { return Click(NativeUI::NativeUIOpenPanelRowRect(m_Panel, row), clicks); }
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

private:
    Display* m_Input;
    NativeUI::id m_Panel;
};

using OpenPanelSteps = std::function<void(NativeUI::id panel, COpenPanelDriver& driver)>;

// Runs `show` (which runs a panel modally) with the steps done once the panel is up; a
// panel that the steps left up is cancelled, so that a failed step cannot hang the test.
template <class Show>
auto WithOpenPanelSteps(Display* input, OpenPanelSteps steps, Show show)
{
    struct SContext
    {
        Display* input;
        OpenPanelSteps steps;
    } context{input, std::move(steps)};
    NativeUI::NativeUISetOpenPanelShownHook(
        [](NativeUI::id panel, void* data) {
            auto* self = static_cast<SContext*>(data);
            COpenPanelDriver driver(self->input, panel);
            if (driver.WaitShown())
                self->steps(panel, driver);
            else
                ADD_FAILURE() << "the panel was not shown";
            NativeUI::objc_msgSend<void, NativeUI::id>(panel, NativeUI::sel_registerName("cancel:"), nullptr);
        },
        &context);
    auto result = show();
    NativeUI::NativeUISetOpenPanelShownHook(nullptr, nullptr);
    return result;
}

} // namespace Corvel::Test
