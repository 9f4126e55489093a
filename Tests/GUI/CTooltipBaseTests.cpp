/*
 * Attaches a tooltip to light widgets or to a whole native widget and asks the native view which
 * text it would show at a point. Light widgets have no view of their own, so their tooltip areas
 * become rectangles on the view that carries the tree, and these must follow moves, resizes and
 * visibility, including those of a parent. The text itself is fetched from the text model when it
 * is requested. Tests therefore attach first, then change the tree or the model, and query points
 * again without attaching anew.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DataModel/CCaptureText.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CTooltipBase.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeToolTips.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/TestViews.h"

using namespace Corvel;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;
using GUI::Widgets::CTooltipBase;

namespace {

// A 200 × 100 light-widget tree in a native carrier: A at (10, 10) and B at (100, 10), both
// 50 × 30, inside a group that covers the root.
class CTooltipBaseTest : public ::testing::Test
{
protected:
    CTooltipBaseTest()
    {
        a.SetPosition(C2DPoint(10, 10));
        b.SetPosition(C2DPoint(100, 10));
        group.AddChild(&a, 0, nullptr);
        group.AddChild(&b, 0, nullptr);
        root.AddChild(&group, 0, nullptr);
        // The adapter gives the finished tree its native view; a tooltip can be attached to a
        // light widget once that view exists.
        adapter = std::make_unique<GUI::CLightWidgetAdapter>(&root, 0);
        adapter->Create(m_Views.Make(CGRect{{0, 0}, {200, 100}}));
    }
    ~CTooltipBaseTest() override
    {
        // The tooltip goes while the adapter and the widgets it is attached to still exist. The
        // children are then taken out by hand, because a and b are declared after the group and
        // would otherwise be destroyed while it still lists them.
        tooltip.reset();
        adapter.reset();
        group.RemoveAllChildren();
        root.RemoveAllChildren();
    }

    id View() { return static_cast<id>(adapter->GetNativeObject()); }
    // The text the system would get at a top-left point of the carrier.
    std::string TextAt(C2DPoint point) { return NativeUIToolTipTextAtPoint(View(), GUI::Private::ToNativePointInView(View(), point)); }

    Corvel::Test::CViews m_Views;
    Corvel::Test::CTestLightWidget root{C2DSize(200, 100)};
    Corvel::Test::CTestLightWidget group{C2DSize(200, 100)};
    Corvel::Test::CTestLightWidget a{C2DSize(50, 30)};
    Corvel::Test::CTestLightWidget b{C2DSize(50, 30)};
    std::unique_ptr<GUI::CLightWidgetAdapter> adapter;
    DataModel::CCaptureText text{"Drive"};
    // Declared after the text it is given a pointer to, so the text outlives it.
    std::unique_ptr<CTooltipBase> tooltip = std::make_unique<CTooltipBase>(&text, 0, false);
};

} // namespace

TEST_F(CTooltipBaseTest, ALightWidgetsRectangleFollowsItWhenItMovesOrResizes)
{
    ASSERT_TRUE(tooltip->CreateInObject(&a));
    EXPECT_EQ(NativeUIToolTipCount(View()), 1u);
    EXPECT_EQ(TextAt(C2DPoint(15, 15)), "Drive");
    // A covers x 10 to 60, so 15 is inside and 70 is not.
    EXPECT_EQ(TextAt(C2DPoint(70, 15)), "");
    a.SetPosition(C2DPoint(20, 60));
    EXPECT_EQ(TextAt(C2DPoint(15, 15)), "");
    EXPECT_EQ(TextAt(C2DPoint(25, 65)), "Drive");
    a.SetSize(C2DSize(80, 30));
    // At x 20 and 80 wide, A now reaches to 100. The old width of 50 ended at 70 and would miss
    // 95.
    EXPECT_EQ(TextAt(C2DPoint(95, 65)), "Drive");
    // The group moving moves its child's rectangle too.
    group.SetPosition(C2DPoint(5, 0));
    // The group's shift by 5 moves A's left edge from 20 to 25: 22 has dropped out and 27 is still
    // inside.
    EXPECT_EQ(TextAt(C2DPoint(22, 65)), "");
    EXPECT_EQ(TextAt(C2DPoint(27, 65)), "Drive");
    EXPECT_EQ(NativeUIToolTipCount(View()), 1u) << "each move replaces the rectangle";
}

TEST_F(CTooltipBaseTest, AHiddenLightWidgetHasNoRectangleUntilItIsShownAgain)
{
    struct Case
    {
        const char* name;
        GUI::ILightWidget* hidden;
    };
    const Case cases[] = {{"the widget itself", &a}, {"its parent", &group}};
    // Attached once for both cases, so each round must bring the rectangle back for the next. In
    // the second round A's own visibility is untouched and its parent alone hides it.
    ASSERT_TRUE(tooltip->CreateInObject(&a));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hidden->SetVisible(false);
        EXPECT_EQ(NativeUIToolTipCount(View()), 0u);
        EXPECT_EQ(TextAt(C2DPoint(15, 15)), "");
        c.hidden->SetVisible(true);
        EXPECT_EQ(NativeUIToolTipCount(View()), 1u);
        EXPECT_EQ(TextAt(C2DPoint(15, 15)), "Drive");
    }
}

TEST_F(CTooltipBaseTest, TwoAreasOfOneTooltipShowTheirOwnTexts)
{
    ASSERT_TRUE(tooltip->CreateInObject(&a));
    // The new text is handed over with true, and the test keeps no pointer to it.
    ASSERT_TRUE(tooltip->AddArea(&b, new DataModel::CCaptureText("Tone"), true));
    EXPECT_EQ(tooltip->GetAreaCount(), 2u);
    EXPECT_EQ(NativeUIToolTipCount(View()), 2u);
    EXPECT_EQ(TextAt(C2DPoint(15, 15)), "Drive");
    EXPECT_EQ(TextAt(C2DPoint(105, 15)), "Tone");
    // Attaching to A again reuses its area.
    ASSERT_TRUE(tooltip->CreateInObject(&a));
    EXPECT_EQ(tooltip->GetAreaCount(), 2u);
    EXPECT_EQ(NativeUIToolTipCount(View()), 2u);
}

TEST_F(CTooltipBaseTest, TheTextIsTheValueAtTheMomentOfTheRequest)
{
    ASSERT_TRUE(tooltip->CreateInObject(&a));
    // Changed after attaching: a copy made at that time would still answer "Drive".
    text.SetValue("-3.0 dB");
    EXPECT_EQ(TextAt(C2DPoint(15, 15)), "-3.0 dB");
    text.SetValue("+1.5 dB");
    EXPECT_EQ(TextAt(C2DPoint(15, 15)), "+1.5 dB");
}

TEST_F(CTooltipBaseTest, APointWhereTheLightWidgetDoesNotHitTestGivesNoText)
{
    ASSERT_TRUE(tooltip->CreateInObject(&a));
    // The rectangle still covers the point; the hit test made at the request withholds the text.
    a.graphics.solid = false;
    EXPECT_EQ(TextAt(C2DPoint(15, 15)), "");
    a.graphics.solid = true;
    EXPECT_EQ(TextAt(C2DPoint(15, 15)), "Drive");
}

TEST_F(CTooltipBaseTest, AWholeWidgetTooltipCoversTheWidgetAndDestroyLeavesTheViewBare)
{
    ASSERT_TRUE(tooltip->CreateInWidget(adapter.get()));
    EXPECT_EQ(tooltip->GetParent(), adapter.get());
    // This point is outside both A and B, so the text can only come from an area that spans the
    // whole view.
    EXPECT_EQ(TextAt(C2DPoint(190, 90)), "Drive");
    tooltip->DestroyNativeObject();
    EXPECT_EQ(NativeUIToolTipCount(View()), 0u);
    EXPECT_EQ(tooltip->GetParent(), nullptr);
    EXPECT_EQ(tooltip->GetAreaCount(), 1u) << "the areas stay";
    // Creating again after the destruction puts the kept area back as a single rectangle.
    ASSERT_TRUE(tooltip->CreateInWidget(adapter.get()));
    EXPECT_EQ(NativeUIToolTipCount(View()), 1u);
    tooltip.reset();
    EXPECT_EQ(NativeUIToolTipCount(View()), 0u) << "a tooltip that goes takes its rectangles along";
}

TEST_F(CTooltipBaseTest, ALightWidgetOutsideANativeTreeCannotTakeATooltip)
{
    // Not added to any parent, so no native view can be found for it. This and the null targets
    // are refused with false.
    Corvel::Test::CTestLightWidget loose{C2DSize(10, 10)};
    EXPECT_FALSE(tooltip->CreateInObject(&loose));
    EXPECT_FALSE(tooltip->CreateInObject(nullptr));
    EXPECT_FALSE(tooltip->CreateInWidget(nullptr));
    EXPECT_FALSE(tooltip->CreateInWindow(nullptr));
}
