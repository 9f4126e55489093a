#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"

#include <X11/keysym.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CParamControl.h"
#include "GUI/OSXGUIUtils.h"
#include "Tests/DataModel/FakeMetadata.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"
#include "Tests/DataModel/GUIWidgets/X11/TFineEditDialogTest.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CEventCounter;
using Corvel::Test::CLoggedParam;
using Corvel::Test::Log;
using DataModel::GUIWidgets::CGUISysParamFineEditDialog;
using DataModel::Objects::kParamReal;

namespace
{

// A gain parameter in dB and the control a knob would hold on it.
class CGUISysParamFineEditDialogX11
    : public Corvel::Test::TFineEditDialogTest<CGUISysParamFineEditDialog, CLoggedParam,
                                               DataModel::Controls::CParamControl>
{
protected:
    CGUISysParamFineEditDialogX11() : TFineEditDialogTest("Gain", kParamReal, -60.0, 12.0, 0.0)
    {
        m_Gain.GetInfo().SetUnit("dB");
    }
    void Pump(int passes)
    {
        for (int i = 0; i < passes; ++i)
            Drain();
    }

    CLoggedParam& m_Gain = m_Object;
};

} // namespace

TEST_F(CGUISysParamFineEditDialogX11, OpensAsAKeyUtilityWindowAtLevel1000WithItsCornerAtThePointer)
{
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, 300, 420));
    Drain();
    CGUISysParamFineEditDialog* dialog = Open(GUI::Private::GetMouseScreenPosition());
    ASSERT_NE(dialog, nullptr);
    auto* window = static_cast<id>(dialog->GetNativeObject());
    EXPECT_EQ(dialog->GetPosition(), Core::C2DPoint(300, 420));
    EXPECT_EQ(objc_msgSend<long>(window, Corvel::Test::Sel("level")), 1000);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->GetTextField().HasFocus());
    EXPECT_EQ(dialog->GetTextField().GetSize().width, 110);
    EXPECT_EQ(dialog->GetClientSize(), dialog->GetTextField().GetSize()) << "laid out around the field";
    const char* shown = objc_msgSend<const char*>(static_cast<id>(dialog->GetTextField().GetNativeObject()),
                                                  Corvel::Test::Sel("stringValue"));
    EXPECT_STREQ(shown, "0.00 dB") << "the field shows the parameter's text";
    EXPECT_TRUE(m_Gain.IsCaptured()) << "the edit gesture runs while the dialog is open";
}

TEST_F(CGUISysParamFineEditDialogX11, NearTheScreenEdgesTheWindowIsMovedInOnlyAsFarAsItWouldLeave)
{
    const CGRect frame = GUI::Private::GetMainScreenFrame();
    const int width = static_cast<int>(frame.size.width), height = static_cast<int>(frame.size.height);
    ASSERT_NE(Open(Core::C2DPoint(0, 0)), nullptr);
    const Core::C2DSize size = m_Dialog->GetSize();
    struct Case
    {
        Core::C2DPoint asked, placed;
    } cases[] = {
        {{width - 5, 200}, {width - size.width, 200}},
        {{200, height - 3}, {200, height - size.height}},
        {{-20, -30}, {0, 0}},
        {{width - size.width, height - size.height}, {width - size.width, height - size.height}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.asked.x << "," << c.asked.y);
        ASSERT_NE(Open(c.asked), nullptr);
        EXPECT_EQ(m_Dialog->GetPosition(), c.placed);
    }
}

TEST_F(CGUISysParamFineEditDialogX11, TheTitleIsTheDisplayNameElseTheParametersName)
{
    struct Case
    {
        const char* displayName;
        const char* title;
    } cases[] = {{"Overdrive", "Overdrive"}, {nullptr, "Gain"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        Corvel::Test::CFakeMetadata metadata(c.displayName);
        m_Gain.GetInfo().SetMetadata(&metadata);
        ASSERT_NE(Open(Core::C2DPoint(200, 200)), nullptr);
        EXPECT_STREQ(objc_msgSend<const char*>(static_cast<id>(m_Dialog->GetNativeObject()),
                                               Corvel::Test::Sel("title")),
                     c.title);
        m_Dialog.reset();
        m_Gain.GetInfo().SetMetadata(nullptr);
    }
    EXPECT_EQ(Corvel::Test::CFakeMetadata::Outstanding(), 0);
}

TEST_F(CGUISysParamFineEditDialogX11, OpeningTwiceLeavesOneDialogAndTheFirstGestureEnded)
{
    CEventCounter ended(m_Control.GetCaptureEndedEvent());
    CGUISysParamFineEditDialog* first = Open(Core::C2DPoint(200, 200));
    ASSERT_NE(first, nullptr);
    const unsigned long firstWindow = NativeUIWindowXID(static_cast<id>(first->GetNativeObject()));
    CGUISysParamFineEditDialog* second = Open(Core::C2DPoint(220, 220));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ended.Count(), 1);
    EXPECT_TRUE(m_Control.IsCaptured()) << "the second dialog's gesture";
    EXPECT_EQ(NativeUIWindowOfXWindow(firstWindow), nullptr) << "the first window is gone";
    m_Dialog.reset();
    EXPECT_EQ(ended.Count(), 2);
    EXPECT_FALSE(m_Gain.IsCaptured());
}

