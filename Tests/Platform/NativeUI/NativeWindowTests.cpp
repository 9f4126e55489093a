#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "X11/CLayerInputTest.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

// Menus, the open panel and text fields lay their text out with the font libraries; cairo
// takes its device lock and its list of X connections in either order, both its own.
extern "C" const char* __tsan_default_suppressions()
{
    return CORVEL_FONT_LIBRARY_RACE_SUPPRESSIONS "deadlock:libcairo.so\n";
}

extern "C" const char* __lsan_default_suppressions()
{
    // cairo keeps a record of each X connection it has drawn on, made inside cairo with the
    // first window surface; it outlives the finished device. Fontconfig links the patterns
    // of its caches, made once when menus, the open panel or text fields lay text out, by
    // encoded offsets, which the leak checker cannot follow.
    return "leak:libcairo.so\n"
           "leak:libfontconfig.so\n";
}

using namespace NativeUI;
using Corvel::Platform::CX11Display;
using Corvel::Platform::CX11MainLoop;

namespace {

using NativeUI::Detail::Sel;

// What a recording view received, by selector, with the event's window location.
struct Received
{
    std::string selector;
    CGPoint location;
    unsigned long flags;
    std::string characters;
    long button;
};
std::vector<std::pair<id, Received>> g_Received;

void Record(id self, SEL selector, id event)
{
    const NativeEventRecord* record = NativeUIGetEventRecord(event);
    ASSERT_NE(record, nullptr);
    g_Received.push_back({self,
                          {sel_getName(selector), record->locationInWindow, record->modifierFlags,
                           record->characters, record->buttonNumber}});
}

Class RecordingViewClass()
{
    static Class cls = [] {
        Class view = objc_allocateClassPair(NativeUIViewClass(), "WindowTestsRecordingView", 0);
        for (const char* name : {"mouseDown:", "mouseUp:", "mouseDragged:", "mouseMoved:", "rightMouseDown:",
                                 "rightMouseUp:", "otherMouseDown:", "otherMouseUp:", "scrollWheel:", "keyDown:",
                                 "keyUp:", "flagsChanged:"})
            class_addMethod(view, Sel(name), reinterpret_cast<IMP>(&Record), "v@:@");
        objc_registerClassPair(view);
        return view;
    }();
    return cls;
}

id MakeView(const CGRect& frame)
{
    return objc_msgSend<id, CGRect>(objc_alloc(RecordingViewClass()), Sel("initWithFrame:"), frame);
}

std::vector<Received> ReceivedBy(id view, const char* selector = nullptr)
{
    std::vector<Received> found;
    for (const auto& [receiver, what] : g_Received)
        if (receiver == view && (selector == nullptr || what.selector == selector))
            found.push_back(what);
    return found;
}

class NativeWindowX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        g_Received.clear();
        CLayerInputTest::SetUp();
    }
    void TearDown() override
    {
        for (id window : m_Windows)
            objc_msgSend(window, Sel("release"));
        NativeUISetPointerCapture(nullptr);
        CLayerInputTest::TearDown();
    }

    // A window kept by the fixture (closing leaves it alive).
    id MakeWindow(const CGRect& content, unsigned long style = NSWindowStyleMaskTitled | NSWindowStyleMaskClosable)
    {
        id window = NativeUICreateWindow(NativeUIWindowClass(), content, style);
        if (window != nullptr) {
            objc_msgSend<void, BOOL>(window, Sel("setReleasedWhenClosed:"), NO);
            m_Windows.push_back(window);
        }
        return window;
    }

    // Runs the layer's loop until the condition holds (or two seconds pass).
    static bool PumpUntil(const std::function<bool()>& done) { return Corvel::Test::PumpLayerUntil(done); }

    static void Drain() { Corvel::Test::DrainLayer(); }

    // The layer's requests reach the server before the test's connection asks it.
    bool IsMapped(id window)
    {
        XSync(CX11Display::Get(), False);
        XWindowAttributes attributes{};
        return XGetWindowAttributes(m_Input, NativeUIWindowXID(window), &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    bool HasFocus(id window)
    {
        XSync(CX11Display::Get(), False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_Input, &focus, &revert);
        return focus == NativeUIWindowXID(window);
    }

    // Shows the window as key and waits until the server agrees.
    void ShowKey(id window)
    {
        objc_msgSend<void, id>(window, Sel("makeKeyAndOrderFront:"), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return IsMapped(window) && HasFocus(window); }));
    }

    // A key window whose top-left is at root (0, 100), split into a left and a right view
    // (halves in the content view's bottom-up system).
    id ShowSplitWindow(id& left, id& right)
    {
        id window = MakeWindow(CGRect{{0, 500}, {300, 200}});
        id content = objc_msgSend<id>(window, Sel("contentView"));
        left = MakeView(CGRect{{0, 0}, {150, 200}});
        right = MakeView(CGRect{{150, 0}, {150, 200}});
        objc_msgSend<void, id>(content, Sel("addSubview:"), left);
        objc_msgSend<void, id>(content, Sel("addSubview:"), right);
        objc_msgSend(left, Sel("release"));
        objc_msgSend(right, Sel("release"));
        ShowKey(window);
        return window;
    }

    std::vector<Atom> AtomsOf(id window, const char* property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        std::vector<Atom> atoms;
        XSync(CX11Display::Get(), False);
        if (XGetWindowProperty(m_Input, NativeUIWindowXID(window), XInternAtom(m_Input, property, False), 0, 64, False,
                               AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
            data != nullptr) {
            for (unsigned long i = 0; i < count; ++i)
                atoms.push_back(reinterpret_cast<unsigned long*>(data)[i]);
            XFree(data);
        }
        return atoms;
    }

    std::string TextOf(id window, const char* property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        std::string text;
        XSync(CX11Display::Get(), False);
        if (XGetWindowProperty(m_Input, NativeUIWindowXID(window), XInternAtom(m_Input, property, False), 0, 1024,
                               False, AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
            data != nullptr) {
            text.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return text;
    }

    std::vector<id> m_Windows;
};

} // namespace

TEST_F(NativeWindowX11, FramesInBottomUpScreenPointsPlaceTheTopLevelByItsTopLeftCorner)
{
    // Screen 800 high: a 300x200 frame at y 500 has its top at 800 - 700 = 100.
    id window = MakeWindow(CGRect{{40, 500}, {300, 200}});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(NativeUIMainScreenFrame().size.height, 800);
    XWindowAttributes attributes{};
    XSync(CX11Display::Get(), False);
    ASSERT_NE(XGetWindowAttributes(m_Input, NativeUIWindowXID(window), &attributes), 0);
    EXPECT_EQ(attributes.x, 40);
    EXPECT_EQ(attributes.y, 100);
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 200);
    EXPECT_EQ(attributes.depth, 32) << "an ARGB visual when the server has one";

    id content = objc_msgSend<id>(window, Sel("contentView"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(objc_msgSend<id>(content, Sel("window")), window);
    EXPECT_EQ(objc_msgSend<CGRect>(content, Sel("frame")).size.width, 300);

    // Growing the content keeps the top edge; the content view follows the size.
    objc_msgSend<void, CGSize>(window, Sel("setContentSize:"), CGSize{300, 250});
    XSync(CX11Display::Get(), False);
    XGetWindowAttributes(m_Input, NativeUIWindowXID(window), &attributes);
    EXPECT_EQ(attributes.y, 100);
    EXPECT_EQ(attributes.height, 250);
    EXPECT_EQ(objc_msgSend<CGRect>(window, Sel("frame")).origin.y, 450);
    EXPECT_EQ(objc_msgSend<CGRect>(content, Sel("frame")).size.height, 250);
    cairo_surface_t* backing = NativeUIWindowBacking(window);
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(cairo_image_surface_get_height(backing), 250);
    EXPECT_EQ(cairo_image_surface_get_format(backing), CAIRO_FORMAT_ARGB32);

    // A move by the server (as a window manager would make) comes back as the frame.
    XMoveWindow(m_Input, NativeUIWindowXID(window), 10, 20);
    XSync(m_Input, False);
    ASSERT_TRUE(PumpUntil([&] { return objc_msgSend<CGRect>(window, Sel("frame")).origin.x == 10; }));
    EXPECT_EQ(objc_msgSend<CGRect>(window, Sel("frame")).origin.y, 800 - 20 - 250);
}

TEST_F(NativeWindowX11, TitleOpacityLevelAndOwnerBecomeTheWindowManagersProperties)
{
    id window = MakeWindow(CGRect{{0, 0}, {100, 100}});
    id child = MakeWindow(CGRect{{0, 0}, {50, 50}});
    objc_msgSend<void, const char*>(window, Sel("setTitle:"), "Gain \xE2\x80\x93 \xC3\xA9");
    EXPECT_EQ(TextOf(window, "_NET_WM_NAME"), "Gain \xE2\x80\x93 \xC3\xA9");
    EXPECT_STREQ(objc_msgSend<const char*>(window, Sel("title")), "Gain \xE2\x80\x93 \xC3\xA9");
    objc_msgSend<void, const char*>(window, Sel("setTitle:"), nullptr);
    EXPECT_STREQ(objc_msgSend<const char*>(window, Sel("title")), "");

    objc_msgSend<void, double>(window, Sel("setAlphaValue:"), 0.5);
    ASSERT_EQ(AtomsOf(window, "_NET_WM_WINDOW_OPACITY").size(), 1u);
    EXPECT_EQ(AtomsOf(window, "_NET_WM_WINDOW_OPACITY")[0], 0x7FFFFFFFu);
    objc_msgSend<void, double>(window, Sel("setAlphaValue:"), 1.0);
    EXPECT_TRUE(AtomsOf(window, "_NET_WM_WINDOW_OPACITY").empty()) << "opaque windows carry no opacity";

    const Atom above = XInternAtom(m_Input, "_NET_WM_STATE_ABOVE", False);
    objc_msgSend<void, long>(window, Sel("setLevel:"), kNativeUIFloatingLevel);
    EXPECT_EQ(AtomsOf(window, "_NET_WM_STATE"), std::vector<Atom>{above});
    ShowKey(window);
    EXPECT_EQ(AtomsOf(window, "_NET_WM_STATE"), std::vector<Atom>{above}) << "kept once mapped";
    objc_msgSend<void, long>(window, Sel("setLevel:"), 0l);
    EXPECT_TRUE(AtomsOf(window, "_NET_WM_STATE").empty());

    objc_msgSend<void, id, long>(window, Sel("addChildWindow:ordered:"), child, 1l);
    EXPECT_EQ(objc_msgSend<id>(child, Sel("parentWindow")), window);
    EXPECT_EQ(AtomsOf(child, "WM_TRANSIENT_FOR"), std::vector<Atom>{NativeUIWindowXID(window)});
    objc_msgSend<void, id>(window, Sel("removeChildWindow:"), child);
    EXPECT_EQ(objc_msgSend<id>(child, Sel("parentWindow")), nullptr);
    EXPECT_TRUE(AtomsOf(child, "WM_TRANSIENT_FOR").empty());
}

TEST_F(NativeWindowX11, KeyWindowFollowsTheInputFocusAndClosingDestroysTheTopLevel)
{
    id first = MakeWindow(CGRect{{0, 0}, {100, 100}});
    id second = MakeWindow(CGRect{{200, 0}, {100, 100}});
    // Asked before the server has mapped it: key at once, focused once mapped.
    objc_msgSend<void, id>(first, Sel("makeKeyAndOrderFront:"), nullptr);
    EXPECT_EQ(objc_msgSend<BOOL>(first, Sel("isKeyWindow")), YES);
    EXPECT_EQ(objc_msgSend<BOOL>(first, Sel("isVisible")), YES);
    ASSERT_TRUE(PumpUntil([&] { return HasFocus(first); }));
    ShowKey(second);
    EXPECT_EQ(objc_msgSend<BOOL>(first, Sel("isKeyWindow")), NO);
    EXPECT_EQ(NativeUIKeyWindow(), second);
    EXPECT_EQ(NativeUIWindowList().front(), second);

    // Another client taking the focus takes the key.
    const Window other = XCreateSimpleWindow(m_Input, DefaultRootWindow(m_Input), 0, 300, 50, 50, 0, 0, 0);
    XMapWindow(m_Input, other);
    XSync(m_Input, False);
    XSetInputFocus(m_Input, other, RevertToParent, CurrentTime);
    XSync(m_Input, False);
    ASSERT_TRUE(PumpUntil([&] { return NativeUIKeyWindow() == nullptr; }));
    EXPECT_EQ(objc_msgSend<BOOL>(second, Sel("isKeyWindow")), NO);

    const unsigned long xid = NativeUIWindowXID(second);
    objc_msgSend(second, Sel("close"));
    EXPECT_EQ(NativeUIWindowXID(second), 0u);
    EXPECT_EQ(NativeUIWindowOfXWindow(xid), nullptr);
    EXPECT_EQ(objc_msgSend<BOOL>(second, Sel("isVisible")), NO);
    XWindowAttributes attributes{};
    XSync(CX11Display::Get(), False);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    EXPECT_EQ(XGetWindowAttributes(m_Input, xid, &attributes), 0) << "the X window is gone";
    XSetErrorHandler(nullptr);
    objc_msgSend<void, id>(second, Sel("makeKeyAndOrderFront:"), nullptr);
    EXPECT_EQ(objc_msgSend<BOOL>(second, Sel("isKeyWindow")), NO) << "a closed window stays closed";
}

TEST_F(NativeWindowX11, MakingKeyAWindowUnmappedBehindTheLayersBackRaisesNoXError)
{
    id first = MakeWindow(CGRect{{0, 0}, {100, 100}});
    id second = MakeWindow(CGRect{{200, 0}, {100, 100}});
    ShowKey(first);
    ShowKey(second);
    // A window manager minimises it; the layer has not heard yet (Xlib's default handler
    // would end the test on the focus request).
    XUnmapWindow(m_Input, NativeUIWindowXID(first));
    XSync(m_Input, False);
    objc_msgSend(first, Sel("makeKeyWindow"));
    XSync(CX11Display::Get(), False);
    EXPECT_EQ(NativeUIKeyWindow(), first) << "key at once, as the platform answers";
    Drain();
}

TEST_F(NativeWindowX11, TheCloseButtonAsksTheWindowAndOnlyClosableWindowsClose)
{
    id closable = MakeWindow(CGRect{{0, 0}, {100, 100}});
    id fixed = MakeWindow(CGRect{{0, 0}, {100, 100}}, NSWindowStyleMaskTitled);
    for (id window : {closable, fixed}) {
        ShowKey(window);
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = NativeUIWindowXID(window);
        message.xclient.message_type = XInternAtom(m_Input, "WM_PROTOCOLS", False);
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(XInternAtom(m_Input, "WM_DELETE_WINDOW", False));
        XSendEvent(m_Input, NativeUIWindowXID(window), False, NoEventMask, &message);
        XSync(m_Input, False);
    }
    ASSERT_TRUE(PumpUntil([&] { return NativeUIWindowXID(closable) == 0; }));
    EXPECT_NE(NativeUIWindowXID(fixed), 0u) << "no close button, no close";
}

TEST_F(NativeWindowX11, PressesGoToTheHitViewDragsAndReleaseToThePressedOneKeysToTheFirstResponder)
{
    id left = nullptr, right = nullptr;
    id window = ShowSplitWindow(left, right);
    using namespace Corvel::Test;
    ASSERT_TRUE(MovePointer(m_Input, 40, 130));
    ASSERT_TRUE(PressButton(m_Input, 1, true));
    ASSERT_TRUE(MovePointer(m_Input, 250, 140));
    ASSERT_TRUE(PressButton(m_Input, 1, false));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(left, "mouseUp:").empty(); }));
    const auto down = ReceivedBy(left, "mouseDown:");
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].location.x, 40);
    EXPECT_EQ(down[0].location.y, 199 - 30) << "window points flip as the framework flips";
    EXPECT_FALSE(ReceivedBy(left, "mouseDragged:").empty());
    EXPECT_TRUE(ReceivedBy(right, "mouseDragged:").empty()) << "the drag stays with the pressed view";
    EXPECT_TRUE(ReceivedBy(right, "mouseUp:").empty());
    EXPECT_EQ(ReceivedBy(left, "mouseUp:")[0].location.x, 250);

    g_Received.clear();
    ASSERT_TRUE(MovePointer(m_Input, 260, 150));
    ASSERT_TRUE(ClickButton(m_Input, 4));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(right, "scrollWheel:").empty(); }));
    EXPECT_TRUE(ReceivedBy(right, "mouseMoved:").empty()) << "moves go to tracking areas, not the hit view";

    // Keys go nowhere without a first responder, then to it.
    ASSERT_TRUE(TypeKey(m_Input, XK_a));
    Drain();
    ASSERT_EQ((objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), right)), YES);
    EXPECT_EQ(objc_msgSend<id>(window, Sel("firstResponder")), right);
    ASSERT_TRUE(TypeKey(m_Input, XK_b));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(right, "keyUp:").empty(); }));
    const auto keys = ReceivedBy(right, "keyDown:");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].characters, "b");
    EXPECT_TRUE(ReceivedBy(left, "keyDown:").empty());
    // A view of another tree cannot become first responder.
    id stranger = MakeView(CGRect{{0, 0}, {10, 10}});
    EXPECT_EQ((objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), stranger)), NO);
    objc_msgSend(stranger, Sel("release"));
}

