#include <gtest/gtest.h>

#include <cmath>

#include "GUI/CScrollablePane.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeScrollView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/TextEditBoxFakes.h"
#include "Tests/GUI/X11/CLayerWindowTest.h"
#include "X11/CLayerInputTest.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace NativeUI;
using GUI::Widgets::CScrollablePane;

namespace {

// The window's top-left corner on the screen, the pane's in the window, and the content.
constexpr int kPaneX = 20, kPaneY = 20, kPaneSize = 200, kContentHeight = 600, kStep = 20;
constexpr long kRed = 0xC82828, kGreen = 0x28A028, kBlue = 0x2828C8, kYellow = 0xC8C828;

class CScrollablePaneX11 : public Corvel::Test::CLayerWindowTest
{
protected:
    void SetUp() override
    {
        Corvel::Test::CLayerWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenWindow(kWindowLeft, kWindowTop, 260, 260);
        if (HasFatalFailure())
            return;
        m_Pane.SetPosition(Core::C2DPoint(kPaneX, kPaneY));
        m_Pane.SetSize(Core::C2DSize(kPaneSize, kPaneSize));
        m_Pane.SetVerticalLineScroll(kStep);
        ASSERT_TRUE(m_Pane.CreateInWidget(&m_Parent));
        m_Pane.SetHasVerticalScroller(true);
        m_Content.SetSize(Core::C2DSize(kPaneSize - 20, kContentHeight));
        ASSERT_TRUE(m_Content.CreateInWidget(&m_Pane));
        m_Pane.SetContent(&m_Content, false);
        MakeWindowKey();
    }

    void TearDown() override
    {
        m_Content.DestroyNativeObject();
        m_Pane.DestroyNativeObject();
        CloseWindow();
        Corvel::Test::CLayerWindowTest::TearDown();
    }

    long PanePixel(int x, int y) { return Corvel::Test::ProbeWindowPixel(m_Input, NativeUIWindowXID(m_Window), kPaneX + x, kPaneY + y); }
    double Scrolled() { return objc_msgSend<CGRect>(static_cast<id>(m_Pane.GetNativeObject()), Sel("documentVisibleRect")).origin.y; }

    // Red and green bands of one line step each at the top, a yellow one just below what
    // the pane first shows, blue elsewhere.
    Corvel::Test::CRectsDrawer m_Drawer{true,
                                        Core::CColor(0x28, 0x28, 0xC8),
                                        {{Core::C2DRectangle(0, 0, 400, kStep), Core::CColor(0xC8, 0x28, 0x28)},
                                         {Core::C2DRectangle(0, kStep, 400, kStep), Core::CColor(0x28, 0xA0, 0x28)},
                                         {Core::C2DRectangle(0, kPaneSize, 400, kStep), Core::CColor(0xC8, 0xC8, 0x28)}}};
    Corvel::Test::CRecordingWidget m_Content{false, &m_Drawer};
    CScrollablePane m_Pane;
};

} // namespace

TEST_F(CScrollablePaneX11, ShowsTheContentsTopAndAWheelNotchScrollsOneLineStep)
{
    ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] { return PanePixel(50, kStep / 2) == kRed; })) << std::hex << PanePixel(50, kStep / 2);
    EXPECT_EQ(PanePixel(50, kStep + kStep / 2), kGreen);
    // The content below the pane stays hidden.
    EXPECT_EQ(PanePixel(50, kPaneSize + 10), static_cast<long>(kNativeUIWindowBackground));
    Corvel::Test::SaveWindowPNG(m_Input, NativeUIWindowXID(m_Window), Corvel::Test::PicturePath("scroll-pane-top.png"));
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, kWindowLeft + kPaneX + 50, kWindowTop + kPaneY + 100));
    ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 5));
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return PanePixel(50, kStep / 2) == kGreen; })) << std::hex << PanePixel(50, kStep / 2);
    EXPECT_EQ(PanePixel(50, kStep + kStep / 2), kBlue);
    // The band that came into view is drawn, not left as it was.
    EXPECT_EQ(PanePixel(50, kPaneSize - kStep / 2), kYellow);
    EXPECT_EQ(Scrolled(), kStep);
    Corvel::Test::SaveWindowPNG(m_Input, NativeUIWindowXID(m_Window), Corvel::Test::PicturePath("scroll-pane-notch.png"));
}

TEST_F(CScrollablePaneX11, DraggingTheThumbScrollsInProportionToItsTrack)
{
    id scrollView = static_cast<id>(m_Pane.GetNativeObject());
    ASSERT_TRUE(NativeUIScrollViewShowsScroller(scrollView, true));
    const CGRect thumb = NativeUIScrollViewThumbRect(scrollView, true);
    const double thumbLength = std::round(double(kPaneSize) * kPaneSize / kContentHeight);
    ASSERT_EQ(thumb.size.height, thumbLength);
    ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] { return PanePixel(50, kStep / 2) == kRed; }));
    const int x = kWindowLeft + kPaneX + static_cast<int>(thumb.origin.x + thumb.size.width / 2);
    const int y = kWindowTop + kPaneY + static_cast<int>(thumb.origin.y + thumb.size.height / 2);
    constexpr int kDrag = 50;
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, x, y));
    ASSERT_TRUE(Corvel::Test::PressButton(m_Input, 1, true));
    Corvel::Test::DrainLayer();
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, x, y + kDrag));
    ASSERT_TRUE(Corvel::Test::PressButton(m_Input, 1, false));
    const double expected = double(kContentHeight - kPaneSize) * kDrag / (kPaneSize - thumbLength);
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return std::abs(Scrolled() - expected) < 1e-9; })) << Scrolled();
    EXPECT_EQ(NativeUIScrollViewThumbRect(scrollView, true).origin.y, thumb.origin.y + kDrag);
    Corvel::Test::DrainLayer();
    // What stayed in view moved up, and the yellow band came in below it.
    const int yellowTop = kPaneSize - static_cast<int>(expected);
    EXPECT_EQ(PanePixel(50, 5), kBlue);
    EXPECT_EQ(PanePixel(50, yellowTop + kStep / 2), kYellow);
    EXPECT_EQ(PanePixel(50, yellowTop - 2), kBlue);
    EXPECT_EQ(PanePixel(50, yellowTop + kStep + 2), kBlue);
    Corvel::Test::SaveWindowPNG(m_Input, NativeUIWindowXID(m_Window), Corvel::Test::PicturePath("scroll-pane-dragged.png"));
    // The thumb is drawn where it went, the track where it was.
    const int thumbX = static_cast<int>(thumb.origin.x + thumb.size.width / 2);
    EXPECT_EQ(PanePixel(thumbX, static_cast<int>(thumb.origin.y + kDrag + thumb.size.height / 2)),
              static_cast<long>(kNativeUIScrollerThumb));
    EXPECT_EQ(PanePixel(thumbX, static_cast<int>(thumb.origin.y + 10)), static_cast<long>(kNativeUIScrollerTrack));
    // The scroller's track shows beside the content, below the thumb.
    EXPECT_EQ(PanePixel(kPaneSize - 3, kPaneSize - 3), static_cast<long>(kNativeUIScrollerTrack));
}
