#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "DataModel/CCaptureText.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CTooltipBase.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeToolTips.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "X11/CLayerInputTest.h"

using namespace Corvel;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DSize;

namespace {

using NativeUI::Detail::Sel;

// A light widget at (10, 10) of a 300 × 100 tree filling a window whose top-left corner is
// at root (100, 100), with a tooltip over the light widget.
class CTooltipBaseX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        Corvel::Test::CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const double screenHeight = NativeUIMainScreenFrame().size.height;
        m_Window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{100, screenHeight - 200}, {300, 100}},
                                        NSWindowStyleMaskBorderless);
        ASSERT_NE(m_Window, nullptr);
        objc_msgSend<void, BOOL>(m_Window, Sel("setReleasedWhenClosed:"), NO);
        m_Light.SetPosition(C2DPoint(10, 10));
        m_Root.AddChild(&m_Light, 0, nullptr);
        m_Adapter = std::make_unique<GUI::CLightWidgetAdapter>(&m_Root, 0);
        ASSERT_TRUE(m_Adapter->Create(objc_msgSend<id>(m_Window, Sel("contentView"))));
        ASSERT_TRUE(m_Tooltip.CreateInObject(&m_Light));
        objc_msgSend<void, id>(m_Window, Sel("makeKeyAndOrderFront:"), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return objc_msgSend<BOOL>(m_Window, Sel("isKeyWindow")) == YES; }));
    }
    void TearDown() override
    {
        NativeUIToolTipDismiss();
        m_Tooltip.DestroyNativeObject();
        m_Adapter.reset();
        m_Root.RemoveAllChildren();
        objc_msgSend(m_Window, Sel("close"));
        objc_msgSend(m_Window, Sel("release"));
        Corvel::Test::CLayerInputTest::TearDown();
    }

    // Rests the pointer at a root point until a tooltip shows; its text, or "" when none came.
    // A tooltip that must come is waited for as long as a crowded machine needs; one that
    // must not is given the delay and a little more to show up wrongly.
    std::string RestAt(int x, int y, bool expected = true)
    {
        Corvel::Test::MovePointer(m_Input, x, y);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kNativeUIToolTipDelayMs + 400);
        PumpUntil([&] { return NativeUIToolTipWindowXID() != 0 || (!expected && std::chrono::steady_clock::now() > end); });
        return NativeUIShownToolTipText();
    }

    id m_Window = nullptr;
    Corvel::Test::CTestLightWidget m_Root{C2DSize(300, 100)};
    Corvel::Test::CTestLightWidget m_Light{C2DSize(50, 30)};
    std::unique_ptr<GUI::CLightWidgetAdapter> m_Adapter;
    DataModel::CCaptureText m_Text{"Drive 3"};
    GUI::Widgets::CTooltipBase m_Tooltip{&m_Text, 0, false};
};

} // namespace

TEST_F(CTooltipBaseX11, RestingOverTheLightWidgetShowsItsTextOfThatMoment)
{
    EXPECT_EQ(RestAt(115, 115), "Drive 3");
    Corvel::Test::MovePointer(m_Input, 300, 180);
    ASSERT_TRUE(PumpUntil([] { return NativeUIToolTipWindowXID() == 0; }));
    m_Text.SetValue("Drive 7");
    EXPECT_EQ(RestAt(116, 115), "Drive 7");
}

TEST_F(CTooltipBaseX11, NoTooltipShowsBesideTheLightWidgetOrOverItsTransparentPart)
{
    EXPECT_EQ(RestAt(200, 150, false), "");
    m_Light.graphics.solid = false;
    EXPECT_EQ(RestAt(115, 115, false), "");
}
