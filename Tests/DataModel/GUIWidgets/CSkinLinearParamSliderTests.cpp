/*
 * Checks the geometry, gestures, painting and state pictures of a skinned slider by sending it
 * pointer, wheel and key events and reading back the parameter, thumb position and pixels. A test
 * first calls Build, which fills the picture catalogs, sets the margins and thumb centre, fits
 * both parts and then sizes the slider. Pointer positions turn into values along the course, which
 * is the track length less its two margins, and changes of the parameter move the thumb and the
 * fill.
 */
#include "DataModel/GUIWidgets/CSkinLinearParamSlider.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "GUI/CLightWidgetAdapter.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/PointerEvents.h"
#include "Tests/DataModel/GUIWidgets/SolidPictures.h"
#include "Tests/Graphics/DrawerFakes.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
namespace CT = Corvel::Test;

constexpr std::uint32_t kEmpty = 0xFF0000FF;
constexpr std::uint32_t kFilled = 0xFFFF0000;
constexpr std::uint32_t kThumb = 0xFF00FF00;
constexpr std::uint32_t kDisabledThumb = 0xFF808080;
constexpr std::uint32_t kHoverThumb = 0xFFFFFF00;

// A continuous slider on a parameter at 0.2 (default 0.1), hosted at the root of an adapter.
class Slider : public ::testing::Test
{
protected:
    // -1 gives a slider without steps, which the tests need to reach values such as 0.6 or 0.3
    // unsnapped.
    Slider() { slider.GetControl().SetStepsCount(-1); }

    // Track pictures of the given size, a thumb of the given size and centre (-1: middle),
    // then the graphics sized as the skin sizes them.
    void Build(bool horizontal, C2DSize track, C2DSize thumb, int before, int after, C2DPoint thumbCenter)
    {
        slider.SetOrientation(horizontal);
        CSkinParamLinearSliderGraphics& g = slider.GetSliderGraphics();
        for (int state = GUI::kWidgetStateDisabled; state <= GUI::kWidgetStateMouseOver; ++state)
        {
            const std::uint32_t thumbColor = state == GUI::kWidgetStateDisabled  ? kDisabledThumb
                                             : state == GUI::kWidgetStateMouseOver ? kHoverThumb
                                                                                   : kThumb;
            g.GetTrack().GetEmptyCatalog().SetImage(state, CT::SolidPicture(track.width, track.height, kEmpty),
                                                    nullptr);
            g.GetTrack().GetFilledCatalog().SetImage(state, CT::SolidPicture(track.width, track.height, kFilled),
                                                     nullptr);
            g.GetThumb().GetCatalog().SetImage(state, CT::SolidPicture(thumb.width, thumb.height, thumbColor),
                                               nullptr);
        }
        g.GetTrack().SetStartMargin(before);
        g.GetTrack().SetEndMargin(after);
        g.SetThumbCenter(thumbCenter.x, thumbCenter.y);
        // Fitting comes after the pictures are set and before GetNaturalSize, which depends on the
        // sizes of track and thumb.
        g.GetTrack().FitToImages();
        g.GetThumb().FitToImages();
        slider.SetSize(g.GetNaturalSize());
    }
    // The course runs 100 pixels from x 10 to 110, so a press at x stands for (x - 10) / 100.
    void BuildHorizontal120() { Build(true, C2DSize(120, 20), C2DSize(21, 20), 10, 10, C2DPoint(10, -1)); }
    CSkinParamLinearSliderGraphics& Graphics() { return slider.GetSliderGraphics(); }
    GUI::IMouseTarget& Mouse() { return *slider.GetMouseTarget(); }

    // The slider is given the address of this parameter, so it is declared first and outlives both
    // slider and host.
    CT::CCountedParam p{0.2, 0.1};
    CSkinLinearParamSlider slider{&p.param, nullptr};
    GUI::CLightWidgetAdapter host{&slider, 0};
};

