/*
 * Checks two text widgets that differ in how they treat the mouse: one bound to a parameter lets
 * clicks fall through, one bound to a string takes them. Each is laid over another widget in a
 * hosted root, and a hit lookup on the root tells which of the two answers. A last test checks
 * that the shown text follows the parameter.
 */
#include "DataModel/GUIWidgets/CGUIParamTextWidget.h"

#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureString.h"
#include "DataModel/GUIWidgets/CGUIStringViewer.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/LightWidgetLookup.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;

// A text widget laid over a mouse-taking widget below it in a root.
template <class TText>
void LayOver(CT::CTestLightWidget& root, CT::CTestLightWidget& below, TText& text)
{
    // Both widgets start at (10, 10) and the text is added last, so it lies on top. At (20, 15)
    // the point is inside both, which leaves only mouse sensitivity to decide the lookup.
    below.SetPosition(C2DPoint(10, 10));
    text.SetSize(C2DSize(50, 20));
    text.SetPosition(C2DPoint(10, 10));
    root.AddChild(&below, 0, nullptr);
    root.AddChild(&text, 0, nullptr);
}

TEST(TextWidgets, AParamTextPassesClicksToTheWidgetBelowAndAStringViewerTakesThem)
{
    CT::CCountedParam p{0.5, 0.1};
    Objects::CCaptureString name;
    name.SetValue("Lead");
    {
        CT::CTestLightWidget root{C2DSize(200, 100)};
        CT::CTestLightWidget below{C2DSize(100, 50)};
        GUI::CLightWidgetAdapter host{&root, 0};
        CGUIParamTextWidget text{&p.param, false};
        LayOver(root, below, text);
        EXPECT_EQ(GUI::FindMouseTarget(&root, C2DPoint(20, 15)), &below);
        // The text widget is declared last and destroyed first, so the root must let go of it
        // before the block ends.
        root.RemoveAllChildren();
    }
    {
        CT::CTestLightWidget root{C2DSize(200, 100)};
        CT::CTestLightWidget below{C2DSize(100, 50)};
        GUI::CLightWidgetAdapter host{&root, 0};
        CGUIStringViewer text{&name, true, false};
        LayOver(root, below, text);
        EXPECT_EQ(GUI::FindMouseTarget(&root, C2DPoint(20, 15)), &text);
        EXPECT_EQ(std::string(text.GetViewer().GetValue()), "Lead");
        root.RemoveAllChildren();
    }
}

TEST(TextWidgets, AParamTextShowsTheParameterText)
{
    CT::CCountedParam p{0.5, 0.1};
    CGUIParamTextWidget text{&p.param, false};
    // Copied into a string of its own, so that the later change of the parameter cannot alter it.
    const std::string before = text.GetViewer().GetValue();
    EXPECT_FALSE(before.empty());
    p.param.SetValue(0.25);
    EXPECT_NE(std::string(text.GetViewer().GetValue()), before) << "the text follows the value";
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
