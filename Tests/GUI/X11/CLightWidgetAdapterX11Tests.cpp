#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <cairo.h>

#include "GUI/CBitmapLightWidget.h"
#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CTextLightWidget.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/IDrawPath.h"
#include "Layout/CGroupLayoutCell.h"
#include "Layout/CLightWidgetLayoutCell.h"
#include "Layout/CLayoutOptions.h"
#include "Layout/CWidgetSizeFollower.h"
#include "Graphics/CGraphicResourcesManager.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::CColor;
using Corvel::Test::LargestChannelDifference;
using Corvel::Test::PicturePath;
using Corvel::Test::PixelAt;
namespace CT = Corvel::Test;

namespace {

using NativeUI::Detail::Sel;

// A flat background with an anti-aliased disc.
class CPanelDrawer : public Graphics::C2DGraphicsBase
{
public:
    CPanelDrawer(C2DSize size, CColor background, CColor disc) : m_Background(background), m_Disc(disc)
    {
        SetSize(size);
    }
    void Draw(Graphics::IDrawSurface& surface) override
    {
        Graphics::SetSurfaceColorFromBytes(surface, m_Background, 1.0);
        Graphics::FillRectangle(surface, C2DRectangle(C2DPoint(), GetSize()));
        Graphics::SetSurfaceColorFromBytes(surface, m_Disc, 1.0);
        surface.GetPath().Clear();
        surface.GetPath().Arc(GetSize().width / 2.0 + 0.3, GetSize().height / 2.0 + 0.7, GetSize().height / 3.0, 0, 360);
        surface.FillPath();
        surface.GetPath().Clear();
    }
    bool HitTest(const C2DPoint&) override { return true; }
    bool IsTransparent() override { return false; }

private:
    CColor m_Background, m_Disc;
};

// A 64 × 64 picture with four coloured quadrants and a translucent ring, written as PNG.
bool WritePicture(const std::string& path)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cairo = cairo_create(surface);
    const double colours[4][3] = {{0.9, 0.1, 0.1}, {0.1, 0.7, 0.2}, {0.1, 0.2, 0.9}, {0.9, 0.8, 0.1}};
    for (int i = 0; i < 4; ++i) {
        cairo_set_source_rgb(cairo, colours[i][0], colours[i][1], colours[i][2]);
        cairo_rectangle(cairo, (i % 2) * 32, (i / 2) * 32, 32, 32);
        cairo_fill(cairo);
    }
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.6);
    cairo_set_line_width(cairo, 5);
    cairo_arc(cairo, 32, 32, 20, 0, 2 * 3.14159265);
    cairo_stroke(cairo);
    cairo_destroy(cairo);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

// A text widget whose clicks the test reads.
class CRecordingTextWidget : public GUI::LightWidgets::CTextLightWidget
{
public:
    CRecordingTextWidget() : CTextLightWidget(false, true) {}
    GUI::IMouseTarget* GetMouseTarget() override { return &m_Recorder; }

    std::vector<CT::CMouseCall> calls;

private:
    CT::CForwardingMouseRecorder m_Recorder{*CLightWidget::GetMouseTarget(), calls};
};

