#include <gtest/gtest.h>

#include <string>

#include "GUI/CCheckBoxBase.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Tests/GUI/NativeControlFakes.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CRecordingCheckBox;
using Corvel::Test::Log;

namespace {

using NativeUI::Detail::Sel;

using CCheckBoxBaseTest = Corvel::Test::CControlInViewTest<CRecordingCheckBox>;

} // namespace

TEST_F(CCheckBoxBaseTest, ATitleSetBeforeCreationStaysOffTheViewUntilSetText)
{
    m_Control.SetText("Bypass");
    ASSERT_TRUE(m_Control.CreateInWidget(&m_Parent));
    EXPECT_STREQ(objc_msgSend<const char*>(View(), Sel("title")), "");
    EXPECT_STREQ(m_Control.GetText(), "Bypass");
    m_Control.SetText("Bypass");
    EXPECT_STREQ(objc_msgSend<const char*>(View(), Sel("title")), "Bypass");
}

TEST_F(CCheckBoxBaseTest, AClickTogglesTheStateBeforeTheHandlerReadsItThenFiresClicked)
{
    ASSERT_TRUE(m_Control.CreateInWidget(&m_Parent));
    EXPECT_FALSE(m_Control.IsChecked());
    objc_msgSend<void, id>(View(), Sel("performClick:"), nullptr);
    objc_msgSend<void, id>(View(), Sel("performClick:"), nullptr);
    EXPECT_EQ(m_Log, (Log{"click on", "clicked", "click off", "clicked"}));
    m_Control.SetChecked(true);
    EXPECT_TRUE(m_Control.IsChecked());
    EXPECT_EQ(m_Log.size(), 4u) << "setting the state is no click";
}

TEST_F(CCheckBoxBaseTest, ThePushButtonStyleSwitchesTheViewBeforeAndAfterCreation)
{
    struct Case
    {
        bool before;
        bool after;
        unsigned long type;
    } cases[] = {
        {false, false, NSButtonTypeSwitch},
        {true, true, NSButtonTypePushOnPushOff},
        {true, false, NSButtonTypeSwitch},
        {false, true, NSButtonTypePushOnPushOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.after));
        CRecordingCheckBox box(m_Log);
        box.SetPushButtonStyle(c.before);
        ASSERT_TRUE(box.CreateInWidget(&m_Parent));
        box.SetPushButtonStyle(c.after);
        id view = static_cast<id>(box.GetNativeObject());
        EXPECT_EQ(objc_msgSend<unsigned long>(view, Sel("buttonType")), c.type);
        if (c.after)
            EXPECT_EQ(objc_msgSend<unsigned long>(view, Sel("bezelStyle")), NSBezelStyleRounded);
        EXPECT_EQ(objc_msgSend<BOOL>(view, Sel("allowsMixedState")), NO);
        box.DestroyNativeObject();
    }
}

TEST_F(CCheckBoxBaseTest, WithoutAViewTheBoxIsNotCheckedAndKeepsItsSize)
{
    m_Control.SetChecked(true);
    EXPECT_FALSE(m_Control.IsChecked());
    EXPECT_EQ(m_Control.GetSize(), Core::C2DSize(18, 18));
}