TEST_F(Slider, TheThumbRunsBetweenTheMarginsAndTheNaturalSizeHoldsItAtBothEnds)
{
    struct Case
    {
        const char* name;
        int thumbWidth, thumbCenter;
        int naturalWidth, trackX, thumbXAt0, thumbXAt1;
    };
    // The thumb's left edge, counted from the track, is 10 - centre at 0 and 99 more at 1. The
    // 21-pixel thumb thus covers 0 to 20 and 99 to 119, which fits a 120-pixel track. The 41-pixel
    // one starts at -10 and ends at 129, so the track moves in by 10 and the width grows to 10 +
    // 120 + 10 = 140.
    const Case cases[] = {
        {"21-px thumb, centre 10", 21, 10, 120, 0, 0, 99},
        {"41-px thumb, centre 20", 41, 20, 140, 10, 0, 99},
    };
    for (const Case& c : cases)
    {
        Build(true, C2DSize(120, 20), C2DSize(c.thumbWidth, 20), 10, 10, C2DPoint(c.thumbCenter, -1));
        EXPECT_EQ(Graphics().GetNaturalSize().width, c.naturalWidth) << c.name;
        EXPECT_EQ(Graphics().GetTrackOffset().x, c.trackX) << c.name;
        EXPECT_EQ(Graphics().GetTrack().GetSize().width, 120) << c.name << ": the track keeps its length";
        p.param.SetValue(0.0);
        EXPECT_EQ(Graphics().GetThumbPosition().x, c.thumbXAt0) << c.name;
        p.param.SetValue(1.0);
        EXPECT_EQ(Graphics().GetThumbPosition().x, c.thumbXAt1) << c.name;
        // 120 less the margins 10 and 10; the thumb itself moves 99 pixels, from the first to the
        // last of these 100.
        EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 100.0) << c.name;
    }
}

TEST_F(Slider, VerticalMarginsPutTheThumbCentreInsideTheTrackEnds)
{
    Build(false, C2DSize(20, 100), C2DSize(20, 31), 5, 15, C2DPoint(-1, -1));
    const int centre = 15;
    // At 0 the centre is in track row 94 (99 - 5), so the thumb reaches row 94 + 15 = 109 and
    // needs 110 rows.
    EXPECT_EQ(Graphics().GetNaturalSize().height, 110) << "room for the thumb's lower half at 0";
    p.param.SetValue(1.0);
    // Vertical values grow upwards: the end margin 15 lies at the top, the start margin 5 at the
    // bottom.
    EXPECT_EQ(Graphics().GetThumbPosition().y + centre - Graphics().GetTrackOffset().y, 15);
    p.param.SetValue(0.0);
    const int bottomRow = Graphics().GetTrackOffset().y + 100 - 1;
    EXPECT_EQ(bottomRow - (Graphics().GetThumbPosition().y + centre), 5);
    EXPECT_LE(Graphics().GetThumbPosition().y + 31, Graphics().GetSize().height);
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 80.0);
}

TEST_F(Slider, ResizingTheSliderResizesTheTrackAndThePixelRangeFollows)
{
    BuildHorizontal120();
    slider.SetSize(C2DSize(220, 20));
    EXPECT_EQ(Graphics().GetTrack().GetSize().width, 220);
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 200.0);
    slider.SetPixelRange(50);
    EXPECT_DOUBLE_EQ(slider.GetMouseControl().GetPixelRange(), 50.0) << "until the next size change";
}

TEST_F(Slider, APressOnTheCourseSetsThePointAndTheDragContinuesFromThere)
{
    BuildHorizontal120();
    // (60 - 10) / 100 = 0.5, and the 10-pixel drag then adds 0.1 to it.
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(60, 10)));
    EXPECT_DOUBLE_EQ(p.Value(), 0.5);
    EXPECT_TRUE(slider.GetPushableState().IsPushed());
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(70, 10)));
    EXPECT_NEAR(p.Value(), 0.6, 1e-12) << "one to one over the course";
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(70, 10)));
    EXPECT_EQ(p.begun.Count(), 1);
    EXPECT_EQ(p.ended.Count(), 1) << "the press and the drag are one gesture";
}

TEST_F(Slider, APressOnTheThumbOnlyStartsTheDrag)
{
    BuildHorizontal120();
    CT::CEventCounter writes(p.param.GetValueChangedEvent());
    // At 0.2 the thumb covers x 20 to 40.
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(38, 10)));
    // Taken as a point on the course, x 38 would have written 0.28; on the thumb it writes
    // nothing, and the 10-pixel drag then moves the value by 0.1.
    EXPECT_EQ(writes.Count(), 0);
    Mouse().OnMouseDrag(CT::CPointerEvent(C2DPoint(48, 10)));
    EXPECT_NEAR(p.Value(), 0.3, 1e-12);
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(48, 10)));
}

TEST_F(Slider, APressWithTheResetModifierResetsWithoutMovingToThePoint)
{
    BuildHorizontal120();
    Mouse().OnLeftButtonDown(CT::CModifiedPointerEvent(C2DPoint(90, 10), 0));
    Mouse().OnLeftButtonUp(CT::CModifiedPointerEvent(C2DPoint(90, 10), 0));
    // The default 0.1, not the 0.8 that x 90 stands for on the course.
    EXPECT_DOUBLE_EQ(p.Value(), 0.1);
    EXPECT_EQ(p.begun.Count(), 1);
    EXPECT_EQ(p.ended.Count(), 1);
}