// The presses and releases a view received, in order, as "selector button".
std::vector<std::string> ButtonsReceivedBy(id view)
{
    std::vector<std::string> found;
    for (const Received& what : ReceivedBy(view))
        if (what.selector.find("ouseDown:") != std::string::npos || what.selector.find("ouseUp:") != std::string::npos)
            found.push_back(what.selector + " " + std::to_string(what.button));
    return found;
}

TEST_F(NativeWindowX11, ASecondButtonPressedAndReleasedWhileTheFirstIsHeldLeavesTheFirstsDragAndReleaseToThePressedView)
{
    id left = nullptr, right = nullptr;
    ShowSplitWindow(left, right);
    using namespace Corvel::Test;
    struct Chord
    {
        unsigned second;       // the X button pressed and released while the first is held
        int secondX;           // where the pointer is meanwhile
        const char* down;      // what the pressed view hears of it
        const char* up;
    } chords[] = {
        {3, 40, "rightMouseDown: 1", "rightMouseUp: 1"},
        {2, 250, "otherMouseDown: 2", "otherMouseUp: 2"},
    };
    for (const Chord& chord : chords) {
        g_Received.clear();
        ASSERT_TRUE(MovePointer(m_Input, 40, 130));
        ASSERT_TRUE(PressButton(m_Input, 1, true));
        ASSERT_TRUE(MovePointer(m_Input, chord.secondX, 135));
        ASSERT_TRUE(PressButton(m_Input, chord.second, true));
        ASSERT_TRUE(PressButton(m_Input, chord.second, false));
        ASSERT_TRUE(PumpUntil([&] { return ButtonsReceivedBy(left).size() >= 3; }));
        const std::size_t dragsBefore = ReceivedBy(left, "mouseDragged:").size();
        ASSERT_TRUE(MovePointer(m_Input, 260, 140));
        ASSERT_TRUE(PressButton(m_Input, 1, false));
        ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(left, "mouseUp:").empty(); }))
            << "the first button's release is lost after button " << chord.second;
        const std::vector<std::string> expected = {"mouseDown: 0", chord.down, chord.up, "mouseUp: 0"};
        EXPECT_EQ(ButtonsReceivedBy(left), expected) << "button " << chord.second;
        EXPECT_GT(ReceivedBy(left, "mouseDragged:").size(), dragsBefore) << "the first button still drags";
        EXPECT_TRUE(ReceivedBy(right).empty()) << "button " << chord.second;
    }

    // With every button up the next press goes to the view it hits.
    g_Received.clear();
    ASSERT_TRUE(ClickButton(m_Input, 3));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(right, "rightMouseUp:").empty(); }));
    EXPECT_TRUE(ReceivedBy(left).empty());
}

