#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <X11/Xlib.h>
#include <cairo.h>

#include "Core/CColor.h"
#include "GUI/CDragDropSourceBase.h"
#include "GUI/CDragDropTargetBase.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/DrawingHelpers.h"
#include "Platform/Clipboard/Pasteboard.h"
#include "Platform/NativeUI/NativeDragging.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/GUI/DragDropFakes.h"
#include "Tests/GUI/DragDropTestViews.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Corvel::Test::CRecordingSource;
using Platform::CX11Display;
using Platform::CX11MainLoop;

namespace {

constexpr int kScreenHeight = 800;

// A 32 x 32 red square.
class CRedSquare : public Graphics::C2DGraphicsBase
{
public:
    CRedSquare() { SetSize(Core::C2DSize(32, 32)); }
    void Draw(Graphics::IDrawSurface& surface) override
    {
        Graphics::SetSurfaceColorFromBytes(surface, Core::CColor(255, 0, 0), 1.0);
        Graphics::FillRectangle(surface, Core::C2DRectangle(0, 0, 32, 32));
    }
    bool HitTest(const Core::C2DPoint&) override { return true; }
    bool IsTransparent() override { return false; }
};

struct CBox
{
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
};

// The box of the pure red pixels of a PNG.
CBox RedBox(const std::string& path)
{
    CBox box;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(picture);
        const int stride = cairo_image_surface_get_stride(picture);
        for (int y = 0; y < cairo_image_surface_get_height(picture); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) {
                const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                if ((pixel & 0xFFFFFF) != 0xFF0000)
                    continue;
                if (box.left < 0 || x < box.left)
                    box.left = x;
                if (box.top < 0 || y < box.top)
                    box.top = y;
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    }
    cairo_surface_destroy(picture);
    return box;
}

// Two windows of the process side by side, A with a text source, B with a target whose
// receiver takes copies; the test drives the pointer through XTest on its own connection.
class COSXDragDropHandlerX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        Corvel::Test::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
        ASSERT_TRUE(::Corvel::Test::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
        NativeUISetBackingScaleOverride(1);

        // X top-left corners (100, 100) and (500, 100), 200 x 200 each.
        m_WindowA = MakeWindow(100);
        m_WindowB = MakeWindow(500);
        m_SourceView = Corvel::Test::CreateDragDropTestView(CGRect{{0, 100}, {100, 100}}, m_SourceHandler);
        m_TargetView = Corvel::Test::CreateDragDropTestView(CGRect{{0, 0}, {200, 200}}, m_TargetHandler);
        objc_msgSend<void, id>(objc_msgSend<id>(m_WindowA, sel_registerName("contentView")),
                               sel_registerName("addSubview:"), m_SourceView);
        objc_msgSend<void, id>(objc_msgSend<id>(m_WindowB, sel_registerName("contentView")),
                               sel_registerName("addSubview:"), m_TargetView);
        m_Source.AddProvider(&m_Provider);
        m_Source.SetDragImage(&m_Image);
        m_SourceHandler.AddSource(&m_Source);
        m_Target.AddReceiver(&m_Receiver, kDragDropCopy);
        m_TargetHandler.AddTarget(&m_Target);
        for (id window : {m_WindowA, m_WindowB})
            objc_msgSend<void, id>(window, sel_registerName("orderFront:"), nullptr);
        Pump(20);
        // Grey windows, so that the picture shows the drag image above them.
        for (id window : {m_WindowA, m_WindowB}) {
            cairo_t* cr = cairo_create(NativeUIWindowBacking(window));
            cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
            cairo_paint(cr);
            cairo_destroy(cr);
            NativeUIFlushWindowRect(window, CGRect{{0, 0}, {200, 200}});
        }
        Pump(5);
    }

    void TearDown() override
    {
        NativeUIDraggingSessionCancel();
        for (id object : {m_SourceView, m_TargetView, m_WindowA, m_WindowB})
            if (object != nullptr)
                objc_msgSend(object, sel_registerName("release"));
        Platform::CPasteboard::GetDragging()->ClearContents();
        NativeUISetBackingScaleOverride(0);
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        Corvel::Test::CLayerDisplayTest::TearDown();
    }

    static id MakeWindow(int left)
    {
        return NativeUICreateWindow(NativeUIWindowClass(),
                                    CGRect{{static_cast<double>(left), kScreenHeight - 100.0 - 200.0}, {200, 200}},
                                    NSWindowStyleMaskTitled);
    }

    // Lets the layer read what the server delivered.
    void Pump(int passes)
    {
        XSync(m_Input, False);
        for (int pass = 0; pass < passes; ++pass)
            CX11MainLoop::GetMain().RunPass(Platform::kRunLoopDefaultMode, 5);
    }

    void MoveTo(int x, int y)
    {
        ASSERT_TRUE(::Corvel::Test::MovePointer(m_Input, x, y));
        Pump(5);
    }

    Display* m_Input = nullptr;
    id m_WindowA = nullptr;
    id m_WindowB = nullptr;
    id m_SourceView = nullptr;
    id m_TargetView = nullptr;
    CRedSquare m_Image;
    Corvel::Test::CFakeProvider m_Provider{{"public.utf8-plain-text"}, "Gain 3 dB"};
    CRecordingSource m_Source;
    Corvel::Test::CFakeReceiver m_Receiver;
    CDragDropTargetBase m_Target;
    GUI::Private::COSXDragDropHandler m_SourceHandler;
    GUI::Private::COSXDragDropHandler m_TargetHandler;
};

} // namespace

TEST_F(COSXDragDropHandlerX11, TextDraggedFromOneWindowToAnotherIsCopiedUnderADragImageThatFollowsThePointer)
{
    MoveTo(120, 120);
    ASSERT_TRUE(::Corvel::Test::PressButton(m_Input, 1, true));
    Pump(5);
    // Beyond the 2-pixel box: the session starts with the pointer 30 right of and 20 below
    // the picture's top-left corner, the source view's.
    MoveTo(130, 120);
    ASSERT_NE(NativeUICurrentDraggingSession(), nullptr);
    EXPECT_TRUE(m_Source.IsDragging());
    EXPECT_NE(NativeUIDraggingImageWindow(), 0u);
    for (int x = 200; x <= 560; x += 60)
        MoveTo(x, 150);
    EXPECT_TRUE(m_Target.IsDropping());
    EXPECT_EQ(m_Target.GetDropOperation(), kDragDropCopy);
    EXPECT_TRUE(m_Receiver.m_Loaded.empty());

    const std::string path = Corvel::Test::PicturePath("corvel-drag-image.png");
    ASSERT_TRUE(::Corvel::Test::SaveWindowPNG(m_Input, 0, path));
    const CBox box = RedBox(path);
    EXPECT_EQ(box.left, 560 - 30);
    EXPECT_EQ(box.top, 150 - 20);
    EXPECT_EQ(box.right - box.left, 32);
    EXPECT_EQ(box.bottom - box.top, 32);

    ASSERT_TRUE(::Corvel::Test::PressButton(m_Input, 1, false));
    Pump(10);
    EXPECT_EQ(NativeUICurrentDraggingSession(), nullptr);
    EXPECT_EQ(NativeUIDraggingImageWindow(), 0u);
    EXPECT_EQ(m_Receiver.m_Loaded, "Gain 3 dB");
    EXPECT_EQ(m_Source.m_Ends, std::vector<DragDropOperation>{kDragDropCopy});
    EXPECT_FALSE(m_Source.IsDragging());
    EXPECT_FALSE(m_Target.IsDropping());
}
