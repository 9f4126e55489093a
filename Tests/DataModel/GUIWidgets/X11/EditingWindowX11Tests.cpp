/*
 * Drives an image knob, a skin slider and an image button in a real X11 window with synthetic
 * pointer input, then checks the parameters behind them, their gesture counts and the drawn
 * pixels. SetUp dresses the widgets, hangs them on a light root and lets the adapter place that
 * root in the window before it is shown; TearDown undoes this in turn. The tests give content
 * coordinates, pump the layer so that queued events reach the widgets, and then read values or a
 * saved PNG. The knob's timers are manual, so a test decides when a wheel gesture ends.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DataModel/CAction.h"
#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "DataModel/GUIWidgets/CSkinLinearParamSlider.h"
#include "GUI/CLightWidgetAdapter.h"
#include "Tests/DataModel/GUIWidgets/BarStrip.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/SolidPictures.h"
#include "Tests/DataModel/GUIWidgets/X11/LeakSuppressions.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CControlWindowTest.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/System/CManualTimerProvider.h"

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DSize;
using DataModel::GUIWidgets::CGUIImageActionButton;
using DataModel::GUIWidgets::CGUIImageParamKnob;
using DataModel::GUIWidgets::CSkinLinearParamSlider;
namespace CT = Corvel::Test;
namespace PW = DataModel::GUIWidgets::PushableWidget;

namespace
{

// Where the widgets sit in the window's content; the knob is 64 × 20.
constexpr int kKnobX = 20, kKnobY = 20, kKnobWidth = 64, kKnobHeight = 20;
// The areas do not overlap: the knob ends at x 84, the 120-pixel track picture spans 110 to 230
// and the 20-pixel button 260 to 280, all inside the 320 × 60 root.
constexpr int kSliderX = 110, kSliderY = 20, kButtonX = 260, kButtonY = 20;
// Frames run from 0 to 63, so a value v shows the frame nearest v × 63.
constexpr int kFrames = 64;

// A shown window of an editor: a continuous knob over a strip of 64 bars (frame k a bar k
// pixels long) at 0.2, a horizontal skin slider and an image action button, each on its
// own counted parameter or action, reached through XTest.
class CEditingWindowX11 : public CT::CControlWindowTest
{
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        // A skip or fatal failure in the base returns from the base's SetUp alone, so it has to be
        // checked here before the window is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        knob.GetKnobGraphics().SetImagesCount(kFrames);
        knob.GetControl().SetStepsCount(-1);
        // All five states get the same strip, so the bar's length depends on the value and not on
        // whether the knob is hovered or pressed.
        for (int state = 0; state < 5; ++state)
            knob.GetKnobGraphics().SetImage(state, CT::MakeBarStrip(kFrames, kKnobWidth, kKnobHeight), nullptr);
        knob.GetKnobGraphics().UpdateSize();
        knob.SetPosition(C2DPoint(kKnobX, kKnobY));

        slider.GetControl().SetStepsCount(-1);
        auto& g = slider.GetSliderGraphics();
        for (int state = GUI::kWidgetStateDisabled; state <= GUI::kWidgetStateMouseOver; ++state)
        {
            g.GetTrack().GetEmptyCatalog().SetImage(state, CT::SolidPicture(120, 20, 0xFF0000FF), nullptr);
            g.GetTrack().GetFilledCatalog().SetImage(state, CT::SolidPicture(120, 20, 0xFFFF0000), nullptr);
            g.GetThumb().GetCatalog().SetImage(state, CT::SolidPicture(21, 20, 0xFF00FF00), nullptr);
        }
        // The margins match the thumb's centre: column 10 is the middle of its 21 columns, 0 to
        // 20.
        g.GetTrack().SetStartMargin(10);
        g.GetTrack().SetEndMargin(10);
        g.SetThumbCenter(10, -1);
        g.GetTrack().FitToImages();
        g.GetThumb().FitToImages();
        // Read after track and thumb have been fitted to their pictures, as the slider takes its
        // whole size from them.
        slider.SetSize(g.GetNaturalSize());
        slider.SetPosition(C2DPoint(kSliderX, kSliderY));

        button.GetButtonGraphics().SetStateImage(PW::kStateNormal, CT::MakeBarStrip(1, 20, 20), nullptr);
        button.GetButtonGraphics().SetStateImage(PW::kStatePushed, CT::MakeBarStrip(1, 20, 20), nullptr);
        button.GetButtonGraphics().FitToImages();
        button.SetPosition(C2DPoint(kButtonX, kButtonY));

        root.AddChild(&knob, 0, nullptr);
        root.AddChild(&slider, 0, nullptr);
        root.AddChild(&button, 0, nullptr);
        ASSERT_TRUE(host.CreateInWidget(&m_Content));
        Show();
    }
    void TearDown() override
    {
        // The children are members of the fixture, so they are detached first; the native object
        // then goes while the base's window, which holds it, still exists.
        root.RemoveAllChildren();
        host.DestroyNativeObject();
        CControlWindowTest::TearDown();
    }

    // Waits the given time while the window's events and timers run.
    static void Wait(int ms)
    {
        // The condition turns true once the deadline has passed, and until then the pump keeps
        // handling events; a plain sleep would leave them queued.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        CT::PumpLayerUntil([&] { return std::chrono::steady_clock::now() > until; });
    }
    bool MoveTo(int x, int y) { return CT::MovePointer(m_Input, kLeft + x, kTop + y); }

    // The length of the white bar on the knob's middle row of a saved picture of the window,
    // or -1 when the picture cannot be read.
    int BarLengthInPicture(const char* name)
    {
        // The path built below has to match the place where SavePicture writes: the folder in
        // CORVEL_TEST_TMP, or /tmp when it is unset.
        SavePicture(name);
        const char* folder = std::getenv("CORVEL_TEST_TMP");
        const std::string path = std::string(folder != nullptr ? folder : "/tmp") + "/" + name + ".png";
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        int length = -1;
        // On failure cairo returns an error surface rather than null, so the status tells whether
        // the file was read, and destroying the surface is right in both cases.
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS)
        {
            length = 0;
            // Counts white pixels from the knob's left edge, ignoring alpha. As frame k holds a
            // bar k pixels long, the count is the number of the frame shown.
            while (length < kKnobWidth &&
                   (CT::PixelAt(picture, kKnobX + length, kKnobY + kKnobHeight / 2) & 0xFFFFFF) == 0xFFFFFF)
                ++length;
        }
        cairo_surface_destroy(picture);
        return length;
    }

    CT::CCountedParam value{0.2, 0.1}, position{0.5, 0.1};
    int runs = 0;
    CT::CLambdaCommand command{[this] { ++runs; }};
    DataModel::Objects::CAction action{&command, 0};
    // The knob's wheel timer ticks when the test says, not on the machine's clock.
    CT::CManualTimerProvider wheelTimers;
    // Declared after the parameter and the timers whose addresses it takes, so that it is
    // destroyed before them.
    CGUIImageParamKnob knob{&value.param, &wheelTimers};
    CSkinLinearParamSlider slider{&position.param, &m_Window.GetTimerProvider()};
    CGUIImageActionButton button{&action, nullptr};
    CT::CTestLightWidget root{C2DSize(320, 60)};
    GUI::CLightWidgetAdapter host{&root, 0};
};

} // namespace

TEST_F(CEditingWindowX11, ADragThirtyPixelsUpFromTwoTenthsGivesSevenTenthsAndThePictureShowsFrame44)
{
    // 0.2 × 63 is 12.6, which rounds to frame 13.
    EXPECT_EQ(BarLengthInPicture("EditingWindow_before"), 13) << "0.2 of 63 frames";
    ASSERT_TRUE(MoveTo(kKnobX + 30, kKnobY + 10));
    ASSERT_TRUE(CT::PressButton(m_Input, 1, true));
    CT::DrainLayer();
    // Six moves of 5 pixels make 30 and add 0.5 to the value. From the third move (y 15) the
    // pointer is above the knob, whose top is at y 20, so the rest works only if the knob keeps
    // the pointer during the drag. The final 0.7 × 63 is 44.1, hence frame 44.
    for (int step = 1; step <= 6; ++step)
    {
        ASSERT_TRUE(MoveTo(kKnobX + 30, kKnobY + 10 - 5 * step));
        CT::DrainLayer();
    }
    ASSERT_TRUE(CT::PressButton(m_Input, 1, false));
    CT::DrainLayer();
    EXPECT_NEAR(value.Value(), 0.7, 1e-9);
    EXPECT_EQ(value.begun.Count(), 1);
    EXPECT_EQ(value.ended.Count(), 1);
    EXPECT_EQ(position.Value(), 0.5) << "the drag stays with the knob";
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(BarLengthInPicture("EditingWindow_frame44"), 44);
}

TEST_F(CEditingWindowX11, ADoubleClickOnTheKnobOpensTheFineEditDialogAtThePointer)
{
    Wait(600); // apart from any earlier click
    ASSERT_TRUE(MoveTo(kKnobX + 10, kKnobY + 5));
    ASSERT_TRUE(CT::ClickButtonTimes(m_Input, 1, 2));
    // The dialog appears while events are handled, so the test waits for it; the assertion also
    // guards the dereference below.
    ASSERT_TRUE(CT::PumpLayerUntil([&] { return knob.GetMouseControl().GetFineEditDialog() != nullptr; }));
    EXPECT_EQ(knob.GetMouseControl().GetFineEditDialog()->GetPosition(), knob.GetScreenPosition() + C2DPoint(10, 5));
    EXPECT_TRUE(value.param.IsCaptured()) << "the dialog's gesture";
    EXPECT_EQ(value.Value(), 0.2) << "clicks without a move change nothing";
    SavePicture("EditingWindow_dialog");
}

// A tick with no notch since the previous one ends the gesture. The tick after the second notch
// notes a lull, the third notch clears it, the next tick notes a new one and the last tick closes
// the gesture. If the third notch did not clear the lull, the capture would already be gone at the
// first check.
TEST_F(CEditingWindowX11, ThreeQuickWheelNotchesOnTheKnobAreOneGesture)
{
    ASSERT_TRUE(MoveTo(kKnobX + 30, kKnobY + 10));
    CT::DrainLayer();
    // Quick: the wheel timer ticks once among the notches, where it only notes the lull.
    for (int notch = 0; notch < 3; ++notch)
    {
        // X11 reports a wheel notch upwards as a click of button 4.
        ASSERT_TRUE(CT::ClickButton(m_Input, 4));
        CT::DrainLayer();
        // Later notches reuse the running timer instead of adding another.
        EXPECT_EQ(wheelTimers.GetTimerCount(), 1u) << "notch " << notch;
        if (notch == 1)
            wheelTimers.Tick();
    }
    EXPECT_GT(value.Value(), 0.2) << "wheel up raises the value";
    wheelTimers.Tick();
    EXPECT_TRUE(value.param.IsCaptured()) << "the gesture outlasts a period after the last notch";
    wheelTimers.Tick();
    EXPECT_FALSE(value.param.IsCaptured()) << "and ends at the next tick";
    EXPECT_EQ(wheelTimers.GetTimerCount(), 0u);
    EXPECT_EQ(value.begun.Count(), 1);
    EXPECT_EQ(value.ended.Count(), 1);
}