TEST_F(NativeWindowX11, APressWhoseReleaseWentElsewhereLeavesTheNextPressToTheViewItHits)
{
    struct CCapture : INativePointerCapture
    {
        void HandlePointerEvent(const XEvent&) override {}
    } capture;
    id left = nullptr, right = nullptr;
    ShowSplitWindow(left, right);
    using namespace Corvel::Test;
    ASSERT_TRUE(MovePointer(m_Input, 40, 130));
    ASSERT_TRUE(PressButton(m_Input, 1, true));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(left, "mouseDown:").empty(); }));
    // A drag session takes the release, as it does when the press starts one.
    NativeUISetPointerCapture(&capture);
    ASSERT_TRUE(PressButton(m_Input, 1, false));
    Drain();
    NativeUISetPointerCapture(nullptr);
    ASSERT_TRUE(MovePointer(m_Input, 250, 130));
    ASSERT_TRUE(ClickButton(m_Input, 1));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(right, "mouseUp:").empty(); }));
    EXPECT_EQ(ReceivedBy(right, "mouseDown:").size(), 1u);
    EXPECT_EQ(ReceivedBy(left, "mouseDown:").size(), 1u);
}

TEST_F(NativeWindowX11, APointerCaptureTakesThePointerEventsFromTheViews)
{
    struct CCapture : INativePointerCapture
    {
        int presses = 0;
        void HandlePointerEvent(const XEvent& event) override { presses += event.type == ButtonPress ? 1 : 0; }
    } capture;
    id window = MakeWindow(CGRect{{0, 500}, {300, 200}});
    id view = MakeView(CGRect{{0, 0}, {300, 200}});
    objc_msgSend<void, id>(objc_msgSend<id>(window, Sel("contentView")), Sel("addSubview:"), view);
    objc_msgSend(view, Sel("release"));
    ShowKey(window);
    NativeUISetPointerCapture(&capture);
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, 50, 150));
    ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
    ASSERT_TRUE(PumpUntil([&] { return capture.presses == 1; }));
    EXPECT_TRUE(ReceivedBy(view).empty());
    NativeUISetPointerCapture(nullptr);
    ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(view, "mouseDown:").empty(); }));
}

