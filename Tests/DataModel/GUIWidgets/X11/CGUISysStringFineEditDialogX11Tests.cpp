#include "DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"

#include <X11/keysym.h>

#include <memory>

#include <gtest/gtest.h>

#include "DataModel/CStringControl.h"
#include "Tests/DataModel/GUIWidgets/SysControlFakes.h"
#include "Tests/DataModel/GUIWidgets/X11/TFineEditDialogTest.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CEventCounter;
using Corvel::Test::Log;
using DataModel::GUIWidgets::CGUISysStringFineEditDialog;

namespace
{

// A preset-name string and the control an editable viewer holds on it.
class CGUISysStringFineEditDialogX11
    : public Corvel::Test::TFineEditDialogTest<CGUISysStringFineEditDialog, Corvel::Test::CLoggedString,
                                               DataModel::Controls::CStringControl>
{
protected:
    CGUISysStringFineEditDialogX11() : TFineEditDialogTest("Preset Name") {}

    Corvel::Test::CLoggedString& m_Name = m_Object;
};

} // namespace

TEST_F(CGUISysStringFineEditDialogX11, ItsFieldTakesTheWidthAskedForAndEveryKeyWritesTheString)
{
    struct Case
    {
        int width; // 0: as built
        int expected;
    } cases[] = {{0, 110}, {120, 120}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        m_Name.SetValue("");
        m_Name.log.clear();
        m_Dialog = std::make_unique<CGUISysStringFineEditDialog>(m_Control);
        if (c.width != 0)
            m_Dialog->SetFieldWidth(c.width);
        ASSERT_TRUE(
            DataModel::GUIWidgets::ShowFineEditDialog(*m_Dialog, NativeWindow(), Core::C2DPoint(200, 200)));
        ASSERT_TRUE(PumpUntil([&] { return m_Dialog->GetTextField().HasFocus(); }));
        Drain();
        EXPECT_EQ(m_Dialog->GetTextField().GetSize().width, c.expected);
        EXPECT_EQ(m_Dialog->GetClientSize().width, c.expected);
        EXPECT_STREQ(objc_msgSend<const char*>(static_cast<id>(m_Dialog->GetNativeObject()),
                                               Corvel::Test::Sel("title")),
                     "Preset Name");

        for (unsigned long key : {XK_a, XK_b})
            ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, key));
        Drain();
        EXPECT_EQ(m_Name.log, (Log{"begin", "set:a", "set:ab"}))
            << "one gesture from the opening, a write per key";
        ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return));
        EXPECT_TRUE(PumpUntil([&] { return !m_Dialog->IsCreated(); }));
        EXPECT_STREQ(m_Name.GetValue(), "ab");
        EXPECT_FALSE(m_Name.IsCaptured());
        m_Dialog.reset();
    }
}

TEST_F(CGUISysStringFineEditDialogX11, FocusMovingToAnotherWindowClosesItAndEndsTheGestureOnce)
{
    CEventCounter ended(m_Control.GetCaptureEndedEvent());
    ASSERT_NE(Open(Core::C2DPoint(200, 200)), nullptr);
    auto destroyed = std::make_unique<CEventCounter>(m_Dialog->GetNativeDestroyedEvent());
    m_Window.SetFocus(true);
    EXPECT_TRUE(PumpUntil([&] { return !m_Dialog->IsCreated(); }));
    Drain();
    EXPECT_EQ(destroyed->Count(), 1);
    EXPECT_EQ(ended.Count(), 1);
    EXPECT_FALSE(m_Name.IsCaptured());
    destroyed.reset();
}
