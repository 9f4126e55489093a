/*
 * Checks what views, windows, tracking areas and embedded windows draw and whom they tell, by
 * reading pixels back and comparing logs. View and owner classes built at run time append the
 * messages under test to g_Log, and DrawRed also stores the rectangles it was given in
 * g_DrawnRects; a test clears these, acts, lets the layer's loop run and compares. Two X
 * connections are at work, m_Input for the test's own client and CX11Display::Get() for the layer,
 * so one has to be synced before the other can rely on its requests. The last test needs no
 * fixture and works on bitmaps alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <cairo.h>

#include "Graphics/CairoGlue.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeSnapshot.h"
#include "Platform/NativeUI/NativeTracking.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "X11/CLayerInputTest.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

using namespace NativeUI;
using Corvel::Platform::CX11Display;
using Corvel::Platform::CX11MainLoop;

namespace {

using NativeUI::Detail::Sel;

// What views and owners were told, in order.
std::vector<std::string> g_Log;
// One entry for each drawRect: call, in step with the "draw" entries of g_Log.
std::vector<std::vector<CGRect>> g_DrawnRects;

// Fills red the top-down rectangle (10, 10, 50, 30) of the view, as the toolkit's drawing
// does: flipped to top-down when the view is not, through the graphics layer's glue.
void DrawRed(id self, SEL, CGRect)
{
    // ASSERT_NE returns from the function on failure, which is allowed here because a drawRect:
    // implementation returns void.
    id graphics = NativeUICurrentGraphicsContext();
    ASSERT_NE(graphics, nullptr);
    CGContextRef port = static_cast<CGContextRef>(objc_msgSend<void*>(graphics, Sel("CGContext")));
    const CGRect bounds = objc_msgSend<CGRect>(self, Sel("bounds"));
    const CGRect* rects = nullptr;
    long count = 0;
    objc_msgSend<void, const CGRect**, long*>(self, Sel("getRectsBeingDrawn:count:"), &rects, &count);
    // The array belongs to the view, so its rectangles are copied while the drawing is still going
    // on.
    g_DrawnRects.emplace_back(rects, rects + count);
    g_Log.push_back("draw");
    CGContextSaveGState(port);
    // A view that is not flipped counts y upwards. Moving the origin by the height and negating y
    // maps y to height - y: in a view 60 points high, 10 from the top becomes 50 from the bottom.
    if (objc_msgSend<BOOL>(self, Sel("isFlipped")) == NO) {
        CGContextTranslateCTM(port, 0, bounds.size.height);
        CGContextScaleCTM(port, 1, -1);
    }
    // Made after the flip, so that the rectangle below can be given from the top for both kinds of
    // view.
    cairo_t* cairo = Corvel::Graphics::CreateCairoContextForCGContext(port, static_cast<int>(bounds.size.width),
                                                                      static_cast<int>(bounds.size.height));
    ASSERT_NE(cairo, nullptr);
    cairo_set_source_rgb(cairo, 1, 0, 0);
    cairo_rectangle(cairo, 10, 10, 50, 30);
    cairo_fill(cairo);
    // The cairo context draws into the port, so it ends before the port's saved state comes back.
    cairo_destroy(cairo);
    CGContextRestoreGState(port);
}

BOOL AnswerYes(id, SEL) { return YES; }
// The selector supplies the log entry, so one function can stand behind several messages. LogEvent
// does the same for messages that carry an argument, as the type strings "v@:" and "v@:@" tell the
// runtime.
void LogSelector(id, SEL selector) { g_Log.push_back(sel_getName(selector)); }
void LogEvent(id, SEL selector, id) { g_Log.push_back(sel_getName(selector)); }

// Flippedness is answered by a method, not by a field, so each answer needs a class of its own.
// Both are built on the first call, under different names, and reused by later tests.
Class PaintingViewClass(bool flipped)
{
    auto build = [](const char* name, bool isFlipped) {
        Class c = objc_allocateClassPair(NativeUIViewClass(), name, 0);
        class_addMethod(c, Sel("drawRect:"), reinterpret_cast<IMP>(&DrawRed), "v@:{CGRect}");
        if (isFlipped)
            class_addMethod(c, Sel("isFlipped"), reinterpret_cast<IMP>(&AnswerYes), "c@:");
        for (const char* message : {"viewDidHide", "viewDidUnhide", "viewDidMoveToWindow"})
            class_addMethod(c, Sel(message), reinterpret_cast<IMP>(&LogSelector), "v@:");
        class_addMethod(c, Sel("frameChanged:"), reinterpret_cast<IMP>(&LogEvent), "v@:@");
        objc_registerClassPair(c);
        return c;
    };
    static Class plain = build("DisplayTestsPaintingView", false);
    static Class upsideDown = build("DisplayTestsFlippedPaintingView", true);
    return flipped ? upsideDown : plain;
}

// Stands as the owner of a tracking area: it logs the enter, exit and move messages by name and
// ignores the event passed with them.
Class DisplayOwnerClass()
{
    static Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "DisplayTestsAreaOwner", 0);
        for (const char* message : {"mouseEntered:", "mouseExited:", "mouseMoved:"})
            class_addMethod(c, Sel(message), reinterpret_cast<IMP>(&LogEvent), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

class NativeDisplayX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        // The logs are globals and outlive a test, so what an earlier test left is dropped before
        // the base starts.
        g_Log.clear();
        g_DrawnRects.clear();
        CLayerInputTest::SetUp();
    }
    void TearDown() override
    {
        // Gives back the references the helpers took, while the base fixture's set-up is still in
        // place.
        for (id object : m_Release)
            objc_msgSend(object, Sel("release"));
        CLayerInputTest::TearDown();
    }

    // A shown, key window (kept by the fixture) whose content holds one painting view.
    id ShowWindowWith(id view, const CGRect& content)
    {
        id window = NativeUICreateWindow(NativeUIWindowClass(), content, NSWindowStyleMaskTitled);
        // Without this, closing the window would release it, and the release in TearDown would
        // then be one too many.
        objc_msgSend<void, BOOL>(window, Sel("setReleasedWhenClosed:"), NO);
        m_Release.push_back(window);
        objc_msgSend<void, id>(objc_msgSend<id>(window, Sel("contentView")), Sel("addSubview:"), view);
        objc_msgSend<void, id>(window, Sel("makeKeyAndOrderFront:"), nullptr);
        XSync(CX11Display::Get(), False);
        // Input tests need the window to be key, so this waits until the server itself names it as
        // the focus window. The result of the wait is not checked: the window is returned even
        // when the focus never came.
        PumpUntil([&] {
            XSync(CX11Display::Get(), False);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_Input, &focus, &revert);
            return focus == NativeUIWindowXID(window);
        });
        return window;
    }

    // The fixture keeps the reference and releases it in TearDown, so a test must not release the
    // view itself.
    id MakeView(bool flipped, const CGRect& frame)
    {
        id view = objc_msgSend<id, CGRect>(objc_alloc(PaintingViewClass(flipped)), Sel("initWithFrame:"), frame);
        m_Release.push_back(view);
        return view;
    }

    // Takes X pixels from the window's top-left corner, not points, so callers multiply by the
    // backing scale. The sync makes the server finish the layer's drawing before the other
    // connection reads the picture.
    long Pixel(id window, int x, int y)
    {
        XSync(CX11Display::Get(), False);
        return Corvel::Test::ProbeWindowPixel(m_Input, NativeUIWindowXID(window), x, y);
    }

    // Each entry stands for one reference owned by the fixture; an object listed twice would be
    // released twice.
    std::vector<id> m_Release;
};

} // namespace

TEST_F(NativeDisplayX11, ViewsDrawTopDownIntoTheBackingAtTheWindowsScaleWhereverTheyStand)
{
    struct Case
    {
        double scale;
        bool flipped;
    } cases[] = {{1, false}, {1, true}, {2, false}, {2, true}};
    for (const Case& c : cases) {
        g_Log.clear();
        // Set before the window is made, so that the window is built and drawn at this scale from
        // the start.
        NativeUISetBackingScaleOverride(c.scale);
        // A 100x60 view at (20, 10) from the bottom-left of a 200x100 window: its top-left
        // corner is 30 points below the window's top.
        id view = MakeView(c.flipped, CGRect{{20, 10}, {100, 60}});
        id window = ShowWindowWith(view, CGRect{{0, 500}, {200, 100}});
        // Joining the window logs viewDidMoveToWindow first, so a log that is merely not empty
        // would not prove that anything was drawn.
        ASSERT_TRUE(PumpUntil([] { return !g_Log.empty() && g_Log.back() == "draw"; }));
        // In points from the window's top-left the red spans x 30 to 80 and y 40 to 70. The probes
        // at (35, 45) and (79, 69) lie inside, x 81 and y 71 just outside. At scale 2 the second
        // probe becomes pixel (158, 138).
        const double s = c.scale;
        // The red rectangle (10, 10, 50, 30) of the view starts at window (30, 40).
        EXPECT_EQ(Pixel(window, static_cast<int>(35 * s), static_cast<int>(45 * s)), 0xFF0000) << s << c.flipped;
        EXPECT_EQ(Pixel(window, static_cast<int>(79 * s), static_cast<int>(69 * s)), 0xFF0000) << s << c.flipped;
        EXPECT_EQ(Pixel(window, static_cast<int>(81 * s), static_cast<int>(45 * s)), 0xECECEC) << "the background";
        EXPECT_EQ(Pixel(window, static_cast<int>(35 * s), static_cast<int>(71 * s)), 0xECECEC);
        EXPECT_EQ(Pixel(window, static_cast<int>(150 * s), static_cast<int>(50 * s)), 0xECECEC) << "outside the view";
        if (c.scale == 2 && !c.flipped)
            Corvel::Test::SaveWindowPNG(m_Input, NativeUIWindowXID(window), ::testing::TempDir() + "native-display-2.png");
        // Takes the window off the screen before the next case shows its own; the object itself
        // lives on until TearDown.
        objc_msgSend(window, Sel("close"));
    }
}

TEST_F(NativeDisplayX11, MarksOfATurnMakeOnePassThatDrawsOnlyTheMarkedRectangles)
{
    id view = MakeView(false, CGRect{{0, 0}, {200, 100}});
    id window = ShowWindowWith(view, CGRect{{0, 500}, {200, 100}});
    ASSERT_TRUE(PumpUntil([] { return !g_Log.empty(); }));
    // Lets the drawing caused by showing the window run out, so that the logs cleared next hold
    // nothing but the marks made below.
    Drain();
    g_Log.clear();
    g_DrawnRects.clear();
    // Ten marks, each one point to the right of the last and overlapping it. They are kept apart,
    // not merged, so with the distant one that follows the pass reports eleven rectangles.
    for (int i = 0; i < 10; ++i)
        objc_msgSend<void, CGRect>(view, Sel("setNeedsDisplayInRect:"), CGRect{{5.0 + i, 5}, {10, 10}});
    objc_msgSend<void, CGRect>(view, Sel("setNeedsDisplayInRect:"), CGRect{{150, 50}, {20, 20}});
    Drain();
    ASSERT_EQ(g_Log, std::vector<std::string>{"draw"}) << "one pass for the turn";
    ASSERT_EQ(g_DrawnRects.size(), 1u);
    EXPECT_EQ(g_DrawnRects[0].size(), 11u);
    // The rectangles come in the order they were marked, so the last one is the mark at x 150.
    EXPECT_EQ(g_DrawnRects[0].back().origin.x, 150);
    // A hidden view draws nothing; "display" draws at once.
    g_Log.clear();
    objc_msgSend<void, BOOL>(view, Sel("setHidden:"), YES);
    // Asking the window to draw reaches no hidden view, so the log holds the hiding and no "draw".
    objc_msgSend(window, Sel("display"));
    EXPECT_EQ(g_Log, std::vector<std::string>{"viewDidHide"});
    objc_msgSend<void, BOOL>(view, Sel("setHidden:"), NO);
    // No loop runs between this call and the check, so the "draw" in the log must have come from
    // within the call.
    objc_msgSend(view, Sel("display"));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"viewDidHide", "viewDidUnhide", "draw"}));
}

TEST_F(NativeDisplayX11, APassOverMarksApartReachesTheServerAsOneBatchThatCoversEveryMark)
{
    id view = MakeView(false, CGRect{{0, 0}, {200, 100}});
    id window = ShowWindowWith(view, CGRect{{0, 500}, {200, 100}});
    ASSERT_TRUE(PumpUntil([] { return !g_Log.empty(); }));
    Drain();
    // Black over the whole X window, behind the backing's back: only what the pass copies
    // shows again.
    const Window xid = NativeUIWindowXID(window);
    // Painted through the test's own connection, so the layer does not know that its picture on
    // the server was overwritten.
    GC gc = XCreateGC(m_Input, xid, 0, nullptr);
    XSetForeground(m_Input, gc, 0);
    XFillRectangle(m_Input, xid, gc, 0, 0, 200, 100);
    XFreeGC(m_Input, gc);
    XSync(m_Input, False);
    // Makes sure the black has arrived at a point that no mark will cover. The mask drops whatever
    // stands above the 24 colour bits.
    ASSERT_EQ(Pixel(window, 100, 90) & 0xFFFFFF, 0);

    // Both counters run on from earlier drawing, so the test compares differences and not totals.
    const unsigned long batches = NativeUIScreenUpdateCount();
    const unsigned long passes = NativeUIDisplayPassCount();
    // Window points are bottom-left based: these stand at the top-left, the middle and the
    // bottom-right of the window.
    const CGRect marks[] = {{{2, 88}, {10, 10}}, {{95, 45}, {10, 10}}, {{185, 2}, {10, 10}}};
    // Top-down y is 100 - y - height: the mark at (2, 88) covers rows 2 to 12 with its centre at
    // (7, 7), and the one at (185, 2) covers rows 88 to 98 with its centre at (190, 93).
    for (const CGRect& mark : marks)
        objc_msgSend<void, CGRect>(view, Sel("setNeedsDisplayInRect:"), mark);
    Drain();
    EXPECT_EQ(NativeUIDisplayPassCount() - passes, 1u);
    EXPECT_EQ(NativeUIScreenUpdateCount() - batches, 1u) << "one frame, one batch of requests";
    // Each mark's centre (X pixels, top-left based) shows the window's background again.
    EXPECT_EQ(Pixel(window, 7, 7), 0xECECEC);
    EXPECT_EQ(Pixel(window, 100, 50), 0xECECEC);
    EXPECT_EQ(Pixel(window, 190, 93), 0xECECEC);
    // The point (100, 90) lies within the box around all three marks but in none of them, so
    // copying that whole box would fail here.
    EXPECT_EQ(Pixel(window, 100, 90) & 0xFFFFFF, 0) << "nothing unmarked was copied";
}

TEST_F(NativeDisplayX11, FramesWindowsAndVisibilityAreToldToTheViewAndItsObservers)
{
    id view = MakeView(false, CGRect{{0, 0}, {50, 50}});
    id child = MakeView(false, CGRect{{0, 0}, {10, 10}});
    // Joined before the log is cleared and before there is a window, so the two entries checked
    // first come from the window alone.
    objc_msgSend<void, id>(view, Sel("addSubview:"), child);
    // The view observes itself, and the object filter keeps out frame changes of its child.
    objc_msgSend<void, id, SEL, const char*, id>(NativeUIDefaultNotificationCenter(),
                                                  Sel("addObserver:selector:name:object:"), view, Sel("frameChanged:"),
                                                  NSViewFrameDidChangeNotification, view);
    g_Log.clear();
    id window = ShowWindowWith(view, CGRect{{0, 500}, {200, 100}});
    EXPECT_EQ(g_Log[0], "viewDidMoveToWindow");
    EXPECT_EQ(g_Log[1], "viewDidMoveToWindow") << "the subview too";
    g_Log.clear();
    // The width goes from 50 to 60 once. The second call sets the size the view already has and
    // must post nothing.
    objc_msgSend<void, CGSize>(view, Sel("setFrameSize:"), CGSize{60, 50});
    objc_msgSend<void, CGSize>(view, Sel("setFrameSize:"), CGSize{60, 50});
    EXPECT_EQ(g_Log, std::vector<std::string>{"frameChanged:"}) << "only a change";
    objc_msgSend<void, BOOL>(view, Sel("setPostsFrameChangedNotifications:"), NO);
    // The origin really moves, from (0, 0) to (5, 5), so the log staying at one entry shows that
    // the switch works.
    objc_msgSend<void, CGPoint>(view, Sel("setFrameOrigin:"), CGPoint{5, 5});
    EXPECT_EQ(g_Log.size(), 1u);
    g_Log.clear();
    // The child goes first and logs one viewDidHide. Hiding the parent then adds one for the
    // parent alone, which makes two and not three.
    objc_msgSend<void, BOOL>(child, Sel("setHidden:"), YES);
    objc_msgSend<void, BOOL>(view, Sel("setHidden:"), YES);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"viewDidHide", "viewDidHide"})) << "the hidden child is not told again";
    g_Log.clear();
    // Leaving the window is told with the same message as joining it, to the view and its subview.
    objc_msgSend(view, Sel("removeFromSuperview"));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"viewDidMoveToWindow", "viewDidMoveToWindow"}));
    // The view is released in TearDown, so its registration ends before that.
    objc_msgSend<void, id>(NativeUIDefaultNotificationCenter(), Sel("removeObserver:"), view);
    (void)window;
}

TEST_F(NativeDisplayX11, TrackingAreasTellTheirOwnerOfCrossingsAndMovesWhileTheWindowIsKey)
{
    id owner = objc_alloc(DisplayOwnerClass());
    m_Release.push_back(owner);
    id view = MakeView(false, CGRect{{50, 0}, {100, 100}});
    // NSTrackingInVisibleRect ties the area to the visible part of the view, which is why an empty
    // rectangle is enough when the area is created.
    const unsigned long options = NSTrackingMouseEnteredAndExited | NSTrackingMouseMoved | NSTrackingActiveInKeyWindow |
                                  NSTrackingInVisibleRect | NSTrackingEnabledDuringMouseDrag;
    // Pins the numeric values of the constants: 1 + 2 + 32 + 512 + 1024 = 1571.
    ASSERT_EQ(options, 1571u);
    id area = NativeUICreateTrackingArea(CGRect{}, options, owner);
    objc_msgSend<void, id>(view, Sel("addTrackingArea:"), area);
    // From here on the view holds the area, and the pointer stays usable for removeTrackingArea:
    // at the end of the test.
    objc_msgSend(area, Sel("release"));
    id window = ShowWindowWith(view, CGRect{{0, 500}, {200, 100}});
    // The window spans root y 200 to 300; the view x 50 to 150.
    using namespace Corvel::Test;
    // Starts inside the window but left of the view, so that the move to x 60 is a true crossing.
    // The log is cleared afterwards, as the pointer may have passed over the view before.
    ASSERT_TRUE(MovePointer(m_Input, 20, 250));
    Drain();
    g_Log.clear();
    // Going to 60 enters, 70 is a plain move, 80 a move with the button down, and 160 leaves the
    // view at x 150. The press and the release add no entry.
    ASSERT_TRUE(MovePointer(m_Input, 60, 250));
    ASSERT_TRUE(MovePointer(m_Input, 70, 250));
    ASSERT_TRUE(PressButton(m_Input, 1, true));
    // Reported as a move although the button is held, because the area asks for
    // NSTrackingEnabledDuringMouseDrag.
    ASSERT_TRUE(MovePointer(m_Input, 80, 250));
    ASSERT_TRUE(MovePointer(m_Input, 160, 250));
    ASSERT_TRUE(PressButton(m_Input, 1, false));
    Drain();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"mouseEntered:", "mouseMoved:", "mouseMoved:", "mouseExited:"}));

    // Not key: nothing.
    objc_msgSend<void, id>(window, Sel("orderOut:"), nullptr);
    // Brings the window back on screen without making it key, so NSTrackingActiveInKeyWindow no
    // longer holds.
    objc_msgSend<void, id>(window, Sel("orderFront:"), nullptr);
    Drain();
    ASSERT_EQ(objc_msgSend<BOOL>(window, Sel("isKeyWindow")), NO);
    g_Log.clear();
    // This point is inside the view, so silence can only come from the window not being key.
    ASSERT_TRUE(MovePointer(m_Input, 100, 250));
    Drain();
    EXPECT_TRUE(g_Log.empty());
    objc_msgSend<void, id>(view, Sel("removeTrackingArea:"), area);
}

TEST_F(NativeDisplayX11, AnEmbeddedWindowDrawsInsideTheHostsWindowFollowsItsSizeAndOutlivesItQuietly)
{
    // A plain window of another client stands in for a host's editor window.
    const Window host = XCreateSimpleWindow(m_Input, DefaultRootWindow(m_Input), 100, 100, 300, 200, 0, 0, 0xFFFFFF);
    // The sync makes sure the host exists on the server before the layer names it over its own
    // connection.
    XMapWindow(m_Input, host);
    XSync(m_Input, False);
    id embedded = NativeUICreateEmbeddedWindow(host);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(NativeUICreateEmbeddedWindow(host), nullptr) << "one a host";
    EXPECT_EQ(NativeUIWindowHostXID(embedded), host);
    // Frames count from the bottom of the screen. The host's top is at 100 and it is 200 high on a
    // screen of 800, so its bottom edge is at 500.
    const CGRect frame = objc_msgSend<CGRect>(embedded, Sel("frame"));
    EXPECT_EQ(frame.size.width, 300);
    EXPECT_EQ(frame.origin.x, 100);
    EXPECT_EQ(frame.origin.y, 800 - 100 - 200);
    id view = MakeView(false, CGRect{{0, 0}, {300, 200}});
    objc_msgSend<void, id>(objc_msgSend<id>(embedded, Sel("contentView")), Sel("addSubview:"), view);
    objc_msgSend<void, id>(embedded, Sel("orderFront:"), nullptr);
    ASSERT_TRUE(PumpUntil([] { return !g_Log.empty() && g_Log.back() == "draw"; }));
    Drain();
    // The picture of the host's window holds what the view drew (10, 10, 50, 30).
    XSync(CX11Display::Get(), False);
    // Read from the host's window, not the embedded one: (30, 20) falls in the red rectangle and
    // (200, 150) in the background.
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, host, 30, 20), 0xFF0000);
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, host, 200, 150), 0xECECEC);
    Corvel::Test::SaveWindowPNG(m_Input, host, ::testing::TempDir() + "native-embedded.png");

    // A click inside makes the embedded window key for its views; the X focus stays the host's.
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, 150, 150));
    // Root (150, 150) is (50, 50) within the host, which stands at (100, 100).
    ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
    ASSERT_TRUE(PumpUntil([&] { return objc_msgSend<BOOL>(embedded, Sel("isKeyWindow")) == YES; }));

    // The host grows: the embedded window follows.
    XResizeWindow(m_Input, host, 400, 250);
    XSync(m_Input, False);
    // The new size reaches the layer as an event on its own connection, so the frame changes only
    // once the loop has run.
    ASSERT_TRUE(PumpUntil([&] { return objc_msgSend<CGRect>(embedded, Sel("frame")).size.width == 400; }));
    EXPECT_EQ(objc_msgSend<CGRect>(embedded, Sel("frame")).size.height, 250);

    // The host destroys its window first, as hosts do: no X error reaches the layer's
    // connection (Xlib's default handler would end the test), and the window lives on without an X side.
    XDestroyWindow(m_Input, host);
    // After this the host is gone on the server while the layer still believes in it. The calls
    // that follow are made in that gap on purpose.
    XSync(m_Input, False);
    // Before the layer hears of it, what a host's editor may still ask of its window.
    objc_msgSend<void, id>(embedded, Sel("orderOut:"), nullptr);
    objc_msgSend<void, id>(embedded, Sel("makeKeyAndOrderFront:"), nullptr);
    objc_msgSend<void, const char*>(embedded, Sel("setTitle:"), "Editor");
    objc_msgSend<void, double>(embedded, Sel("setAlphaValue:"), 0.5);
    objc_msgSend<void, long>(embedded, Sel("setLevel:"), kNativeUIFloatingLevel);
    // Errors come back from the server later than the requests that caused them; waiting for it
    // here brings out any error of the calls above.
    XSync(CX11Display::Get(), False);
    // A mark and a resize are still pending when the layer learns of the loss, so the pass that
    // follows has to cope with a missing window.
    objc_msgSend<void, CGRect>(view, Sel("setNeedsDisplayInRect:"), CGRect{{0, 0}, {50, 50}});
    objc_msgSend<void, CGSize>(embedded, Sel("setContentSize:"), CGSize{320, 200});
    // The XID turning 0 is the sign that the layer has heard of the loss and let go of its X
    // window.
    ASSERT_TRUE(PumpUntil([&] { return NativeUIWindowXID(embedded) == 0; }));
    Drain();
    // Closing has no X window left to act on; the sync shows that it sends nothing the server
    // would refuse.
    objc_msgSend(embedded, Sel("close"));
    XSync(CX11Display::Get(), False);
}

namespace {

// The colour of a rep's pixel at top-down (x, y), as 0xRRGGBB with alpha as 0xAA000000.
unsigned long RepPixel(id rep, int x, int y)
{
    // Steps by bytesPerRow and not by four times the width, since a row may be longer than its
    // pixels.
    const auto* row = static_cast<const unsigned char*>(objc_msgSend<void*>(rep, Sel("bitmapData"))) +
                      y * objc_msgSend<long>(rep, Sel("bytesPerRow"));
    unsigned int pixel = 0;
    // Copied instead of read through a cast pointer, which keeps clear of alignment and aliasing
    // rules.
    std::memcpy(&pixel, row + 4 * x, 4);
    return pixel;
}

} // namespace

TEST(NativeSnapshot, AViewTreeCachedIntoARepDrawsBackUprightThroughAnImage)
{
    // This test has no fixture to clear the globals for it, and it releases its own objects at the
    // end.
    g_Log.clear();
    g_DrawnRects.clear();
    // A flipped child inside a bottom-up parent, both painting their (10, 10, 50, 30).
    id parent = objc_msgSend<id, CGRect>(objc_alloc(PaintingViewClass(false)), Sel("initWithFrame:"),
                                         CGRect{{0, 0}, {200, 100}});
    // The child covers the right half of the parent, so its red starts at x 110 in the rep, and
    // the two views together try both orientations in one picture.
    id child = objc_msgSend<id, CGRect>(objc_alloc(PaintingViewClass(true)), Sel("initWithFrame:"),
                                        CGRect{{100, 0}, {100, 100}});
    objc_msgSend<void, id>(parent, Sel("addSubview:"), child);
    id rep = objc_msgSend<id, CGRect>(parent, Sel("bitmapImageRepForCachingDisplayInRect:"), CGRect{{0, 0}, {200, 100}});
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(objc_msgSend<long>(rep, Sel("pixelsWide")), 200) << "scale 1 without a window";
    objc_msgSend<void, CGRect, id>(parent, Sel("cacheDisplayInRect:toBitmapImageRep:"), CGRect{{0, 0}, {200, 100}}, rep);
    // One entry for each view, without any loop having run: caching draws the tree within the
    // call.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"draw", "draw"}));
    EXPECT_EQ(RepPixel(rep, 20, 20), 0xFFFF0000u) << "the parent's rectangle";
    EXPECT_EQ(RepPixel(rep, 120, 20), 0xFFFF0000u) << "the child's, at its place";
    // Alpha is 0 as well, so neither view's surroundings were filled with a window background.
    EXPECT_EQ(RepPixel(rep, 20, 60), 0u) << "nothing cleared or drawn elsewhere";

    // The rep in an image, drawn at (0, 0) into a bottom-up context of the same size.
    id target = NativeUICreateBitmapImageRep(CGSize{200, 100}, 1);
    id image = NativeUICreateImage(CGSize{200, 100});
    objc_msgSend<void, id>(image, Sel("addRepresentation:"), rep);
    id graphics = NativeUICreateGraphicsContext(NativeUIBitmapImageRepContext(target), false);
    // drawAtPoint: takes no context and draws into the current one, so it is set just before and
    // cleared again before the context is released.
    NativeUISetCurrentGraphicsContext(graphics);
    // The empty source rectangle stands for the whole image. At full fraction, drawing over an
    // empty target leaves the same pixels as in the rep, alpha included.
    objc_msgSend<void, CGPoint, CGRect, unsigned long, double>(image, Sel("drawAtPoint:fromRect:operation:fraction:"),
                                                                CGPoint{0, 0}, CGRect{}, NSCompositingOperationSourceOver,
                                                                1.0);
    NativeUISetCurrentGraphicsContext(nullptr);
    // The points sit on both sides of the edges: column 59 and row 39 are the last red ones of the
    // parent, 65 and 45 are outside. A picture turned upside down would have its red in rows 60 to
    // 90 and fail at y 20 and y 80.
    for (int y : {5, 20, 39, 45, 80})
        for (int x : {5, 20, 59, 65, 120, 159, 190})
            EXPECT_EQ(RepPixel(target, x, y), RepPixel(rep, x, y)) << x << "," << y;
    // The graphics context goes first, before the rep whose bitmap it draws into.
    for (id object : {graphics, image, target, rep, child, parent})
        objc_msgSend(object, Sel("release"));
}