// A 400 × 200 window at (100, 100) whose content holds an adapter over a panel with a row
// of layout cells holding a bitmap, a text and a graphics light widget.
class CLightWidgetAdapterX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
    }

    void TearDown() override
    {
        m_Adapter.reset();
        objc_msgSend(m_Window, Sel("release"));
        NativeUISetBackingScaleOverride(0);
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        CT::CLayerDisplayTest::TearDown();
    }

    void BuildTree()
    {
        const std::string path = PicturePath("CLightWidgetAdapterX11_picture.png");
        ASSERT_TRUE(WritePicture(path));
        Graphics::ISharedImageResource* picture = m_Resources.CreateImageResource(path.c_str(), 1.0);
        ASSERT_NE(picture, nullptr);
        cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
        m_PictureTopLeft = PixelAt(file, 5, 5);
        cairo_surface_destroy(file);
        m_Bitmap.GetImage().SetImage(picture, nullptr);
        m_Bitmap.GetImage().FitToImage();
        m_Text.text.SetValue("Drive");
        // A row of cells with a margin of 16 and a spacing of 24, centred vertically.
        m_Row.SetFitToContent(false);
        m_Row.SetInternalVAlign(Core::Align::kVAlignCenter);
        for (GUI::ILightWidget* widget : {static_cast<GUI::ILightWidget*>(&m_Bitmap), static_cast<GUI::ILightWidget*>(&m_Text),
                                          static_cast<GUI::ILightWidget*>(&m_Graphics)}) {
            m_Root.AddChild(widget, 0, nullptr);
            m_Cells.push_back(std::make_unique<GUI::CLightWidgetLayoutCell>(widget, 0, 0, 0, Layout::kLayoutRow));
            m_Row.InsertCell(m_Cells.back().get(), Layout::CLayoutOptions(), 0);
        }
        m_Row.Layout(Layout::CLayoutOrigin(0, 0));
        int x = 16;
        for (GUI::ILightWidget* widget : {static_cast<GUI::ILightWidget*>(&m_Bitmap), static_cast<GUI::ILightWidget*>(&m_Text),
                                          static_cast<GUI::ILightWidget*>(&m_Graphics)}) {
            ASSERT_EQ(widget->GetPosition(), C2DPoint(x, (200 - widget->GetSize().height) / 2));
            x += widget->GetSize().width + 24;
        }
    }

    void MakeWindow(double scale)
    {
        NativeUISetBackingScaleOverride(scale);
        const double screenHeight = NativeUIMainScreenFrame().size.height;
        m_Window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{100, screenHeight - 100 - 200}, {400, 200}},
                                        NSWindowStyleMaskTitled);
        ASSERT_NE(m_Window, nullptr);
        m_Adapter = std::make_unique<GUI::CLightWidgetAdapter>(&m_Root, 0);
        ASSERT_TRUE(m_Adapter->IsConstructed());
        ASSERT_TRUE(m_Adapter->Create(objc_msgSend<id>(m_Window, Sel("contentView"))));
        objc_msgSend<void, id>(m_Window, Sel("makeKeyAndOrderFront:"), nullptr);
        Pump();
        NativeUIDisplayWindow(m_Window, true);
        Pump();
    }

    // What the test's own connection sent is handled by the layer.
    void Pump()
    {
        XSync(m_Input, False);
        CT::DrainLayer();
    }

    Display* m_Input = nullptr;
    id m_Window = nullptr;
    // Outlives the picture it made.
    Graphics::CGraphicResourcesManager m_Resources;
    GUI::LightWidgets::CGraphicsLightWidget m_Root{
        new CPanelDrawer(C2DSize(400, 200), CColor(230, 230, 235), CColor(200, 210, 230)), 1};
    GUI::LightWidgets::CBitmapLightWidget m_Bitmap;
    CRecordingTextWidget m_Text;
    GUI::LightWidgets::CGraphicsLightWidget m_Graphics{
        new CPanelDrawer(C2DSize(80, 64), CColor(40, 40, 60), CColor(250, 150, 30)), 1};
    Layout::CGroupLayoutCell m_Row{400, 200, 16, 0, 24, Layout::kLayoutRow};
    std::vector<std::unique_ptr<GUI::CLightWidgetLayoutCell>> m_Cells;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_Adapter;
    std::uint32_t m_PictureTopLeft = 0;
};

} // namespace