TEST_F(NativeWindowX11, TheBackingReachesTheScreenAtTheWindowsScale)
{
    struct Case
    {
        double overrideScale;
        const char* resources;
        double scale;
    } cases[] = {
        {0, nullptr, 1},
        {0, "Xft.antialias:\t1\nXft.dpi:\t192\n", 2},
        {0, "Xft.dpi:\t144\n", 1},
        {2, nullptr, 2},
    };
    for (const Case& c : cases) {
        if (c.resources != nullptr)
            XChangeProperty(m_Input, DefaultRootWindow(m_Input), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(c.resources), static_cast<int>(std::strlen(c.resources)));
        else
            XDeleteProperty(m_Input, DefaultRootWindow(m_Input), XA_RESOURCE_MANAGER);
        XSync(m_Input, False);
        NativeUISetBackingScaleOverride(c.overrideScale);
        EXPECT_EQ(NativeUIDefaultBackingScale(), c.scale) << (c.resources ? c.resources : "none");
        id window = MakeWindow(CGRect{{0, 400}, {100, 50}});
        EXPECT_EQ(objc_msgSend<double>(window, Sel("backingScaleFactor")), c.scale);
        cairo_surface_t* backing = NativeUIWindowBacking(window);
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(cairo_image_surface_get_width(backing), 100 * c.scale);
        EXPECT_EQ(cairo_image_surface_get_height(backing), 50 * c.scale);
        // Shown (and its first display done), then red on the left half, white on the right.
        ShowKey(window);
        Drain();
        cairo_t* cairo = cairo_create(backing);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 1, 0, 0);
        cairo_rectangle(cairo, 0, 0, 50 * c.scale, 50 * c.scale);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        cairo_surface_mark_dirty(backing);
        objc_msgSend(window, Sel("flushWindow"));
        XSync(CX11Display::Get(), False);
        const unsigned long xid = NativeUIWindowXID(window);
        EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, xid, static_cast<int>(20 * c.scale), 10), 0xFF0000);
        EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, xid, static_cast<int>(99 * c.scale), 49 * c.scale), 0xFFFFFF);
        if (c.overrideScale == 2)
            Corvel::Test::SaveWindowPNG(m_Input, xid, ::testing::TempDir() + "native-window-scale-2.png");
        objc_msgSend(window, Sel("close"));
    }
}

