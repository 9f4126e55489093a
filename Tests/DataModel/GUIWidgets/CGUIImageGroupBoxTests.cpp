/*
 * Checks that a group box drawn from images lets the mouse through, leaves hit testing to its
 * graphics object, and repaints when those graphics change.
 */
#include "DataModel/GUIWidgets/CGUIImageGroupBox.h"

#include <vector>

#include <gtest/gtest.h>

#include "Tests/DataModel/GUIWidgets/SolidPictures.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

struct InvalidationRecorder : Core::TIArgCommand<const C2DRectangle&>
{
    void Execute(const C2DRectangle& area) override { areas.push_back(area); }
    std::vector<C2DRectangle> areas;
};

TEST(CGUIImageGroupBox, LetsTheMouseThroughAndFollowsItsGraphics)
{
    CGUIImageGroupBox box;
    EXPECT_FALSE(box.IsMouseSensitive());
    EXPECT_EQ(box.GetGraphics(), &box.GetBoxGraphics());

    InvalidationRecorder invalidated;
    box.GetInvalidatedEvent().Connect(invalidated);
    box.SetSize(C2DSize(30, 20));
    EXPECT_EQ(box.GetSize(), C2DSize(30, 20));
    // Drops what the resize reported, so that only the change of the image is left to compare.
    invalidated.areas.clear();
    box.GetBoxGraphics().SetPartImage(CImageGroupBoxGraphics::kCenter,
                                      Corvel::Test::SolidPicture(4, 4, 0xFFFF0000), nullptr);
    // Exactly one area, and it is the whole box, although the new picture is just 4 by 4.
    EXPECT_EQ(invalidated.areas, std::vector<C2DRectangle>{C2DRectangle(0, 0, 30, 20)});
    // The last point inside a box of 30 by 20.
    EXPECT_TRUE(box.HitTest(C2DPoint(29, 19)))
        << "the graphics still answer where the skin turns the mouse on";
    EXPECT_FALSE(box.IsTransparent());
    box.GetInvalidatedEvent().DisconnectAll(&invalidated);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
