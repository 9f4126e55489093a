#pragma once
// Drives a shown open or save panel: its parts and rows, and steps run in its modal session.
#include <functional>

#include <gtest/gtest.h>

#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Tests/Platform/NativeUI/PanelDriver.h"

namespace Corvel::Test {

class COpenPanelDriver : public CPanelDriver
{
public:
    using CPanelDriver::CPanelDriver;

    bool ClickPart(NativeUI::ENativeUIOpenPanelPart part, int clicks = 1)
    {
        return Click(NativeUI::NativeUIOpenPanelPartRect(m_Panel, part), clicks);
    }
    bool ClickRow(std::size_t row, int clicks = 1) { return Click(NativeUI::NativeUIOpenPanelRowRect(m_Panel, row), clicks); }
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
