#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"

#include <memory>

#include <gtest/gtest.h>

#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"
#include "DataModel/GUIWidgets/CParamScratchPad.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/EKeyCode.h"
#include "Tests/DataModel/GUIWidgets/BarStrip.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/DataModel/GUIWidgets/X11/LeakSuppressions.h"
#include "Tests/GUI/X11/CControlWindowTest.h"

using namespace Corvel;
using Core::C2DPoint;
using Core::C2DSize;
using DataModel::GUIWidgets::CGUIImageParamKnob;
using DataModel::GUIWidgets::CParamScratchPad;
namespace CT = Corvel::Test;

namespace
{

// A shown window whose adapter holds a 40 × 40 knob at (60, 30) on a bar strip (at 0.5 a
// bar 32 pixels long) and a 100 × 60 scratch pad
// at (150, 20) of a root, on parameters whose gestures are counted.
class EditingWidgetsX11 : public CT::CControlWindowTest
{
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The knob is hit where its picture is: bars as long as the frame's index.
        knob.GetKnobGraphics().SetImagesCount(64);
        knob.GetControl().SetStepsCount(-1);
        for (int state = 0; state < 5; ++state)
            knob.GetKnobGraphics().SetImage(state, CT::MakeBarStrip(64, 40, 40), nullptr);
        knob.GetKnobGraphics().UpdateSize();
        knob.SetPosition(C2DPoint(60, 30));
        pad.SetSize(C2DSize(100, 60));
        pad.SetPosition(C2DPoint(150, 20));
        root.AddChild(&knob, 0, nullptr);
        root.AddChild(&pad, 0, nullptr);
        ASSERT_TRUE(host.CreateInWindow(&m_Window));
        Show();
    }
    void TearDown() override
    {
        root.RemoveAllChildren();
        host.DestroyNativeObject();
        CControlWindowTest::TearDown();
    }
    GUI::IMouseTarget& Mouse() { return *host.GetMouseTarget(); }

    CT::CCountedParam value{0.5, 0.1}, x{0.5, 0.1}, y{0.5, 0.1}, z{0.5, 0.1};
    CGUIImageParamKnob knob{&value.param, nullptr};
    CParamScratchPad pad{&x.param, &y.param, &z.param, nullptr};
    CT::CTestLightWidget root{C2DSize(300, 100)};
    GUI::CLightWidgetAdapter host{&root, 0};
};

} // namespace

TEST_F(EditingWidgetsX11, ADoubleClickOpensTheFineEditDialogAtThePointerAndASecondOneReplacesIt)
{
    Mouse().OnLeftDoubleClick(CT::CPointerEvent(C2DPoint(70, 45)));
    DataModel::GUIWidgets::CGUISysParamFineEditDialog* first = knob.GetMouseControl().GetFineEditDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPosition(), knob.GetScreenPosition() + C2DPoint(10, 15));
    EXPECT_NE(knob.GetScreenPosition(), C2DPoint(60, 30)) << "the knob's place on screen, not in the window";
    EXPECT_TRUE(value.param.IsCaptured()) << "the dialog's gesture";
    Mouse().OnLeftDoubleClick(CT::CPointerEvent(C2DPoint(62, 32)));
    ASSERT_NE(knob.GetMouseControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(knob.GetMouseControl().GetFineEditDialog()->GetPosition(), knob.GetScreenPosition() + C2DPoint(2, 2));
    EXPECT_EQ(value.begun.Count(), 2);
    EXPECT_EQ(value.ended.Count(), 1) << "the first dialog went with its gesture";
}

TEST_F(EditingWidgetsX11, TheEKeyOpensTheKnobsDialogAtItsCornerAndThePadsAtItsCentre)
{
    knob.GetKeyboardTarget()->OnKeyDown(CT::CharacterKey('e'));
    ASSERT_NE(knob.GetKeyboardControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(knob.GetKeyboardControl().GetFineEditDialog()->GetPosition(), knob.GetScreenPosition());
    pad.GetKeyboardTarget()->OnKeyDown(CT::CharacterKey('E'));
    ASSERT_NE(pad.GetKeyboardControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(pad.GetKeyboardControl().GetFineEditDialog()->GetPosition(), pad.GetScreenPosition() + C2DPoint(50, 30));
    EXPECT_TRUE(z.param.IsCaptured()) << "the pad's dialog edits z";
    EXPECT_FALSE(x.param.IsCaptured());
}

TEST_F(EditingWidgetsX11, WithTheDialogOffNeitherTheDoubleClickNorTheEKeyOpensOne)
{
    knob.GetMouseControl().SetFineEditDialogEnabled(false);
    knob.GetKeyboardControl().SetFineEditDialogEnabled(false);
    pad.SetFineEditDialogEnabled(false);
    Mouse().OnLeftDoubleClick(CT::CPointerEvent(C2DPoint(70, 45)));
    Mouse().OnLeftDoubleClick(CT::CPointerEvent(C2DPoint(200, 50)));
    knob.GetKeyboardTarget()->OnKeyDown(CT::CharacterKey('e'));
    pad.GetKeyboardTarget()->OnKeyDown(CT::CharacterKey('e'));
    EXPECT_EQ(knob.GetMouseControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(knob.GetKeyboardControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(pad.GetMouseControl().GetFineEditDialog(), nullptr);
    EXPECT_EQ(pad.GetKeyboardControl().GetFineEditDialog(), nullptr);
    EXPECT_FALSE(value.param.IsCaptured());
    EXPECT_FALSE(z.param.IsCaptured());
}