TEST_F(CGUISysParamFineEditDialogX11, EveryWayOfLeavingClosesTheDialogOnceAndEndsTheGestureOnce)
{
    enum How
    {
        kOtherWindow,
        kOtherWindowThenClose,
        kReturn,
        kEscape
    };
    struct Case
    {
        const char* name;
        How how;
        const char* typed;
        double value;
    } cases[] = {
        {"focus moves to another window", kOtherWindow, "", 0},
        {"focus moves away and the dialog closes before the posted close runs", kOtherWindowThenClose, "", 0},
        {"3 and Return", kReturn, "3", 3},
        {"Escape", kEscape, "3", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Gain.Store(0);
        CEventCounter ended(m_Control.GetCaptureEndedEvent());
        CGUISysParamFineEditDialog* dialog = Open(Core::C2DPoint(200, 200));
        ASSERT_NE(dialog, nullptr);
        auto destroyed = std::make_unique<CEventCounter>(dialog->GetNativeDestroyedEvent());
        CEventCounter valueChanged(m_Gain.GetValueChangedEvent());
        if (c.typed[0] != '\0')
        {
            dialog->GetTextField().SelectAll();
            ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_3));
            Drain();
        }
        switch (c.how)
        {
        case kOtherWindow:
            m_Window.SetFocus(true);
            break;
        case kOtherWindowThenClose:
            m_Window.SetFocus(true);
            dialog->DestroyNativeObject();
            break;
        case kReturn:
            ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return));
            break;
        case kEscape:
            ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Escape));
            break;
        }
        EXPECT_TRUE(PumpUntil([&] { return !dialog->IsCreated(); }));
        Pump(5);
        EXPECT_EQ(destroyed->Count(), 1);
        EXPECT_EQ(ended.Count(), 1);
        EXPECT_FALSE(m_Gain.IsCaptured());
        EXPECT_EQ(m_Gain.GetValue(), c.value);
        EXPECT_EQ(valueChanged.Count(), c.value != 0 ? 1 : 0);
        destroyed.reset();
        m_Dialog.reset();
    }
}

TEST_F(CGUISysParamFineEditDialogX11, FollowsTheControlToAnotherParameter)
{
    CLoggedParam drive(kParamReal, 0, 10, 4);
    drive.GetInfo().SetName("Drive");
    ASSERT_NE(Open(Core::C2DPoint(200, 200)), nullptr);
    m_Control.Connect(&drive);
    EXPECT_EQ(m_Dialog->GetTextField().GetParamTextControl().GetControlledObject(), &drive);
    m_Control.Connect(nullptr);
    EXPECT_EQ(m_Dialog->GetTextField().GetParamTextControl().GetControlledObject(), nullptr);
    m_Dialog.reset();
}

TEST_F(CGUISysParamFineEditDialogX11, OnAnUnboundControlTheFieldIsEmptyAndWritesNothing)
{
    m_Control.Connect(nullptr);
    ASSERT_NE(Open(Core::C2DPoint(200, 200)), nullptr);
    const char* shown = objc_msgSend<const char*>(static_cast<id>(m_Dialog->GetTextField().GetNativeObject()),
                                                  Corvel::Test::Sel("stringValue"));
    EXPECT_TRUE(shown == nullptr || *shown == '\0');
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_3));
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return));
    EXPECT_TRUE(PumpUntil([&] { return !m_Dialog->IsCreated(); }));
    EXPECT_TRUE(m_Gain.log.empty());
    EXPECT_EQ(m_Gain.GetValue(), 0);
}
