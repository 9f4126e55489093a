#include "DataModel/GUIWidgets/CGUIStringEditableViewer.h"

#include <gtest/gtest.h>

#include "DataModel/CCaptureString.h"
#include "GUI/CLightWidgetAdapter.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/X11/CControlWindowTest.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DSize;
using DataModel::GUIWidgets::CGUIStringEditableViewer;
namespace CT = Corvel::Test;

namespace
{

// A shown window whose adapter holds a 120 × 20 editable string viewer at (40, 30).
class StringEditableViewerX11 : public CT::CControlWindowTest
{
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        name.SetValue("Lead");
        viewer.SetSize(C2DSize(120, 20));
        viewer.SetPosition(C2DPoint(40, 30));
        root.AddChild(&viewer, 0, nullptr);
        ASSERT_TRUE(host.CreateInWindow(&m_Window));
        Show();
    }
    void TearDown() override
    {
        root.RemoveAllChildren();
        host.DestroyNativeObject();
        CControlWindowTest::TearDown();
    }
    void Click(C2DPoint point) { viewer.GetMouseTarget()->OnLeftClick(CT::CPointerEvent(point)); }

    DataModel::Objects::CCaptureString name;
    CT::CEventCounter begun{name.GetCaptureBegunEvent()};
    CT::CEventCounter ended{name.GetCaptureEndedEvent()};
    CGUIStringEditableViewer viewer{&name, true, false};
    CT::CTestLightWidget root{C2DSize(300, 100)};
    GUI::CLightWidgetAdapter host{&root, 0};
};

} // namespace

TEST_F(StringEditableViewerX11, AClickOpensTheDialogAtThePointerAndReachesTheWidgetsListenersOnce)
{
    int buttons = 0;
    CT::TLambdaArgCommand<const GUI::IMouseEvent&> countButtons([&](const GUI::IMouseEvent&) { ++buttons; });
    viewer.GetMouseButtonEvent().Connect(countButtons);
    Click(C2DPoint(10, 5));
    viewer.GetMouseButtonEvent().DisconnectAll(&countButtons);
    ASSERT_NE(viewer.GetMouseEvents().GetDialog(), nullptr);
    EXPECT_EQ(viewer.GetMouseEvents().GetDialog()->GetPosition(), viewer.GetScreenPosition() + C2DPoint(10, 5));
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(name.IsCaptured()) << "the dialog's gesture";
}

TEST_F(StringEditableViewerX11, OpeningTheDialogTwiceLeavesOne)
{
    Click(C2DPoint(10, 5));
    Click(C2DPoint(20, 5));
    ASSERT_NE(viewer.GetMouseEvents().GetDialog(), nullptr);
    EXPECT_EQ(viewer.GetMouseEvents().GetDialog()->GetPosition(), viewer.GetScreenPosition() + C2DPoint(20, 5));
    EXPECT_EQ(begun.Count(), 2);
    EXPECT_EQ(ended.Count(), 1) << "the first dialog went with its gesture";
}

TEST_F(StringEditableViewerX11, WhileASingleClickOpensTheDialogADoubleClickOpensNone)
{
    viewer.GetMouseTarget()->OnLeftDoubleClick(CT::CPointerEvent(C2DPoint(10, 5)));
    EXPECT_EQ(viewer.GetMouseEvents().GetDialog(), nullptr);
}
