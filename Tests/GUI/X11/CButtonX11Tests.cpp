#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>

#include "GUI/CButton.h"
#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Tests/GUI/NativeControlFakes.h"
#include "Tests/GUI/X11/CControlWindowTest.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CExactSizeFont;
using Corvel::Test::CRecordingButton;
using Corvel::Test::Log;

namespace {

// Two buttons side by side: OK at (20, 20) and Cancel at (120, 20), 80 x 25 each.
class CButtonX11 : public Corvel::Test::CControlWindowTest
{
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Ok.SetText("OK");
        m_Ok.SetPosition(Core::C2DPoint(20, 20));
        m_Cancel.SetText("Cancel");
        m_Cancel.SetPosition(Core::C2DPoint(120, 20));
    }
    void TearDown() override
    {
        m_Ok.DestroyNativeObject();
        m_Cancel.DestroyNativeObject();
        CControlWindowTest::TearDown();
    }
    id View(GUI::Widgets::CButton& button) { return static_cast<id>(button.GetNativeObject()); }

    Log m_OkLog, m_CancelLog;
    CRecordingButton m_Ok{m_OkLog}, m_Cancel{m_CancelLog};
};

} // namespace

TEST_F(CButtonX11, SetDefaultFalseOnAButtonThatIsNotTheDefaultLeavesTheWindowsDefault)
{
    m_Ok.SetDefault(true);
    ASSERT_TRUE(m_Ok.CreateInWidget(&m_Content));
    ASSERT_TRUE(m_Cancel.CreateInWidget(&m_Content));
    EXPECT_EQ(DefaultCell(), View(m_Ok)) << "the flag set before creation";
    m_Cancel.SetDefault(false);
    EXPECT_EQ(DefaultCell(), View(m_Ok));
    EXPECT_FALSE(m_Cancel.IsDefault());
    m_Cancel.SetDefault(true);
    EXPECT_EQ(DefaultCell(), View(m_Cancel));
    m_Ok.SetDefault(false);
    EXPECT_EQ(DefaultCell(), View(m_Cancel));
    m_Cancel.SetDefault(false);
    EXPECT_EQ(DefaultCell(), nullptr);
}

TEST_F(CButtonX11, ReturnPressesTheDefaultButtonAndSpaceTheFocusedOne)
{
    m_Ok.SetDefault(true);
    ASSERT_TRUE(m_Ok.CreateInWidget(&m_Content));
    ASSERT_TRUE(m_Cancel.CreateInWidget(&m_Content));
    Show();
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return));
    Drain();
    EXPECT_EQ(m_OkLog, (Log{"hook", "clicked"}));
    m_Cancel.SetFocus(true);
    ASSERT_TRUE(m_Cancel.HasFocus());
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_space));
    Drain();
    EXPECT_EQ(m_CancelLog, (Log{"hook", "clicked"}));
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_KP_Enter));
    Drain();
    EXPECT_EQ(m_OkLog.size(), 4u) << "Enter presses the default button too";
    m_Ok.SetEnabled(false);
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return));
    Drain();
    EXPECT_EQ(m_OkLog.size(), 4u) << "a disabled default button stays up";
}

TEST_F(CButtonX11, AClickReleasedInsideTheButtonPressesItAndOneReleasedOutsideDoesNot)
{
    ASSERT_TRUE(m_Ok.CreateInWidget(&m_Content));
    Show();
    ClickAt(60, 32);
    EXPECT_EQ(m_OkLog, (Log{"hook", "clicked"}));
    const auto apart = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    PumpUntil([&] { return std::chrono::steady_clock::now() > apart; });
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, kLeft + 60, kTop + 32));
    ASSERT_TRUE(Corvel::Test::PressButton(m_Input, 1, true));
    Drain();
    EXPECT_TRUE(NativeUIButtonIsHighlighted(View(m_Ok)));
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, kLeft + 60, kTop + 90));
    Drain();
    EXPECT_FALSE(NativeUIButtonIsHighlighted(View(m_Ok)));
    ASSERT_TRUE(Corvel::Test::PressButton(m_Input, 1, false));
    Drain();
    EXPECT_EQ(m_OkLog.size(), 2u);
}

TEST_F(CButtonX11, AButtonTakingTheFocusBecomesTheDefaultAndOnlyItIsDrawnAsDefault)
{
    GUI::CDefaultButtonManager& manager = m_Window.GetDefaultButtonManager();
    ASSERT_TRUE(m_Ok.CreateInWidget(&m_Content));
    ASSERT_TRUE(m_Cancel.CreateInWidget(&m_Content));
    manager.AddButton(&m_Ok);
    manager.AddButton(&m_Cancel);
    manager.SetDefaultButton(&m_Ok);
    Show();
    // A point of each face left of its title.
    EXPECT_EQ(Pixel(26, 32), kNativeUIButtonDefaultFace);
    EXPECT_EQ(Pixel(126, 32), kNativeUIButtonFace);

    m_Cancel.SetFocus(true);
    EXPECT_EQ(manager.GetDefaultButton(), &m_Cancel);
    EXPECT_EQ(DefaultCell(), View(m_Cancel));
    EXPECT_FALSE(m_Ok.IsDefault());
    EXPECT_EQ(Pixel(26, 32), kNativeUIButtonFace);
    EXPECT_EQ(Pixel(126, 32), kNativeUIButtonDefaultFace);
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return));
    Drain();
    EXPECT_TRUE(m_OkLog.empty());
    EXPECT_EQ(m_CancelLog, (Log{"hook", "clicked"}));
}

TEST_F(CButtonX11, ARoundedButtonLeavesItsCornersToTheWindowAndASquareOneFillsThem)
{
    m_Cancel.SetFont(CExactSizeFont::AroundDefault(1.5));
    ASSERT_TRUE(m_Ok.CreateInWidget(&m_Content));
    ASSERT_TRUE(m_Cancel.CreateInWidget(&m_Content));
    Show();
    SavePicture("CButtonX11_bezels");
    EXPECT_EQ(Pixel(20, 20), kNativeUIWindowBackground) << "rounded corner";
    EXPECT_EQ(Pixel(22, 32), kNativeUIButtonFace);
    EXPECT_EQ(Pixel(120, 20), kNativeUIButtonBorder) << "square corner";
    EXPECT_EQ(Pixel(199, 44), kNativeUIButtonBorder);
}