TEST_F(CLightWidgetAdapterX11, AtScaleTwoTheWindowShowsTheTreeAsItDrawsOffscreen)
{
    BuildTree();
    MakeWindow(2);
    cairo_surface_t* backing = NativeUIWindowBacking(m_Window);
    ASSERT_NE(backing, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(backing), 800);
    ASSERT_EQ(cairo_image_surface_get_height(backing), 400);
    cairo_surface_write_to_png(backing, PicturePath("CLightWidgetAdapterX11_window.png").c_str());

    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 400);
    cairo_surface_set_device_scale(reference, 2, 2);
    cairo_t* cairo = cairo_create(reference);
    {
        Graphics::CairoDrawSurface surface(cairo);
        m_Root.GetRecursiveGraphics()->Draw(surface);
    }
    cairo_destroy(cairo);
    cairo_surface_write_to_png(reference, PicturePath("CLightWidgetAdapterX11_reference.png").c_str());

    // What the X server shows, read back from the window.
    const std::string screenPath = PicturePath("CLightWidgetAdapterX11_screen.png");
    ASSERT_TRUE(CT::SaveWindowPNG(m_Input, NativeUIWindowXID(m_Window), screenPath));
    cairo_surface_t* screen = cairo_image_surface_create_from_png(screenPath.c_str());
    ASSERT_EQ(cairo_image_surface_get_width(screen), 800);
    ASSERT_EQ(cairo_image_surface_get_height(screen), 400);
    int worst = 0, worstOnScreen = 0;
    C2DPoint worstAt;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x) {
            const std::uint32_t expected = PixelAt(reference, x, y);
            const int difference = LargestChannelDifference(PixelAt(backing, x, y), expected);
            worstOnScreen = std::max(worstOnScreen, LargestChannelDifference(PixelAt(screen, x, y), expected));
            if (difference > worst) {
                worst = difference;
                worstAt = C2DPoint(x, y);
            }
        }
    cairo_surface_destroy(screen);
    EXPECT_LE(worstOnScreen, 1);
    cairo_surface_destroy(reference);
    EXPECT_LE(worst, 1) << "at " << worstAt.x << "," << worstAt.y;
    // The picture's top-left quadrant and the graphics' disc, in device pixels.
    const C2DPoint picture = m_Bitmap.GetPosition();
    EXPECT_EQ(PixelAt(backing, 2 * picture.x + 10, 2 * picture.y + 10), m_PictureTopLeft);
    const C2DPoint graphics = m_Graphics.GetPosition();
    EXPECT_EQ(PixelAt(backing, 2 * (graphics.x + 40), 2 * (graphics.y + 32)), 0xFA961Eu);
}

TEST_F(CLightWidgetAdapterX11, AnXTestClickOnTheTextGivesItDownUpClickInOrderAndTheFocus)
{
    ASSERT_TRUE(CT::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    BuildTree();
    MakeWindow(2);
    const C2DPoint text = m_Text.GetPosition();
    const C2DSize size = m_Text.GetSize();
    // At backing scale 2 the X server's pixels are device pixels: two per point.
    ASSERT_TRUE(CT::MovePointer(m_Input, 2 * (100 + text.x + size.width / 2), 2 * (100 + text.y + size.height / 2)));
    Pump();
    ASSERT_TRUE(CT::ClickButton(m_Input, 1));
    std::vector<std::string> clicks;
    const auto readClicks = [&] {
        clicks.clear();
        for (const CT::CMouseCall& call : m_Text.calls)
            if (call.name == "OnLeftButtonDown" || call.name == "OnLeftButtonUp" || call.name == "OnLeftClick") {
                clicks.push_back(call.name);
                EXPECT_EQ(call.position, C2DPoint(size.width / 2, size.height / 2)) << call.name;
            }
        return clicks.size() >= 3;
    };
    XSync(m_Input, False);
    CT::PumpLayerUntil([&] { return m_Text.calls.size() >= 3 && readClicks(); });
    readClicks();
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnLeftButtonDown", "OnLeftButtonUp", "OnLeftClick"}));
    EXPECT_TRUE(m_Text.HasFocus());
    EXPECT_EQ(m_Text.GetState()->GetValue(), GUI::kWidgetStateMouseOver);
}
