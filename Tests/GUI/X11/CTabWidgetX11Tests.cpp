#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "GUI/CTabWidget.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeTabView.h"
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
using GUI::Widgets::CTabWidget;

namespace {

// The window's top-left corner on the screen, and the tab widget's in the window.
constexpr int kTabsX = 10, kTabsY = 10;
const Core::CColor kPageColours[] = {{200, 40, 40}, {40, 160, 40}, {40, 40, 200}};

std::uint32_t Rgb(const Core::CColor& c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }

class CTabWidgetX11 : public Corvel::Test::CLayerWindowTest
{
protected:
    void SetUp() override
    {
        Corvel::Test::CLayerWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenWindow(kWindowLeft, kWindowTop, 300, 240);
        if (HasFatalFailure())
            return;
        for (const Core::CColor& colour : kPageColours) {
            m_Drawers.push_back(std::make_unique<Corvel::Test::CRectsDrawer>(true, colour));
            m_Pages.push_back(std::make_unique<Corvel::Test::CRecordingWidget>(false, m_Drawers.back().get()));
        }
        m_Tabs.SetPosition(Core::C2DPoint(kTabsX, kTabsY));
        m_Tabs.SetSize(Core::C2DSize(280, 220));
        ASSERT_TRUE(m_Tabs.CreateInWidget(&m_Parent));
        // Pages come in the content area's size, as their owners make them.
        const CGRect content = objc_msgSend<CGRect>(static_cast<id>(m_Tabs.GetNativeObject()), Sel("contentRect"));
        for (std::size_t i = 0; i < m_Pages.size(); ++i) {
            m_Pages[i]->SetSize(Core::C2DSize(int(content.size.width), int(content.size.height)));
            ASSERT_TRUE(m_Tabs.AddTab(m_Pages[i].get(), i == 0 ? "Audio" : i == 1 ? "MIDI" : "Display"));
        }
        MakeWindowKey();
    }

    void TearDown() override
    {
        m_Pages.clear();
        m_Tabs.DestroyNativeObject();
        CloseWindow();
        Corvel::Test::CLayerWindowTest::TearDown();
    }

    // A point of the content area, in the window.
    long ContentPixel()
    {
        const CGRect content = objc_msgSend<CGRect>(static_cast<id>(m_Tabs.GetNativeObject()), Sel("contentRect"));
        return Corvel::Test::ProbeWindowPixel(m_Input, NativeUIWindowXID(m_Window),
                                              kTabsX + static_cast<int>(content.origin.x + content.size.width / 2),
                                              kTabsY + static_cast<int>(content.origin.y + content.size.height / 2));
    }

    std::vector<std::unique_ptr<Corvel::Test::CRectsDrawer>> m_Drawers;
    std::vector<std::unique_ptr<Corvel::Test::CRecordingWidget>> m_Pages;
    CTabWidget m_Tabs;
};

} // namespace

TEST_F(CTabWidgetX11, AUserClickOnTheSecondLabelShowsItsPageAndSelectsIndexOne)
{
    Corvel::Test::PumpLayerUntil([&] { return ContentPixel() == Rgb(kPageColours[0]); });
    Corvel::Test::SaveWindowPNG(m_Input, NativeUIWindowXID(m_Window), Corvel::Test::PicturePath("tab-widget-first.png"));
    ASSERT_EQ(ContentPixel(), Rgb(kPageColours[0])) << std::hex << ContentPixel();
    const CGRect label = NativeUITabViewLabelRect(static_cast<id>(m_Tabs.GetNativeObject()), 1);
    ASSERT_GT(label.size.width, 0);
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, kWindowLeft + kTabsX + static_cast<int>(label.origin.x + label.size.width / 2),
                                          kWindowTop + kTabsY + static_cast<int>(label.size.height / 2)));
    ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
    EXPECT_TRUE(Corvel::Test::PumpLayerUntil([&] { return ContentPixel() == Rgb(kPageColours[1]); }))
        << std::hex << ContentPixel();
    Corvel::Test::SaveWindowPNG(m_Input, NativeUIWindowXID(m_Window), Corvel::Test::PicturePath("tab-widget-second.png"));
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 1);
    // The delegate stored it: the view's answer is not needed.
    m_Tabs.DestroyNativeObject();
    EXPECT_EQ(m_Tabs.GetSelectedTab(), 1);
}
