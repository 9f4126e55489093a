/*
 * Shows widgets in windows of the native layer and checks what reaches the pixels, the mouse
 * target and the run loop. A test makes a window at a chosen scale, creates a recording widget in
 * its content view, and calls Show, which orders the window front, pumps the main loop and forces
 * a display. Drawing is then read from the window's cairo backing or from the X server, while
 * input is sent over a second X connection, m_Input. Because events cross between two connections,
 * Pump must run between sending input and reading its effect. The drawers and the run loop request
 * defined here record what they see in the middle of a drawing or of a queue.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <X11/Xlib.h>
#include <cairo.h>

#include "GUI/CGraphicsLightWidget.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/CWidgetAdapter.h"
#include "Graphics/CColorDrawer.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/IDrawPath.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Tests/GUI/RecordingWidget.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "Tests/Support/CEventCounter.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace NativeUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Core::CColor;
using Corvel::Test::CRecordingWidget;
using Corvel::Test::CRectsDrawer;
using Corvel::Test::LargestChannelDifference;
using Corvel::Test::PicturePath;
using Corvel::Test::PixelAt;

namespace {

using NativeUI::Detail::Sel;

// White with a red bar and a blue disc, so edges are anti-aliased.
class CDiscDrawer : public Graphics::C2DGraphicsBase
{
public:
    // Later shapes paint over earlier ones, so the white ground has to come first. Bar and disc
    // both lie within a 100 by 50 widget and don't overlap.
    void Draw(Graphics::IDrawSurface& surface) override
    {
        Graphics::SetSurfaceColorFromBytes(surface, CColor(255, 255, 255), 1.0);
        Graphics::FillRectangle(surface, C2DRectangle(C2DPoint(), GetSize()));
        Graphics::SetSurfaceColorFromBytes(surface, CColor(255, 0, 0), 1.0);
        Graphics::FillRectangle(surface, C2DRectangle(5, 5, 30, 10));
        Graphics::SetSurfaceColorFromBytes(surface, CColor(0, 0, 255), 1.0);
        // The path belongs to the surface, so it is emptied before the arc, to keep earlier
        // segments out of the fill, and again afterwards, to leave none for later drawing.
        surface.GetPath().Clear();
        surface.GetPath().Arc(65.3, 25.7, 17.4, 0, 360);
        surface.FillPath();
        surface.GetPath().Clear();
    }
    bool HitTest(const C2DPoint&) override { return true; }
    // Holds because Draw covers the whole size with opaque white first.
    bool IsTransparent() override { return false; }
};

// A window of the layer whose content view holds the widgets under test, at a known place
// of the test's Xvfb.
class CWidgetX11 : public Corvel::Test::CLayerDisplayTest
{
protected:
    // Opens a connection of the test's own to the same server, so that input and pixel probes come
    // from a client other than the layer. The early return is needed because a skip or failure in
    // the base SetUp doesn't end this function.
    void SetUp() override
    {
        Corvel::Test::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Input = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
    }

    // Tests that release their window themselves set m_Window to null, and the release here is
    // then a message to nil. The scale override is reset so that one test's scale doesn't carry
    // into the next.
    void TearDown() override
    {
        objc_msgSend(m_Window, Sel("release"));
        NativeUISetBackingScaleOverride(0);
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
        Corvel::Test::CLayerDisplayTest::TearDown();
    }

    // Top-left corner (left, top) on the screen.
    id MakeWindow(int left, int top, C2DSize size, double scale)
    {
        // The override is set before the window is created, so the window starts out with the
        // wanted scale.
        NativeUISetBackingScaleOverride(scale);
        // Window frames measure y upwards from the bottom of the screen, so the top offset is
        // flipped. On a screen 768 high, a window 100 high at top 100 gets y = 768 - 100 - 100 =
        // 568.
        const double screenHeight = NativeUIMainScreenFrame().size.height;
        m_Window = NativeUICreateWindow(
            NativeUIWindowClass(),
            CGRect{{double(left), screenHeight - top - size.height}, {double(size.width), double(size.height)}},
            NSWindowStyleMaskTitled);
        return m_Window;
    }

    id ContentView() const { return objc_msgSend<id>(m_Window, Sel("contentView")); }

    // Call it after the widget is created, so the forced display includes the widget. The passes
    // before it take in the events of showing the window; those after it handle what the display
    // itself caused.
    void Show()
    {
        objc_msgSend<void, id>(m_Window, Sel("makeKeyAndOrderFront:"), nullptr);
        Pump(20);
        NativeUIDisplayWindow(m_Window, true);
        Pump(5);
    }

    // An XTest click at the screen point reaches the widget's target as one press, release
    // and click at the widget's point.
    void ClickAndExpectOneClickAt(CRecordingWidget& widget, C2DPoint screen, C2DPoint expected)
    {
        ASSERT_TRUE(::Corvel::Test::MovePointer(m_Input, screen.x, screen.y));
        // Lets the layer handle the motion before the button goes down.
        Pump(5);
        ASSERT_TRUE(::Corvel::Test::ClickButton(m_Input, 1));
        Pump(10);
        // Moves, enters and other recorded calls are left out, so the count covers just the press,
        // the release and the click.
        std::vector<Corvel::Test::CRecordedCall> clicks;
        for (const Corvel::Test::CRecordedCall& call : widget.mouse.calls)
            if (call.name == "OnMouseDown" || call.name == "OnMouseUp" || call.name == "OnClick")
                clicks.push_back(call);
        // Has to be fatal, as the loop below indexes three entries.
        ASSERT_EQ(clicks.size(), 3u);
        const char* names[] = {"OnMouseDown", "OnMouseUp", "OnClick"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(clicks[i].name, names[i]);
            EXPECT_EQ(clicks[i].position, expected);
        }
    }

    void Pump(int passes)
    {
        // Waits until the server has processed the requests sent on m_Input, so the events they
        // cause have been generated before the loop runs. False keeps the events queued on this
        // connection.
        XSync(m_Input, False);
        for (int pass = 0; pass < passes; ++pass)
            Platform::CX11MainLoop::GetMain().RunPass(Platform::kRunLoopDefaultMode, 5);
    }

    Display* m_Input = nullptr;
    id m_Window = nullptr;
};

} // namespace

// Draws the same picture twice, through a widget and straight onto a cairo bitmap, and compares
// the two pixel by pixel. At scale 2 the 200 point window is 400 pixels wide, and the 100 by 50
// widget fills 200 by 100 pixels in its top-left corner.
TEST_F(CWidgetX11, AtScaleTwoAWidgetFillsItsBackingPixelsAsItsDrawerDoesOnABitmapOfTheSameScale)
{
    MakeWindow(100, 100, C2DSize(200, 100), 2);
    ASSERT_NE(m_Window, nullptr);
    CDiscDrawer drawer;
    CRecordingWidget widget(false, &drawer);
    widget.SetSize(C2DSize(100, 50));
    ASSERT_TRUE(widget.Create(ContentView()));
    Show();
    cairo_surface_t* backing = NativeUIWindowBacking(m_Window);
    ASSERT_NE(backing, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(backing), 400);
    cairo_surface_write_to_png(backing, PicturePath("CWidgetX11_scale2_window.png").c_str());

    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    // Lets the drawer keep working in points: a radius of 17.4 covers 34.8 pixels, as it does in
    // the window.
    cairo_surface_set_device_scale(reference, 2, 2);
    cairo_t* cairo = cairo_create(reference);
    {
        // The inner scope ends the wrapper's life before the cairo context it draws on is
        // destroyed.
        Graphics::CairoDrawSurface surface(cairo);
        drawer.Draw(surface);
    }
    cairo_destroy(cairo);
    cairo_surface_write_to_png(reference, PicturePath("CWidgetX11_scale2_reference.png").c_str());

    int worst = 0, blue = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const std::uint32_t expected = PixelAt(reference, x, y);
            worst = std::max(worst, LargestChannelDifference(PixelAt(backing, x, y), expected));
            // Counts pure blue in the reference. Without this count, two blank pictures would also
            // match.
            blue += expected == 0x0000FF ? 1 : 0;
        }
    cairo_surface_destroy(reference);
    // One step per colour channel is allowed for rounding. The expected blue area is about 3805
    // pixels, and the rim is about 219 pixels long, so losing its blended pixels stays within the
    // 250 allowed.
    EXPECT_LE(worst, 1);
    // The disc covers about pi * 34.8^2 device pixels.
    EXPECT_NEAR(blue, 3.14159 * 34.8 * 34.8, 250);
    // Beside the widget the window shows its own background.
    EXPECT_EQ(PixelAt(backing, 300, 50), kNativeUIWindowBackground);
}

// Paints red, looks at the window's pixel under the middle of the widget, then paints green.
class CHalfwayProbeDrawer : public Graphics::C2DGraphicsBase
{
public:
    // The probe position is in device pixels of the window's backing, not in widget points.
    CHalfwayProbeDrawer(id window, int x, int y) : m_Window(window), m_X(x), m_Y(y) {}
    void Draw(Graphics::IDrawSurface& surface) override
    {
        Graphics::SetSurfaceColorFromBytes(surface, CColor(255, 0, 0), 1.0);
        Graphics::FillRectangle(surface, C2DRectangle(C2DPoint(), GetSize()));
        // With no backing, halfway keeps its previous value, which is 0 before the first
        // successful probe.
        if (cairo_surface_t* backing = NativeUIWindowBacking(m_Window)) {
            // Makes cairo complete pending drawing, so the probe sees all that has been drawn into
            // the window so far.
            cairo_surface_flush(backing);
            halfway = PixelAt(backing, m_X, m_Y);
        }
        Graphics::SetSurfaceColorFromBytes(surface, finish, 1.0);
        Graphics::FillRectangle(surface, C2DRectangle(C2DPoint(), GetSize()));
    }
    bool HitTest(const C2DPoint&) override { return true; }
    bool IsTransparent() override { return false; }

    std::uint32_t halfway = 0;
    // Can be changed between two draws, which lets a test tell redrawn pixels from old ones.
    CColor finish{0, 255, 0};

private:
    id m_Window;
    int m_X, m_Y;
};

// Through the back buffer the window shows only the finished picture; drawn straight, it
// holds the drawing half done while the drawer works. Both end with the same pixels.
TEST_F(CWidgetX11, TheOffscreenTypeChoosesBetweenABackBufferAndDrawingStraightIntoTheWindow)
{
    // The halfway field is the colour expected in the window while the drawer is still working:
    // the untouched background when a buffer takes the drawing, red when the drawing goes straight
    // in.
    struct Case {
        int type;
        bool buffered;
        std::uint32_t halfway;
    };
    const Case cases[] = {
        {CWidget::kOffscreenBuffered, true, kNativeUIWindowBackground},
        {CWidget::kOffscreenNone, false, 0xFF0000},
        {CWidget::kOffscreenCard, false, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MakeWindow(100, 100, C2DSize(200, 100), 2);
        ASSERT_NE(m_Window, nullptr);
        // The widget's middle, (100, 50) in window points, in device pixels.
        CHalfwayProbeDrawer drawer(m_Window, 200, 100);
        CRecordingWidget widget(false, &drawer);
        widget.SetOffscreenType(c.type);
        // In device pixels the widget covers x 100 to 299 and y 50 to 149. The probes below lie
        // just inside two corners and in the middle, and (99, 49) lies just outside.
        widget.SetPosition(C2DPoint(50, 25));
        widget.SetSize(C2DSize(100, 50));
        ASSERT_TRUE(widget.Create(ContentView()));
        Show();
        cairo_surface_t* backing = NativeUIWindowBacking(m_Window);
        ASSERT_NE(backing, nullptr);
        cairo_surface_write_to_png(
            backing, PicturePath(("CWidgetX11_offscreen" + std::to_string(c.type) + ".png").c_str()).c_str());
        // Read before the partial redraw below, because each Draw with a backing overwrites the
        // value.
        EXPECT_EQ(drawer.halfway, c.halfway);
        for (const C2DPoint& at : {C2DPoint(101, 51), C2DPoint(200, 100), C2DPoint(298, 148)})
            EXPECT_EQ(PixelAt(backing, at.x, at.y), 0x00FF00u) << at.x << "," << at.y;
        EXPECT_EQ(PixelAt(backing, 99, 49), kNativeUIWindowBackground);
        // Fatal, so that the size check after it can't go through a null buffer.
        ASSERT_EQ(widget.GetOffscreenBuffer() != nullptr, c.buffered);
        if (c.buffered)
            EXPECT_EQ(widget.GetOffscreenBuffer()->GetSize(), C2DSize(200, 100)) << "the view's device pixels";
        // A redraw of a corner changes the corner only.
        drawer.finish = CColor(0, 0, 255);
        // Ten points are 20 pixels here, so x 100 to 119 and y 50 to 69 are redrawn. The drawer
        // fills its whole size with blue, yet (125, 55) must stay green, which shows that drawing
        // is clipped to the invalid area.
        widget.Invalidate(C2DRectangle(0, 0, 10, 10));
        NativeUIDisplayWindow(m_Window, false);
        EXPECT_EQ(PixelAt(backing, 105, 55), 0x0000FFu);
        EXPECT_EQ(PixelAt(backing, 125, 55), 0x00FF00u);
        EXPECT_EQ(PixelAt(backing, 200, 100), 0x00FF00u);
        // The same widget, already shown, changes type here, and a buffer it held must be gone at
        // once.
        widget.SetOffscreenType(CWidget::kOffscreenNone);
        EXPECT_EQ(widget.GetOffscreenBuffer(), nullptr) << "only the buffered type keeps a buffer";
        widget.DestroyNativeObject();
        objc_msgSend(m_Window, Sel("release"));
        // Keeps TearDown from releasing this window a second time, and leaves the member clear for
        // the next case.
        m_Window = nullptr;
    }
}

// Notes the display passes made before it runs.
class CPassCountRequest : public Platform::IRunLoopRequest
{
public:
    // Keeps a reference, so the counter must outlive the queued request.
    explicit CPassCountRequest(unsigned long& seen) : m_Seen(seen) {}
    void Perform() override { m_Seen = NativeUIDisplayPassCount(); }

private:
    unsigned long& m_Seen;
};

// A widget of high redraw priority is redrawn ahead of the work already waiting on the
// main run loop; one of normal priority after it.
TEST_F(CWidgetX11, AHighRedrawPriorityDisplaysARedrawAheadOfTheWorkAlreadyQueued)
{
    // Both priorities run the same steps; the difference lies in whether the display pass comes
    // before or after the queued request.
    for (const bool high : {true, false}) {
        SCOPED_TRACE(high ? "high" : "normal");
        MakeWindow(100, 100, C2DSize(200, 100), 1);
        ASSERT_NE(m_Window, nullptr);
        CRectsDrawer drawer(true, CColor(0, 0, 255));
        CRecordingWidget widget(false, &drawer);
        widget.SetRedrawPriority(high);
        widget.SetSize(C2DSize(100, 50));
        ASSERT_TRUE(widget.Create(ContentView()));
        Show();
        // Taken after Show, so the passes made while showing the window aren't counted.
        const unsigned long before = NativeUIDisplayPassCount();
        unsigned long seen = 0;
        // The request has to be queued before Invalidate, since the question is which of the two
        // the loop serves first. If the count before is 7, the request sees 8 at high priority and
        // 7 at normal.
        ASSERT_TRUE(Platform::CThreadRunLoop::GetMain().Perform(new CPassCountRequest(seen)));
        widget.Invalidate(C2DRectangle(0, 0, 10, 10));
        Pump(5);
        EXPECT_EQ(seen, high ? before + 1 : before);
        EXPECT_EQ(NativeUIDisplayPassCount(), before + 1) << "one pass either way";
        widget.DestroyNativeObject();
        objc_msgSend(m_Window, Sel("release"));
        m_Window = nullptr;
    }
}

// The drawer claims to be opaque but paints just one red square, so what lies under the rest of
// the widget becomes visible in the result.
TEST_F(CWidgetX11, AnOpaqueWidgetsDirtyAreaIsBlackWhereItsDrawerDrawsNothing)
{
    MakeWindow(100, 100, C2DSize(200, 100), 1);
    ASSERT_NE(m_Window, nullptr);
    CRectsDrawer drawer(false, CColor(), {{C2DRectangle(10, 10, 20, 20), CColor(255, 0, 0)}});
    drawer.claimsOpaque = true;
    CRecordingWidget widget(false, &drawer);
    widget.SetPosition(C2DPoint(50, 25));
    widget.SetSize(C2DSize(100, 50));
    ASSERT_TRUE(widget.Create(ContentView()));
    ASSERT_FALSE(widget.IsTransparent());
    Show();
    cairo_surface_t* backing = NativeUIWindowBacking(m_Window);
    ASSERT_NE(backing, nullptr);
    cairo_surface_write_to_png(backing, PicturePath("CWidgetX11_opaque.png").c_str());
    // The widget covers x 50 to 149 and y 25 to 74, and the red square x 60 to 79 and y 35 to 54.
    // The probes take the last pixel inside each, (149, 74) and (79, 54), and the columns right
    // outside the widget, 49 and 150.
    const struct
    {
        int x, y;
        std::uint32_t colour;
    } probes[] = {{55, 30, 0x000000}, {149, 74, 0x000000}, {65, 40, 0xFF0000}, {79, 54, 0xFF0000},
                  {49, 30, kNativeUIWindowBackground}, {150, 74, kNativeUIWindowBackground}};
    for (const auto& probe : probes)
        EXPECT_EQ(PixelAt(backing, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
    // A lower bound, as showing the window may draw the widget more than once.
    EXPECT_GE(drawer.draws, 1);
}

TEST_F(CWidgetX11, AWidgetInAWindowShowsItsDrawingOnScreenAndTakesAnXTestClickAtItsPoint)
{
    // Checked first, so a server without the extension is reported as such and not as a lost
    // click.
    ASSERT_TRUE(::Corvel::Test::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    MakeWindow(100, 100, C2DSize(300, 200), 1);
    ASSERT_NE(m_Window, nullptr);
    CRectsDrawer drawer(true, CColor(255, 255, 255), {{C2DRectangle(20, 20, 100, 50), CColor(255, 0, 0)}});
    CRecordingWidget widget(true, &drawer);
    widget.SetSize(C2DSize(300, 200));
    ASSERT_TRUE(widget.Create(ContentView()));
    Show();
    const unsigned long xid = NativeUIWindowXID(m_Window);
    ASSERT_TRUE(::Corvel::Test::SaveWindowPNG(m_Input, xid, PicturePath("CWidgetX11_window.png")));
    // The red rectangle covers x 20 to 119 and y 20 to 69, so (70, 45) is its middle and x 19 is
    // the last white column before it.
    EXPECT_EQ(::Corvel::Test::ProbeWindowPixel(m_Input, xid, 70, 45), 0xFF0000);
    EXPECT_EQ(::Corvel::Test::ProbeWindowPixel(m_Input, xid, 200, 150), 0xFFFFFF);
    EXPECT_EQ(::Corvel::Test::ProbeWindowPixel(m_Input, xid, 19, 45), 0xFFFFFF);

    // The widget starts at the content's origin, so screen (170, 145) less the window's (100, 100)
    // gives (70, 45).
    ClickAndExpectOneClickAt(widget, C2DPoint(170, 145), C2DPoint(70, 45));
}

TEST_F(CWidgetX11, AWidgetUnderAHostWindowsAdoptedViewShowsInItAndTakesAnXTestClick)
{
    ASSERT_TRUE(::Corvel::Test::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    // MakeWindow isn't used here, so the scale has to be set directly.
    NativeUISetBackingScaleOverride(1);
    // The host's window, on the test's own connection.
    const int screen = DefaultScreen(m_Input);
    const Window host = XCreateSimpleWindow(m_Input, RootWindow(m_Input, screen), 100, 100, 300, 200, 0,
                                            BlackPixel(m_Input, screen), BlackPixel(m_Input, screen));
    XSetWindowAttributes attributes;
    // Tells a window manager to leave the window alone, so it stays at (100, 100). It is set
    // before mapping because it is at mapping that a manager would step in.
    attributes.override_redirect = True;
    XChangeWindowAttributes(m_Input, host, CWOverrideRedirect, &attributes);
    XMapRaised(m_Input, host);
    // The layer uses another connection, so the host must exist on the server before its id is
    // handed over.
    XSync(m_Input, False);
    m_Window = NativeUICreateEmbeddedWindow(host);
    ASSERT_NE(m_Window, nullptr);
    // The test doesn't create this widget; it is looked up from the embedded window's content view
    // and has the host's size. The widget under test is then made inside it.
    IWidget* adopted = GetWidgetForView(ContentView());
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->GetSize(), C2DSize(300, 200));

    CRectsDrawer drawer(true, CColor(255, 255, 255), {{C2DRectangle(20, 20, 100, 50), CColor(255, 0, 0)}});
    CRecordingWidget widget(true, &drawer);
    widget.SetSize(C2DSize(300, 200));
    ASSERT_TRUE(widget.CreateInObject(adopted));
    EXPECT_EQ(widget.GetNativeParent(), adopted);
    Show();
    ASSERT_TRUE(::Corvel::Test::SaveWindowPNG(m_Input, host, PicturePath("CWidgetX11_host.png")));
    // Probes the host's id, not the embedded window's, so the drawing must be visible through the
    // host.
    EXPECT_EQ(::Corvel::Test::ProbeWindowPixel(m_Input, host, 70, 45), 0xFF0000);
    EXPECT_EQ(::Corvel::Test::ProbeWindowPixel(m_Input, host, 200, 150), 0xFFFFFF);

    ClickAndExpectOneClickAt(widget, C2DPoint(170, 145), C2DPoint(70, 45));
    // Taken down from the inside out: widget, embedded window, then the host it sits in. The last
    // Pump lets the layer handle the events of the host's destruction.
    widget.DestroyNativeObject();
    objc_msgSend(m_Window, Sel("release"));
    m_Window = nullptr;
    XDestroyWindow(m_Input, host);
    XSync(m_Input, False);
    Pump(5);
}

// On screen the widget covers x 200 to 299 and y 150 to 249, and the pointer moves along y 200. Of
// the six stops just 240 and 260 are inside, which gives two enters, two leaves and four changes
// of the mouse-over state.
TEST_F(CWidgetX11, ThePointerCrossingAWidgetOfAKeyWindowEntersAndLeavesItOnce)
{
    ASSERT_TRUE(::Corvel::Test::HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    MakeWindow(100, 100, C2DSize(300, 200), 1);
    ASSERT_NE(m_Window, nullptr);
    CRectsDrawer drawer(true, CColor(0, 128, 0));
    CRecordingWidget widget(true, &drawer);
    widget.SetPosition(C2DPoint(100, 50));
    widget.SetSize(C2DSize(100, 100));
    ASSERT_TRUE(widget.Create(ContentView()));
    Show();
    Corvel::Test::CEventCounter inside(widget.GetMouseOverChangedEvent());
    // Outside, in, out to the right, in again, out to the left, out of the window.
    for (int x : {120, 240, 320, 260, 150, 90}) {
        ASSERT_TRUE(::Corvel::Test::MovePointer(m_Input, x, 200));
        // Pumping after each move has every stop handled on its own; otherwise the crossings could
        // be seen late or together.
        Pump(5);
    }
    int enters = 0, leaves = 0;
    for (const Corvel::Test::CRecordedCall& call : widget.mouse.calls) {
        enters += call.name == "OnMouseEnter";
        leaves += call.name == "OnMouseLeave";
    }
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(leaves, 2);
    EXPECT_EQ(inside.Count(), 4);
    EXPECT_FALSE(widget.IsMouseOver());
}

// A widget point maps to the screen by adding the window's corner (100, 100) and the widget's
// position (10, 20), so (5, 7) becomes (115, 127). The last case, (49, 39), is the far corner of
// the 50 by 40 widget.
TEST_F(CWidgetX11, WidgetPointsConvertToAndFromTheScreenAndTheWidgetKnowsItsWindowIsKey)
{
    MakeWindow(100, 100, C2DSize(300, 200), 1);
    ASSERT_NE(m_Window, nullptr);
    CRecordingWidget widget(false);
    widget.SetPosition(C2DPoint(10, 20));
    widget.SetSize(C2DSize(50, 40));
    ASSERT_TRUE(widget.Create(ContentView()));
    // The widget already has its native view here, but its window hasn't been made key yet; Show
    // does that.
    EXPECT_FALSE(IsWidgetInKeyWindow(widget));
    Show();
    EXPECT_TRUE(IsWidgetInKeyWindow(widget));
    const struct
    {
        C2DPoint inWidget, onScreen;
    } cases[] = {{{0, 0}, {110, 120}}, {{5, 7}, {115, 127}}, {{49, 39}, {159, 159}}};
    for (const auto& c : cases) {
        EXPECT_EQ(WidgetPointToScreen(widget, c.inWidget), c.onScreen);
        EXPECT_EQ(WidgetPointFromScreen(widget, c.onScreen), c.inWidget);
    }
    // A widget that was never created has no window to convert through: its point comes back
    // unchanged, and it counts as not being in a key window.
    CRecordingWidget unmade(false);
    EXPECT_EQ(WidgetPointToScreen(unmade, C2DPoint(3, 4)), C2DPoint(3, 4));
    EXPECT_FALSE(IsWidgetInKeyWindow(unmade));
}

// A light widget has no native view of its own, so the child has to find the adapter that hosts
// the light widget and use the adapter's view as its superview.
TEST_F(CWidgetX11, AWidgetMadeInALightWidgetTakesItsViewInTheNativeWidgetThatHostsTheLightWidget)
{
    ASSERT_NE(MakeWindow(100, 100, C2DSize(120, 80), 1.0), nullptr);
    GUI::LightWidgets::CGraphicsLightWidget root(new Graphics::CColorDrawer(Core::CColor(40, 40, 40), false), 1);
    root.SetSize(C2DSize(120, 80));
    // Declared after root, so it is destroyed first, while the light widget it points to still
    // exists.
    GUI::CLightWidgetAdapter host(&root, 0);
    ASSERT_TRUE(host.Create(ContentView()));
    CRecordingWidget child;
    child.SetSize(C2DSize(30, 20));

    EXPECT_TRUE(child.CreateInObject(&root));
    ASSERT_TRUE(child.IsCreated());
    EXPECT_EQ(objc_msgSend<id>(static_cast<id>(child.GetNativeObject()), Sel("superview")),
              static_cast<id>(host.GetNativeObject()));

    // No adapter hosts this one. Creation must report failure and leave the widget uncreated.
    GUI::LightWidgets::CGraphicsLightWidget unhosted(new Graphics::CColorDrawer(Core::CColor(0, 0, 0), false), 1);
    CRecordingWidget orphan;
    EXPECT_FALSE(orphan.CreateInObject(&unhosted)) << "a light widget outside any native widget has no view to give";
    EXPECT_FALSE(orphan.IsCreated());
    // Removes the child's view while the host's view that contains it still exists.
    child.DestroyNativeObject();
}
