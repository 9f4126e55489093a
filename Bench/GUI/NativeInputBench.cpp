// X motion and key events read by the layer's main loop and handed through its window to a
// view's methods (moves through the view's tracking area, keys as its first responder), against a plain Xlib loop reading the same events for a window of its own
// and calling one function each. Goal: at most 2x the plain loop. The events are sent
// before the clock starts, so both sides time only reading and handling them.

#include "Bench/GUI/CBenchDisplay.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeTracking.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "X11/CXvfbServer.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <vector>

using namespace Corvel;
using namespace NativeUI;

namespace {

constexpr int kEvents = 10000;

long g_ViewCalls = 0;
void CountViewCall(id, SEL, id) { ++g_ViewCalls; }

long g_PlainCalls = 0;
[[gnu::noinline]] void HandlePlain(const XEvent& event)
{
    g_PlainCalls += event.type == MotionNotify || event.type == KeyPress ? 1 : 0;
    benchmark::DoNotOptimize(event.xany.window);
}

Class CountingViewClass()
{
    static Class cls = [] {
        Class view = GUI::Private::OSXAllocateClass("InputBenchCountingView", "NSView");
        for (const char* name : {"mouseMoved:", "keyDown:"})
            GUI::Private::OSXAddObjectArgMethod(view, sel_registerName(name), &CountViewCall);
        GUI::Private::OSXRegisterClass(view);
        return view;
    }();
    return cls;
}

// Half motion, half key presses, sent by another client straight to the window.
void SendEvents(Display* sender, Window target)
{
    const KeyCode a = XKeysymToKeycode(sender, XK_a);
    for (int i = 0; i < kEvents; ++i) {
        if (i % 2 == 0) {
            Bench::SendMotion(sender, target, 10 + i % 100, 20);
            continue;
        }
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.window = target;
        event.xkey.keycode = a;
        event.xkey.x = 10;
        event.xkey.y = 20;
        event.xany.send_event = True;
        XSendEvent(sender, target, False, NoEventMask, &event);
    }
    XSync(sender, False);
}


void BM_XEventsToViewMethods(benchmark::State& state)
{
    Test::CXvfbServer server;
    if (!server.Start()) {
        state.SkipWithError(server.GetFailure().c_str());
        return;
    }
    server.Export();
    GUI::EnsureActivationPolicy();
    Display* sender = XOpenDisplay(server.GetDisplayName().c_str());
    Display* plain = XOpenDisplay(server.GetDisplayName().c_str());
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();

    id window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 400}, {300, 200}}, 0);
    id view = objc_msgSend<id, CGRect>(objc_alloc(CountingViewClass()), sel_registerName("initWithFrame:"),
                                       CGRect{{0, 0}, {300, 200}});
    objc_msgSend<void, id>(objc_msgSend<id>(window, sel_registerName("contentView")), sel_registerName("addSubview:"),
                           view);
    objc_msgSend<BOOL, id>(window, sel_registerName("makeFirstResponder:"), view);
    id area = NativeUICreateTrackingArea(CGRect{}, NSTrackingMouseMoved | NSTrackingActiveAlways | NSTrackingInVisibleRect |
                                                         NSTrackingAssumeInside,
                                         view);
    objc_msgSend<void, id>(view, sel_registerName("addTrackingArea:"), area);
    objc_msgSend(area, sel_registerName("release"));
    const Window plainWindow =
        XCreateSimpleWindow(plain, DefaultRootWindow(plain), 400, 0, 300, 200, 0, 0, 0);
    XSelectInput(plain, plainWindow, PointerMotionMask | KeyPressMask);
    XSync(plain, False);
    XSync(Platform::CX11Display::Get(), False);

    // Every event reaches each side's handler once, and none more.
    {
        SendEvents(sender, NativeUIWindowXID(window));
        g_ViewCalls = 0;
        for (int pass = 0; pass < 1000 && g_ViewCalls < kEvents; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 100);
        for (int pass = 0; pass < 5; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 5);
        const long reachedOurs = g_ViewCalls;
        SendEvents(sender, plainWindow);
        g_PlainCalls = 0;
        Bench::TimePlainLoop(plain, g_PlainCalls, kEvents, &HandlePlain);
        Bench::CheckSameResult(state, reachedOurs == kEvents && XPending(plain) == 0,
                               "the events did not reach each side's handler once each");
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        SendEvents(sender, NativeUIWindowXID(window));
        g_ViewCalls = 0;
        const auto start = std::chrono::steady_clock::now();
        while (g_ViewCalls < kEvents)
            loop.RunPass(Platform::kRunLoopDefaultMode, 100);
        ours.push_back(Bench::SecondsSince(start));

        SendEvents(sender, plainWindow);
        g_PlainCalls = 0;
        theirs.push_back(Bench::TimePlainLoop(plain, g_PlainCalls, kEvents, &HandlePlain));
    }
    Bench::ReportPerEvent(state, ours, theirs, kEvents);

    objc_msgSend(view, sel_registerName("release"));
    objc_msgSend(window, sel_registerName("close"));
    XCloseDisplay(plain);
    XCloseDisplay(sender);
    Platform::CX11Display::Close();
}
BENCHMARK(BM_XEventsToViewMethods)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
