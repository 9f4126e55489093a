#pragma once
// Drives a colour panel in its modal session: drags on its sliders, and steps run in the
// session.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeColorPanel.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Tests/Platform/NativeUI/PanelDriver.h"

namespace Corvel::Test {

class CColorPanelDriver : public CPanelDriver
{
public:
    using CPanelDriver::CPanelDriver;

    // The point of a slider's track that stands for a byte value.
    CGPoint SliderPoint(NativeUI::ENativeUIColorPanelPart slider, int value) const
    {
        const CGRect track = NativeUI::NativeUIColorPanelPartRect(m_Panel, slider);
        return CGPoint{std::round(track.origin.x + track.size.width * value / 255.0),
                       track.origin.y + track.size.height / 2};
    }
    // Presses at `from`, moves in steps to `to` (the loop runs after each) and lets go there.
    bool Drag(NativeUI::ENativeUIColorPanelPart slider, int from, int to, int steps,
              const std::function<void()>& whileHeld = nullptr)
    {
        if (!MoveTo(SliderPoint(slider, from)) || !PressButton(m_Input, 1, true))
            return false;
        DrainLayer();
        for (int step = 1; step <= steps; ++step) {
            if (!MoveTo(SliderPoint(slider, from + (to - from) * step / steps)))
                return false;
            DrainLayer();
        }
        if (whileHeld)
            whileHeld();
        const bool released = PressButton(m_Input, 1, false);
        DrainLayer();
        return released;
    }
};

using ColorPanelSteps = std::function<void(NativeUI::id panel, CColorPanelDriver& driver)>;

// Runs `show` (which runs a colour panel modally) with the steps done once the panel is up; a
// panel the steps left up is closed, so that a failed step cannot hang the test.
template <class Show>
auto WithColorPanelSteps(Display* input, ColorPanelSteps steps, Show show)
{
    class CSteps final : public Platform::IRunLoopRequest
    {
    public:
        CSteps(Display* input, ColorPanelSteps steps, bool queuedBeforeTheSession)
            : m_Input(input), m_Steps(std::move(steps)), m_Early(queuedBeforeTheSession)
        {
        }
        void Perform() override
        {
            // Queued before the panel was made, the steps go behind its first display pass.
            if (m_Early) {
                Platform::CThreadRunLoop::GetMain().Perform(new CSteps(m_Input, std::move(m_Steps), false),
                                                             Platform::kRunLoopModalPanelMode);
                return;
            }
            NativeUI::id panel = NativeUI::NativeUIModalWindow();
            ASSERT_NE(panel, nullptr);
            CColorPanelDriver driver(m_Input, panel);
            if (driver.WaitShown())
                m_Steps(panel, driver);
            else
                ADD_FAILURE() << "the colour panel was not shown";
            if (NativeUI::NativeUIModalWindow() == panel)
                NativeUI::objc_msgSend<void, NativeUI::id>(panel, NativeUI::sel_registerName("performClose:"), nullptr);
        }

    private:
        Display* m_Input;
        ColorPanelSteps m_Steps;
        bool m_Early;
    };
    Platform::CThreadRunLoop::GetMain().Perform(new CSteps(input, std::move(steps), true),
                                                 Platform::kRunLoopModalPanelMode);
    return show();
}

} // namespace Corvel::Test