TEST_F(Slider, ACourseOfNoLengthMakesAPressSetTheMinimum)
{
    // Margins of 10 and 10 use up the 20-pixel track, so there is no length to divide by; the
    // press must give 0.0, not NaN or the old 0.2.
    Build(true, C2DSize(20, 20), C2DSize(5, 20), 10, 10, C2DPoint(-1, -1));
    Mouse().OnLeftButtonDown(CT::CPointerEvent(C2DPoint(18, 10)));
    EXPECT_DOUBLE_EQ(p.Value(), 0.0);
    Mouse().OnLeftButtonUp(CT::CPointerEvent(C2DPoint(18, 10)));
}

TEST_F(Slider, TheTrackIsFilledUpToTheValueUnderTheThumb)
{
    BuildHorizontal120();
    p.param.SetValue(0.5);
    std::unique_ptr<Graphics::CDIBBitmap> picture(CT::DrawToBitmap(Graphics(), C2DSize(120, 20)));
    CT::SavePicture(*picture, "slider-half.png");
    // The thumb starts at 10 + 50 - 10; the fill ends at 10 + 50.
    EXPECT_EQ(CT::PixelAt(*picture, 5, 10), kFilled) << "the margin before is filled once any value shows";
    EXPECT_EQ(CT::PixelAt(*picture, 45, 10), kFilled);
    // The thumb covers x 50 to 70 and hides the end of the fill at 60.
    EXPECT_EQ(CT::PixelAt(*picture, 55, 10), kThumb);
    EXPECT_EQ(CT::PixelAt(*picture, 75, 10), kEmpty);
    EXPECT_EQ(CT::PixelAt(*picture, 115, 10), kEmpty);
}

TEST_F(Slider, AValueStepRedrawsOnlyTheOldAndNewThumbAndTheChangedFill)
{
    BuildHorizontal120();
    CorvelTest::RedrawRecorder redraws;
    Graphics().GetRedrawEvent().Connect(redraws);
    p.param.SetValue(0.3);
    Graphics().GetRedrawEvent().DisconnectAll(&redraws);
    // Thumb left edges trunc(99 v + 0.5): 20, then 30; fill ends 10 + trunc(100 v + 0.5).
    const std::vector<C2DRectangle> expected = {C2DRectangle(20, 0, 21, 20), C2DRectangle(30, 0, 21, 20),
                                                C2DRectangle(30, 0, 10, 20)};
    // The order counts too: old thumb, new thumb, then the 10-pixel strip from x 30 where empty
    // turns to filled.
    EXPECT_EQ(redraws.areas, expected);
}

TEST_F(Slider, TheStateChoosesTheDisabledAndTheHoverImages)
{
    BuildHorizontal120();
    EXPECT_EQ(Graphics().GetThumb().GetImageIndex(), GUI::kWidgetStateNormal);
    // (5, 5) is off the thumb, which starts at x 20: the hover image follows the whole slider, not
    // the part under the pointer.
    host.GetMouseTarget()->OnMouseMove(CT::CPointerEvent(C2DPoint(5, 5)));
    std::unique_ptr<Graphics::CDIBBitmap> hover(CT::DrawToBitmap(Graphics(), C2DSize(120, 20)));
    EXPECT_EQ(CT::PixelAt(*hover, 25, 10), kHoverThumb);
    // The pointer is still inside, so this also shows that disabled outranks mouse over.
    slider.SetEnabled(false);
    std::unique_ptr<Graphics::CDIBBitmap> disabled(CT::DrawToBitmap(Graphics(), C2DSize(120, 20)));
    EXPECT_EQ(CT::PixelAt(*disabled, 25, 10), kDisabledThumb);
    EXPECT_EQ(Graphics().GetTrack().GetImageIndex(), GUI::kWidgetStateDisabled);
}

TEST_F(Slider, AOnePositionSliderKeepsItsValueOnWheelAndKeys)
{
    BuildHorizontal120();
    slider.GetControl().SetStepsCount(1);
    // Set directly, 0.3 is kept as it is; with one position there is no neighbour for the wheel or
    // a key to step to.
    p.param.SetValue(0.3);
    Mouse().OnMouseWheel(CT::CWheelStep(1));
    for (const int key : {GUI::kKeyUp, GUI::kKeyLeft, GUI::kKeyPageDown})
    {
        slider.GetKeyboardTarget()->OnKeyDown(CT::CKeyPress(key));
        slider.GetKeyboardTarget()->OnKeyUp(CT::CKeyPress(key));
    }
    EXPECT_DOUBLE_EQ(p.Value(), 0.3);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
