/*
 * Checks that a right press on an editable string viewer puts the string back to its default text
 * as one complete gesture. The press goes to the viewer's mouse target, and listeners on the
 * string and on the viewer record what happens during it. No button release is sent, so the
 * capture has to begin and end within the press itself.
 */
#include "DataModel/GUIWidgets/CGUIStringEditableViewer.h"

#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureString.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace
{

using Core::C2DPoint;
using Core::C2DSize;
namespace CT = Corvel::Test;

TEST(StringEditableViewer, ARightPressResetsTheStringToItsDefaultInsideOneCaptureAndPassesTheEventOn)
{
    Objects::CCaptureString name;
    name.GetInfo().SetDefaultText("Init");
    name.SetValue("Mine");
    CT::CEventCounter begun{name.GetCaptureBegunEvent()};
    CT::CEventCounter ended{name.GetCaptureEndedEvent()};
    // Stays at -1 if no change is heard, becomes 0 if the write comes outside a capture, and
    // otherwise holds the number of captures begun so far. It is connected after "Mine" is set, so
    // only the reset is recorded.
    int capturesAtTheWrite = -1;
    CT::CLambdaCommand onChange([&] { capturesAtTheWrite = name.IsCaptured() ? begun.Count() : 0; });
    name.GetValueChangedEvent().Connect(onChange);
    CGUIStringEditableViewer viewer{&name, true, false};
    int pressed = 0;
    CT::TLambdaArgCommand<const GUI::IMouseEvent&> countPresses([&](const GUI::IMouseEvent&) { ++pressed; });
    viewer.GetMouseButtonEvent().Connect(countPresses);

    viewer.GetMouseTarget()->OnRightButtonDown(CT::CPointerEvent(C2DPoint(3, 3)));
    // Both listeners are destroyed before this test's string is, so they are disconnected while
    // the objects they listen to are still alive.
    name.GetValueChangedEvent().DisconnectAll(&onChange);
    viewer.GetMouseButtonEvent().DisconnectAll(&countPresses);
    EXPECT_EQ(std::string(name.GetValue()), "Init");
    EXPECT_EQ(capturesAtTheWrite, 1) << "written inside the one capture";
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_EQ(ended.Count(), 1);
    EXPECT_FALSE(name.IsCaptured());
    EXPECT_EQ(std::string(viewer.GetControl().GetValue()), "Init") << "the text follows the string";
    EXPECT_EQ(pressed, 1) << "the widget's own listeners hear the press once";
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
