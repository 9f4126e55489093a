/*
 * Renders a vertical bar meter into a bitmap and tells from single pixels which of its four
 * pictures shows where: empty or filled, each for the active and the inactive state. The
 * parameter's value decides how far the filled picture reaches, and the enabled flag decides which
 * pair is used.
 */
#include "DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"

#include <memory>

#include <gtest/gtest.h>

#include "Tests/DataModel/GUIWidgets/DrawerPictures.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/SolidPictures.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DSize;
namespace CT = Corvel::Test;

constexpr std::uint32_t kEmptyBar = 0xFF0000FF;
constexpr std::uint32_t kFilledBar = 0xFFFF0000;
constexpr std::uint32_t kDisabledEmptyBar = 0xFF202020;
constexpr std::uint32_t kDisabledFilledBar = 0xFF808080;

// A vertical 20 × 100 bar meter without a thumb on a parameter at 0.5.
class LinearMeter : public ::testing::Test
{
protected:
    // Each of the four pictures has a colour of its own, so one pixel is enough to tell both the
    // part of the bar and the state.
    LinearMeter()
    {
        CGUIImageParamLinearMeterGraphics& g = meter.GetMeterGraphics();
        g.GetTrack().GetEmptyCatalog().SetImage(InactiveWidget::kStateActive, CT::SolidPicture(20, 100, kEmptyBar),
                                                nullptr);
        g.GetTrack().GetFilledCatalog().SetImage(InactiveWidget::kStateActive,
                                                 CT::SolidPicture(20, 100, kFilledBar), nullptr);
        g.GetTrack().GetEmptyCatalog().SetImage(InactiveWidget::kStateInactive,
                                                CT::SolidPicture(20, 100, kDisabledEmptyBar), nullptr);
        g.GetTrack().GetFilledCatalog().SetImage(InactiveWidget::kStateInactive,
                                                 CT::SolidPicture(20, 100, kDisabledFilledBar), nullptr);
        // The track takes its size from the pictures, so this comes after they are set and before
        // the natural size is read for the meter.
        g.GetTrack().FitToImages();
        meter.SetSize(g.GetNaturalSize());
    }
    std::unique_ptr<Graphics::CDIBBitmap> Picture()
    {
        return CT::DrawToBitmap(*meter.GetGraphics(), C2DSize(20, 100));
    }

    CT::CCountedParam p{0.5, 0.1};
    CGUIImageParamLinearMeter meter{&p.param};
};

TEST_F(LinearMeter, ItFillsFromTheBottomUpToTheValueAndLetsTheMouseThrough)
{
    std::unique_ptr<Graphics::CDIBBitmap> picture = Picture();
    CT::SavePicture(*picture, "linear-meter-half.png");
    // At 0.5 the lower 50 of the 100 rows are filled: row 95 near the bottom shows the fill, row 5
    // near the top does not.
    EXPECT_EQ(CT::PixelAt(*picture, 10, 95), kFilledBar);
    EXPECT_EQ(CT::PixelAt(*picture, 10, 5), kEmptyBar);
    EXPECT_FALSE(meter.IsMouseSensitive());
}

TEST_F(LinearMeter, AReversedMeterShowsNoFillAtItsMinimumAndAllFillAtItsMaximum)
{
    meter.GetViewer().SetReverse(true);
    struct Case
    {
        double value;
        std::uint32_t everywhere;
    };
    for (const Case c : {Case{0.0, kEmptyBar}, Case{1.0, kFilledBar}})
    {
        p.param.SetValue(c.value);
        std::unique_ptr<Graphics::CDIBBitmap> picture = Picture();
        // Rows near both ends and in the middle have to agree, because at either limit the bar is
        // all one picture, whichever end the fill grows from.
        EXPECT_EQ(CT::PixelAt(*picture, 10, 1), c.everywhere) << c.value;
        EXPECT_EQ(CT::PixelAt(*picture, 10, 50), c.everywhere) << c.value;
        EXPECT_EQ(CT::PixelAt(*picture, 10, 98), c.everywhere) << c.value;
    }
}

TEST_F(LinearMeter, ADisabledMeterDrawsItsDisabledImages)
{
    meter.SetEnabled(false);
    std::unique_ptr<Graphics::CDIBBitmap> picture = Picture();
    EXPECT_EQ(CT::PixelAt(*picture, 10, 95), kDisabledFilledBar);
    EXPECT_EQ(CT::PixelAt(*picture, 10, 5), kDisabledEmptyBar);
}

TEST_F(LinearMeter, AnUnboundMeterShowsTheMinimum)
{
    CGUIImageParamLinearMeter unbound(nullptr);
    // A null parameter is allowed and leaves the track at 0.
    EXPECT_EQ(unbound.GetMeterGraphics().GetTrack().GetValue(), 0.0f);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