namespace {

std::vector<std::string> g_WindowTold;
void Told(id, SEL, id notification) { g_WindowTold.push_back(objc_msgSend<const char*>(notification, Sel("name"))); }
void KeyMessage(id, SEL selector) { g_WindowTold.push_back(sel_getName(selector)); }

Class ListeningWindowClass()
{
    static Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIWindowClass(), "WindowTestsListeningWindow", 0);
        class_addMethod(c, Sel("told:"), reinterpret_cast<IMP>(&Told), "v@:@");
        class_addMethod(c, Sel("becomeKeyWindow"), reinterpret_cast<IMP>(&KeyMessage), "v@:");
        class_addMethod(c, Sel("resignKeyWindow"), reinterpret_cast<IMP>(&KeyMessage), "v@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

} // namespace

TEST_F(NativeWindowX11, GeometryClosingAndKeyChangesAreToldToTheWindowAndItsObservers)
{
    id window = NativeUICreateWindow(ListeningWindowClass(), CGRect{{0, 500}, {100, 100}}, NSWindowStyleMaskTitled);
    id other = MakeWindow(CGRect{{300, 500}, {100, 100}});
    id center = NativeUIDefaultNotificationCenter();
    for (const char* name : {NSWindowDidResizeNotification, NSWindowDidMoveNotification, NSWindowWillCloseNotification})
        objc_msgSend<void, id, SEL, const char*, id>(center, Sel("addObserver:selector:name:object:"), window,
                                                      Sel("told:"), name, window);
    g_WindowTold.clear();
    objc_msgSend<void, CGSize>(window, Sel("setContentSize:"), CGSize{120, 100});
    EXPECT_EQ(g_WindowTold, std::vector<std::string>{NSWindowDidResizeNotification}) << "the top-left corner stays";
    g_WindowTold.clear();
    objc_msgSend<void, CGPoint>(window, Sel("setFrameOrigin:"), CGPoint{10, 500});
    EXPECT_EQ(g_WindowTold, std::vector<std::string>{NSWindowDidMoveNotification});
    g_WindowTold.clear();
    objc_msgSend(window, Sel("center"));
    // 1280 x 800: centred across, a third of the free height down.
    EXPECT_EQ(objc_msgSend<CGRect>(window, Sel("frame")).origin.x, (1280 - 120) / 2);
    EXPECT_EQ(objc_msgSend<CGRect>(window, Sel("frame")).origin.y, 800 - 233 - 100);

    g_WindowTold.clear();
    ShowKey(window);
    ShowKey(other);
    EXPECT_EQ(g_WindowTold, (std::vector<std::string>{"becomeKeyWindow", "resignKeyWindow"}));
    g_WindowTold.clear();
    objc_msgSend<void, BOOL>(window, Sel("setReleasedWhenClosed:"), NO);
    objc_msgSend(window, Sel("close"));
    objc_msgSend(window, Sel("close"));
    EXPECT_EQ(g_WindowTold, std::vector<std::string>{NSWindowWillCloseNotification}) << "once";
    objc_msgSend<void, id>(center, Sel("removeObserver:"), window);
    objc_msgSend(window, Sel("release"));
}

TEST_F(NativeWindowX11, StylesBecomeTheWindowManagersTypeFunctionsAndSizeLimits)
{
    enum : unsigned long { kClose = 32, kMinimize = 8, kMaximize = 16 };
    struct Case
    {
        unsigned long style;
        int hide; // a standard button to hide, or -1
        const char* type;
        unsigned long functions; // beyond moving
        bool fixedSize;
    } cases[] = {
        {NSWindowStyleMaskTitled | NSWindowStyleMaskClosable, -1, "_NET_WM_WINDOW_TYPE_NORMAL", kClose, true},
        {NSWindowStyleMaskTitled | NSWindowStyleMaskClosable | NSWindowStyleMaskUtilityWindow, -1,
         "_NET_WM_WINDOW_TYPE_UTILITY", kClose, true},
        {NSWindowStyleMaskTitled | NSWindowStyleMaskUtilityWindow, -1, "_NET_WM_WINDOW_TYPE_UTILITY", 0, true},
        {15, -1, "_NET_WM_WINDOW_TYPE_NORMAL", kClose | kMinimize | kMaximize | 2, false},
        {15, NSWindowZoomButton, "_NET_WM_WINDOW_TYPE_NORMAL", kClose | kMinimize | 2, false},
        {15, NSWindowMiniaturizeButton, "_NET_WM_WINDOW_TYPE_NORMAL", kClose | kMaximize | 2, false},
    };
    for (const Case& c : cases) {
        id window = MakeWindow(CGRect{{0, 500}, {100, 80}}, c.style);
        if (c.hide >= 0)
            objc_msgSend<void, BOOL>(objc_msgSend<id, unsigned long>(window, Sel("standardWindowButton:"),
                                                                      static_cast<unsigned long>(c.hide)),
                                     Sel("setHidden:"), YES);
        EXPECT_EQ(AtomsOf(window, "_NET_WM_WINDOW_TYPE"), std::vector<Atom>{XInternAtom(m_Input, c.type, False)})
            << c.style;
        const std::vector<Atom> motif = AtomsOf(window, "_MOTIF_WM_HINTS");
        ASSERT_EQ(motif.size(), 5u);
        EXPECT_EQ(motif[1], c.functions | 4) << c.style << " hidden " << c.hide;
        XSizeHints hints{};
        long supplied = 0;
        XGetWMNormalHints(m_Input, NativeUIWindowXID(window), &hints, &supplied);
        EXPECT_EQ((hints.flags & PMaxSize) != 0, c.fixedSize) << c.style;
        if (c.fixedSize)
            EXPECT_EQ(hints.max_width, 100);
    }
}

TEST_F(NativeWindowX11, AModalSessionTakesTheOtherWindowsInputUntilItStops)
{
    id modal = MakeWindow(CGRect{{0, 500}, {200, 100}});
    id other = MakeWindow(CGRect{{400, 500}, {200, 100}});
    id view = MakeView(CGRect{{0, 0}, {200, 100}});
    objc_msgSend<void, id>(objc_msgSend<id>(other, Sel("contentView")), Sel("addSubview:"), view);
    objc_msgSend(view, Sel("release"));
    ShowKey(other);
    g_Received.clear();

    struct Step
    {
        Display* input;
        int passes = 0;
        bool modalInside = false;
    } step{m_Input};
    Corvel::Platform::CRunLoopTimer timer(
        Corvel::Platform::CRunLoopTimer::Clock::now(), 0.01,
        [](void* context) {
            auto* s = static_cast<Step*>(context);
            if (++s->passes == 1) {
                s->modalInside = NativeUIModalWindow() != nullptr;
                // A click into the other window, the one outside the session (root y 200 to 300).
                Corvel::Test::MovePointer(s->input, 450, 250);
                Corvel::Test::ClickButton(s->input, 1);
            } else if (s->passes == 20) {
                objc_msgSend<void, long>(NativeUIApplication(), Sel("stopModalWithCode:"), 7l);
            }
        },
        &step);
    Corvel::Platform::CThreadRunLoop::GetMain().AddTimer(&timer, Corvel::Platform::kRunLoopModalPanelMode);
    const long response = objc_msgSend<long, id>(NativeUIApplication(), Sel("runModalForWindow:"), modal);
    Corvel::Platform::CThreadRunLoop::GetMain().RemoveTimer(&timer, Corvel::Platform::kRunLoopModalPanelMode);
    EXPECT_EQ(response, 7);
    EXPECT_TRUE(step.modalInside);
    EXPECT_EQ(NativeUIModalWindow(), nullptr);
    EXPECT_TRUE(ReceivedBy(view, "mouseDown:").empty()) << "no input outside the session";
    EXPECT_EQ(objc_msgSend<BOOL>(modal, Sel("isKeyWindow")), YES);

    // Afterwards the other window takes clicks again.
    ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
    ASSERT_TRUE(PumpUntil([&] { return !ReceivedBy(view, "mouseDown:").empty(); }));
}

TEST(NativeWindow, WithoutADisplayNoWindowIsMade)
{
    if (CX11Display::Get() != nullptr)
        GTEST_SKIP() << "a display is open";
    EXPECT_EQ(NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 0}, {10, 10}}, 0), nullptr);
    EXPECT_EQ(NativeUICreateWindow(NativeUIViewClass(), CGRect{{0, 0}, {10, 10}}, 0), nullptr);
    EXPECT_EQ(NativeUIMainScreenFrame().size.width, 0);
    EXPECT_TRUE(class_isSubclassOf(NativeUIPanelClass(), NativeUIWindowClass()));
}

