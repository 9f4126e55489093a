// A 2-second drag of a knob of the product's editor (factory skin, in a window of the layer,
// served by the layer's own main loop) with pointer motions at 250 per second, as a mouse
// sends them: the frames that reach the screen per second ("frames_per_second", goal at
// least 50) and what one costs on the main thread ("main_thread_ms_per_frame", the thread's
// CPU time over the drag divided by its frames). "frames_per_batch" counts the drawn frames
// per X request batch (one). A second run times the knob's frame alone, its rectangle marked,
// redrawn and sent to the server, against a plain cairo-xlib copy of the same rectangle from
// the window's backing to the X window ("x_plain_copy").

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/WindowPixels.h"
#include "Bench/Support/StartXvfb.h"
#include "Bench/Support/StrumfoldEditorRig.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/ILightWidget.h"
#include "GUI/ILightWidgetIterator.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{

using namespace Corvel;
using Bench::CEditorRig;
using Bench::CResources;
using CDragKnob = DataModel::GUIWidgets::CGUIImageParamKnob;

constexpr auto kDragLength = std::chrono::seconds(2);
constexpr auto kMotionPeriod = std::chrono::milliseconds(4);
// The knob covers its range over 100 pixels: the drag goes up and down within it.
constexpr int kDragSpan = 80;

double DragThreadCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The first knob of the tree, depth first, from the bottom of each z-order.
CDragKnob* FindFirstKnob(GUI::ILightWidget& widget)
{
    if (auto* knob = dynamic_cast<CDragKnob*>(&widget))
        return knob;
    std::unique_ptr<GUI::ILightWidgetIterator> children(widget.CreateChildIterator());
    if (children == nullptr)
        return nullptr;
    for (children->First(); !children->IsDone(); children->Next())
        if (CDragKnob* knob = FindFirstKnob(*children->Current()))
            return knob;
    return nullptr;
}

// The layer's loop until the time, waiting in it as a host's idle loop would.
void ServeLayerUntil(std::chrono::steady_clock::time_point until)
{
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        loop.RunPass(loop.GetCurrentMode(), static_cast<int>(left));
    }
}

struct SKnobOnScreen
{
    CDragKnob* knob = nullptr;
    NativeUI::id window = nullptr;
    int rootX = 0, rootY = 0; // the knob's centre on the screen
};

bool LocateKnobOnScreen(CEditorRig& rig, Display* input, SKnobOnScreen& where)
{
    where.knob = FindFirstKnob(*rig.Editor().GetSkinWidget().GetRootLightWidget());
    const std::vector<NativeUI::id> windows = NativeUI::NativeUIWindowList();
    if (where.knob == nullptr || windows.size() != 1)
        return false;
    where.window = windows.front();
    const Core::C2DPoint position = where.knob->GetAbsolutePosition();
    const Core::C2DSize size = where.knob->GetSize();
    const double scale = NativeUI::objc_msgSend<double>(where.window, NativeUI::sel_registerName("backingScaleFactor"));
    Window child = 0;
    return XTranslateCoordinates(input, NativeUI::NativeUIWindowXID(where.window), DefaultRootWindow(input),
                                 static_cast<int>((position.x + size.width / 2) * scale),
                                 static_cast<int>((position.y + size.height / 2) * scale), &where.rootX,
                                 &where.rootY, &child) != 0;
}

// The factory skin open in the editor on a server of its own, its first knob found on the
// screen: the body runs with the knob and an input connection for XTest.
template <class TBody>
void WithTheFactorySkinsKnob(benchmark::State& state, TBody body)
{
    Test::CXvfbServer server;
    if (!Bench::StartXvfb(state, server))
        return;
    GUI::EnsureActivationPolicy();
    Display* input = XOpenDisplay(server.GetDisplayName().c_str());
    if (input == nullptr)
    {
        state.SkipWithError("no input connection");
        return;
    }
    {
        const CResources resources;
        CEditorRig rig(resources);
        SKnobOnScreen where;
        if (!rig.IsOpen() || !rig.Open(resources.Skin("default.xml")))
            state.SkipWithError("the editor did not open the factory skin");
        else
        {
            Test::PumpLayerUntil([] { return false; }, std::chrono::milliseconds(500));
            if (!LocateKnobOnScreen(rig, input, where))
                state.SkipWithError("no knob on the screen");
            else
                body(input, where);
        }
    }
    XCloseDisplay(input);
    Platform::CX11Display::Close();
}

