// X motion events read by the layer's main loop and handed through its window to a
// widget's view (drags, to the view the press went to, and moves, to its tracking area) up
// to the widget root's mouse-move listeners, against a plain Xlib loop reading the same
// events for a window of its own and calling one function each. Goal: at most 2x the
// plain loop. The events are sent before the clock starts, so both sides time only reading
// and handling them.

#include "Bench/GUI/CBenchDisplay.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/TIArgCommand.h"
#include "GUI/CWidget.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

using namespace Corvel;
using namespace NativeUI;

namespace {

constexpr int kMotionEvents = 10000;

class CPlainWidget : public GUI::CWidget
{
public:
    ~CPlainWidget() override { DestroyNativeObject(); }
    bool CreateInWidget(GUI::IWidget* parent) override { return CreateViewInWidget(parent); }
};

class CCountingMotionListener : public Core::TIArgCommand<const Core::C2DPoint&>
{
public:
    void Execute(const Core::C2DPoint& position) override
    {
        ++calls;
        benchmark::DoNotOptimize(position.x);
    }
    long calls = 0;
};

long g_PlainMotionCalls = 0;
[[gnu::noinline]] void HandlePlainMotion(const XEvent& event)
{
    g_PlainMotionCalls += event.type == MotionNotify ? 1 : 0;
    benchmark::DoNotOptimize(event.xmotion.x);
}

// Motion with the first button held, as the server sends while a drag goes on.
void SendMotion(Display* sender, Window target)
{
    for (int i = 0; i < kMotionEvents; ++i)
        Bench::SendMotion(sender, target, 10 + i % 100, 20 + i % 50, Button1Mask);
    XSync(sender, False);
}

void SendPress(Display* sender, Window target)
{
    XEvent event{};
    event.xbutton.type = ButtonPress;
    event.xbutton.window = target;
    event.xbutton.button = Button1;
    event.xbutton.x = 10;
    event.xbutton.y = 20;
    event.xany.send_event = True;
    XSendEvent(sender, target, False, NoEventMask, &event);
    XSync(sender, False);
}

void BM_MotionToMouseMoveListeners(benchmark::State& state)
{
    Bench::CBenchDisplay display(state);
    if (!display.IsReady())
        return;
    Display* sender = display.GetOwn();
    Display* plain = XOpenDisplay(display.GetName());
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    NativeUISetBackingScaleOverride(1);
    {
        id window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 400}, {300, 200}}, 0);
        CPlainWidget widget;
        widget.SetSize(Core::C2DSize(300, 200));
        widget.Create(objc_msgSend<id>(window, sel_registerName("contentView")));
        CCountingMotionListener listener;
        widget.GetMouseMoveEvent().Connect(listener);
        objc_msgSend<void, id>(window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        for (int pass = 0; pass < 20; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 5);
        const Window ours = NativeUIWindowXID(window);
        SendPress(sender, ours);
        for (int pass = 0; pass < 5; ++pass)
            loop.RunPass(Platform::kRunLoopDefaultMode, 5);

        const Window plainWindow = XCreateSimpleWindow(plain, DefaultRootWindow(plain), 400, 0, 300, 200, 0, 0, 0);
        XSelectInput(plain, plainWindow, PointerMotionMask);
        XSync(plain, False);

        // Every motion reaches each side's handler once, and none more.
        {
            SendMotion(sender, ours);
            listener.calls = 0;
            for (int pass = 0; pass < 1000 && listener.calls < kMotionEvents; ++pass)
                loop.RunPass(Platform::kRunLoopDefaultMode, 100);
            for (int pass = 0; pass < 5; ++pass)
                loop.RunPass(Platform::kRunLoopDefaultMode, 5);
            const long reachedOurs = listener.calls;
            SendMotion(sender, plainWindow);
            g_PlainMotionCalls = 0;
            Bench::TimePlainLoop(plain, g_PlainMotionCalls, kMotionEvents, &HandlePlainMotion);
            Bench::CheckSameResult(state, reachedOurs == kMotionEvents && XPending(plain) == 0,
                                   "the motions did not reach each side's handler once each");
        }
        std::vector<double> oursTimes, theirs;
        for (auto _ : state) {
            SendMotion(sender, ours);
            listener.calls = 0;
            const auto start = std::chrono::steady_clock::now();
            while (listener.calls < kMotionEvents)
                loop.RunPass(Platform::kRunLoopDefaultMode, 100);
            oursTimes.push_back(Bench::SecondsSince(start));

            SendMotion(sender, plainWindow);
            g_PlainMotionCalls = 0;
            theirs.push_back(
                Bench::TimePlainLoop(plain, g_PlainMotionCalls, kMotionEvents, &HandlePlainMotion));
        }
        Bench::ReportPerEvent(state, oursTimes, theirs, kMotionEvents);
        widget.GetMouseMoveEvent().DisconnectAll(&listener);
        widget.DestroyNativeObject();
        objc_msgSend(window, sel_registerName("close"));
    }
    NativeUISetBackingScaleOverride(0);
    XCloseDisplay(plain);
}
BENCHMARK(BM_MotionToMouseMoveListeners)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