namespace {

// Stops the modal session that runs once the loop turns.
class CStopModalOfTransientTest : public Corvel::Platform::IRunLoopRequest
{
public:
    void Perform() override { objc_msgSend(NativeUIApplication(), Sel("stopModal")); }
};

} // namespace

// An editor's window inside a host's, two windows below the host's top-level: the windows
// the editor opens stay above that top-level, and modal ones are dialogs. Without an editor
// a window stays above nothing.
TEST_F(NativeWindowX11, WindowsOpenedWhileAnEditorIsInAHostStayAboveTheHostsTopLevel)
{
    const Atom dialog = XInternAtom(m_Input, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const Atom normal = XInternAtom(m_Input, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    id lone = MakeWindow(CGRect{{0, 0}, {60, 60}});
    ShowKey(lone);
    EXPECT_TRUE(AtomsOf(lone, "WM_TRANSIENT_FOR").empty());
    objc_msgSend(lone, Sel("orderOut:"), nullptr);

    const int screen = DefaultScreen(m_Input);
    const Window topLevel = XCreateSimpleWindow(m_Input, RootWindow(m_Input, screen), 0, 0, 300, 200, 0, 0, 0xFFFFFF);
    const Window pane = XCreateSimpleWindow(m_Input, topLevel, 0, 20, 300, 180, 0, 0, 0xFFFFFF);
    const Window socket = XCreateSimpleWindow(m_Input, pane, 0, 0, 300, 180, 0, 0, 0xFFFFFF);
    XMapSubwindows(m_Input, pane);
    XMapSubwindows(m_Input, topLevel);
    XMapRaised(m_Input, topLevel);
    XSync(m_Input, False);
    id editor = NativeUICreateEmbeddedWindow(socket);
    ASSERT_NE(editor, nullptr);
    objc_msgSend<void, BOOL>(editor, Sel("setReleasedWhenClosed:"), NO);
    m_Windows.push_back(editor);

    const struct
    {
        const char* what;
        id parent;
    } cases[] = {{"no parent", nullptr}, {"the editor's window as parent", editor}};
    for (const auto& c : cases) {
        id window = MakeWindow(CGRect{{0, 0}, {80, 60}});
        if (c.parent != nullptr)
            objc_msgSend<void, id, long>(c.parent, Sel("addChildWindow:ordered:"), window, 1l);
        ShowKey(window);
        EXPECT_EQ(AtomsOf(window, "WM_TRANSIENT_FOR"), std::vector<Atom>{topLevel}) << c.what;
        EXPECT_EQ(AtomsOf(window, "_NET_WM_WINDOW_TYPE"), std::vector<Atom>{normal}) << c.what;
        objc_msgSend(window, Sel("orderOut:"), nullptr);
        if (c.parent != nullptr)
            objc_msgSend<void, id>(c.parent, Sel("removeChildWindow:"), window);
    }

    // A window of ours as parent stays the one it stays above.
    id owner = MakeWindow(CGRect{{0, 0}, {60, 60}});
    id child = MakeWindow(CGRect{{0, 0}, {50, 50}});
    objc_msgSend<void, id, long>(owner, Sel("addChildWindow:ordered:"), child, 1l);
    ShowKey(child);
    EXPECT_EQ(AtomsOf(child, "WM_TRANSIENT_FOR"), std::vector<Atom>{NativeUIWindowXID(owner)});
    objc_msgSend<void, id>(owner, Sel("removeChildWindow:"), child);

    id modal = MakeWindow(CGRect{{0, 0}, {80, 60}});
    Corvel::Platform::CThreadRunLoop::GetMain().Perform(new CStopModalOfTransientTest,
                                                        Corvel::Platform::kRunLoopModalPanelMode);
    objc_msgSend<long, id>(NativeUIApplication(), Sel("runModalForWindow:"), modal);
    XSync(CX11Display::Get(), False);
    EXPECT_EQ(AtomsOf(modal, "WM_TRANSIENT_FOR"), std::vector<Atom>{topLevel});
    EXPECT_EQ(AtomsOf(modal, "_NET_WM_WINDOW_TYPE"), std::vector<Atom>{dialog});
    objc_msgSend(modal, Sel("orderOut:"), nullptr);
    objc_msgSend(editor, Sel("close"));
    XDestroyWindow(m_Input, topLevel);
    XSync(m_Input, False);
}
