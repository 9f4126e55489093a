/*
 * Drives a skin's image knob with synthetic X input and checks the parameter value together with
 * the frame drawn. The fixture writes the picture strip, parses the markup that names it and shows
 * the skin's root in a window. The test then pumps after each input before it reads a result.
 */
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/CResourcesManager.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"
#include "Tests/AppEngine/SkinUI/X11/CAdapterWindow.h"
#include "Tests/GUI/TestPictures.h"
#include "X11/CLayerInputTest.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cairo.h>

#include <memory>

using namespace Corvel;
namespace CT = Corvel::Test;

namespace
{

// A skin's knob over a 9-frame strip (frame k grey 20 k + 40) on "gain", -24 to 24 dB, in a
// 200 x 100 window at (100, 100) of the suite's own X server.
class SkinKnobX11 : public CT::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CT::CLayerInputTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so this one has to
        // stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        GUI::EnsureActivationPolicy();
        CT::WriteGreyStrip(m_Folder.File("strip9.png"), 9);
        m_Skin.UseResources(m_Pictures);
        m_Skin.parser.SetRootPath((m_Folder.path.string() + "/").c_str());
        ASSERT_TRUE(m_Skin.Load(
            R"(<IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" images_count="9" pixel_range="100"/>)"));
        m_Knob = m_Skin.Last<DataModel::GUIWidgets::CGUIImageParamKnob>();
        ASSERT_NE(m_Knob, nullptr);
        m_Window = std::make_unique<CT::CAdapterWindow>(m_Skin.root, Core::C2DSize(200, 100));
        ASSERT_TRUE(m_Window->IsReady());
    }

    void TearDown() override
    {
        m_Window.reset();
        CT::CLayerInputTest::TearDown();
    }

    void Pump()
    {
        // Waits until the server has handled the input requests, so that their events exist before
        // the layer is drained.
        XSync(m_Input, False);
        Drain();
    }

    // The grey of the knob's centre in the window's picture.
    int CentreGrey()
    {
        cairo_surface_t* backing = m_Window->Backing();
        if (backing == nullptr)
            return -1;
        cairo_surface_flush(backing);
        const Core::C2DPoint at = m_Knob->GetPosition();
        // A grey has equal channels, so the lowest byte is enough.
        return static_cast<int>(CT::PixelAt(backing, at.x + 20, at.y + 20) & 0xFFu);
    }

    CT::SPictureFolder m_Folder;
    GUI::CResourcesManager m_Pictures;
    CT::SParamSkin m_Skin;
    DataModel::GUIWidgets::CGUIImageParamKnob* m_Knob = nullptr;
    std::unique_ptr<CT::CAdapterWindow> m_Window;
};

} // namespace

TEST_F(SkinKnobX11, AnUpwardDragOfAQuarterOfThePixelRangeRaisesTheValueTwoFramesAndTheWheelOneMore)
{
    // Grey 120 is frame 4, the middle of the nine, for a gain of 0.
    EXPECT_EQ(CentreGrey(), 120);

    const int x = 100 + m_Knob->GetPosition().x + 20;
    const int y = 100 + m_Knob->GetPosition().y + 30;
    ASSERT_TRUE(CT::MovePointer(m_Input, x, y));
    Pump();
    ASSERT_TRUE(CT::PressButton(m_Input, 1, true));
    Pump();
    // Five moves of 5 pixels cover 25 of the 100, a quarter of the 48 dB span: 12 dB.
    for (int step = 1; step <= 5; ++step)
    {
        ASSERT_TRUE(CT::MovePointer(m_Input, x, y - 5 * step));
        Pump();
    }
    ASSERT_TRUE(CT::PressButton(m_Input, 1, false));
    Pump();
    EXPECT_DOUBLE_EQ(m_Skin.Gain().GetValue(), 12.0);
    // 12 dB is 36/48 of the span, so 6 of the 8 steps: 20 * 6 + 40 = 160.
    EXPECT_EQ(CentreGrey(), 160);

    // X reports a wheel step up as button 4; here it adds one frame, 48 / 8 = 6 dB.
    ASSERT_TRUE(CT::ClickButton(m_Input, 4));
    Pump();
    EXPECT_DOUBLE_EQ(m_Skin.Gain().GetValue(), 18.0);
    EXPECT_EQ(CentreGrey(), 180);
    cairo_surface_write_to_png(m_Window->Backing(), CT::PicturePath("SkinKnobX11_after_wheel.png").c_str());
}
