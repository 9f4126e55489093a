/*
 * Checks which picture of a meter's strip is chosen: the parameter's value selects the frame, and
 * the enabled flag selects the image.
 */
#include "DataModel/GUIWidgets/CGUIImageParamMeter.h"

#include <gtest/gtest.h>

#include "Tests/DataModel/GUIWidgets/EditingEvents.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

namespace CT = Corvel::Test;

TEST(ImageParamMeter, TheFrameIsTheNearestOfTheImagesWithHalfWayTakingTheUpper)
{
    struct Case
    {
        double value;
        int frame;
    };
    CT::CCountedParam p{0.0, 0.0};
    CGUIImageParamMeter meter(&p.param);
    meter.GetMeterGraphics().SetImagesCount(10);
    // With ten images the frame is value · 9, rounded with halves going up: 0.5 gives 4.5 and so
    // 5, while 0.05 gives 0.45 and stays at 0.
    for (const Case c : {Case{1.0, 9}, Case{0.5, 5}, Case{0.0, 0}, Case{0.05, 0}})
    {
        p.param.SetValue(c.value);
        EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetFrameIndex(), c.frame) << c.value;
    }
    EXPECT_FALSE(meter.IsMouseSensitive());
}

TEST(ImageParamMeter, TheStripFollowsWhetherTheMeterIsEnabled)
{
    // The image depends on the enabled flag alone, so no parameter is needed here.
    CGUIImageParamMeter meter(nullptr);
    EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetImageIndex(), InactiveWidget::kStateActive);
    meter.SetEnabled(false);
    EXPECT_EQ(meter.GetInactiveState().GetValue(), InactiveWidget::kStateInactive);
    EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetImageIndex(), InactiveWidget::kStateInactive);
    meter.SetEnabled(true);
    EXPECT_EQ(meter.GetMeterGraphics().GetDrawer().GetImageIndex(), InactiveWidget::kStateActive);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