void BM_KnobDragOfTwoSecondsOnTheFactorySkin(benchmark::State& state)
{
    WithTheFactorySkinsKnob(state, [&](Display* input, SKnobOnScreen& where) {
        double frames = 0, seconds = 0, cpu = 0, batches = 0, passes = 0, changes = 0;
        auto* param = where.knob->GetControl().GetControlledObject();
        for (auto _ : state)
        {
            // The press at the middle of the range, so that the drag never rests at an end.
            param->SetValue((param->GetInfo().GetMinValue() + param->GetInfo().GetMaxValue()) / 2);
            ServeLayerUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
            XTestFakeMotionEvent(input, -1, where.rootX, where.rootY, CurrentTime);
            XTestFakeButtonEvent(input, 1, True, CurrentTime);
            XFlush(input);
            ServeLayerUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
            const double before = param->GetValue();

            const unsigned long updates = NativeUI::NativeUIScreenUpdateCount();
            const unsigned long drawn = NativeUI::NativeUIDisplayPassCount();
            const double cpuStart = DragThreadCPUSeconds();
            const auto start = std::chrono::steady_clock::now();
            int step = 0;
            for (auto next = start; next - start < kDragLength; next += kMotionPeriod, ++step)
            {
                ServeLayerUntil(next);
                // Down half the span, up the span and back, so that every motion moves the
                // value whatever it starts from.
                const int phase = (step + kDragSpan / 2) % (2 * kDragSpan);
                const int offset = (phase < kDragSpan ? phase : 2 * kDragSpan - phase) - kDragSpan / 2;
                XTestFakeMotionEvent(input, -1, where.rootX, where.rootY - offset, CurrentTime);
                XFlush(input);
            }
            ServeLayerUntil(start + kDragLength);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpu += DragThreadCPUSeconds() - cpuStart;
            frames += static_cast<double>(NativeUI::NativeUIDisplayPassCount() - drawn);
            batches += static_cast<double>(NativeUI::NativeUIScreenUpdateCount() - updates);
            changes += param->GetValue() != before;

            XTestFakeButtonEvent(input, 1, False, CurrentTime);
            XTestFakeMotionEvent(input, -1, where.rootX, where.rootY, CurrentTime);
            XFlush(input);
            ServeLayerUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
            ++passes;
        }
        if (frames == 0)
            state.SkipWithError("the drag drew nothing");
        state.counters["frames_per_second"] = frames / seconds;
        state.counters["main_thread_ms_per_frame"] = frames > 0 ? 1000.0 * cpu / frames : 0;
        state.counters["frames_per_batch"] = batches > 0 ? frames / batches : 0;
        state.counters["drags_that_moved_the_knob"] = changes / passes;
    });
}
BENCHMARK(BM_KnobDragOfTwoSecondsOnTheFactorySkin)->Unit(benchmark::kMillisecond)->Iterations(3);

// The knob's frame: its marks, the pass that redraws them and the copy to the server,
// against copying the same rectangle from the backing to the X window.
void BM_KnobRedrawAgainstAPlainCopy(benchmark::State& state)
{
    WithTheFactorySkinsKnob(state, [&](Display*, SKnobOnScreen& where) {
        const Core::C2DPoint position = where.knob->GetAbsolutePosition();
        const Core::C2DSize size = where.knob->GetSize();
        // The yardstick: the copy a plain cairo-xlib program makes of the same pixels.
        const double scale = NativeUI::objc_msgSend<double>(where.window, NativeUI::sel_registerName("backingScaleFactor"));
        Display* display = Platform::CX11Display::Get();
        cairo_surface_t* backing = NativeUI::NativeUIWindowBacking(where.window);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, NativeUI::NativeUIWindowXID(where.window), &attributes);
        cairo_surface_t* screen =
            cairo_xlib_surface_create(display, NativeUI::NativeUIWindowXID(where.window), attributes.visual,
                                      attributes.width, attributes.height);
        long frames = 0;
        auto redraw = [&] {
            where.knob->InvalidateAll();
            NativeUI::NativeUIDisplayWindow(where.window, false);
            ++frames;
        };
        auto copy = [&] {
            cairo_t* cairo = cairo_create(screen);
            cairo_rectangle(cairo, position.x * scale, position.y * scale, size.width * scale, size.height * scale);
            cairo_clip(cairo);
            cairo_set_source_surface(cairo, backing, 0, 0);
            cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cairo);
            cairo_destroy(cairo);
            cairo_surface_flush(screen);
            XFlush(display);
        };
        // By design the copy alone, of what the redraw draws: the window shows the same
        // picture after either.
        redraw();
        const Bench::CWindowPixels redrawn = Bench::ReadWindowPixels(display, NativeUI::NativeUIWindowXID(where.window));
        // The knob's rectangle is wiped first, so that only a copy that brings its pixels back
        // leaves the redraw's picture.
        {
            cairo_t* cairo = cairo_create(screen);
            cairo_rectangle(cairo, position.x * scale, position.y * scale, size.width * scale, size.height * scale);
            cairo_set_source_rgb(cairo, 1.0, 0.0, 1.0);
            cairo_fill(cairo);
            cairo_destroy(cairo);
            cairo_surface_flush(screen);
        }
        const Bench::CWindowPixels wiped = Bench::ReadWindowPixels(display, NativeUI::NativeUIWindowXID(where.window));
        copy();
        const Bench::CWindowPixels copied = Bench::ReadWindowPixels(display, NativeUI::NativeUIWindowXID(where.window));
        if (!Bench::CheckSameResult(state,
                                    !redrawn.pixels.empty() && wiped.pixels != redrawn.pixels &&
                                        redrawn.pixels == copied.pixels,
                                    "the plain copy and the redraw left different pictures"))
        {
            cairo_surface_destroy(screen);
            return;
        }
        frames = 0;
        const unsigned long passes = NativeUI::NativeUIDisplayPassCount();
        Bench::CPairedTimes times("plain_copy", 16);
        times.Run(state, redraw, copy);
        XSync(display, False);
        if (static_cast<long>(NativeUI::NativeUIDisplayPassCount() - passes) != frames)
            state.SkipWithError("a redraw of the knob drew nothing");
        cairo_surface_finish(screen);
        cairo_surface_destroy(screen);
    });
}
BENCHMARK(BM_KnobRedrawAgainstAPlainCopy)->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace
