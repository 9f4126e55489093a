// The product's editor in a host's window through the VST3 bundle, served by the host's run
// loop (the test host's poll loop behind the frame's IRunLoop), against the same editor
// in-process in a window of the layer, served by the layer's own main loop.
// Goals: 1000 XTest motions over the editor are served in at most 2x the time the layer's own
// loop takes ("x_layer_loop"); an open editor on the factory skin idles at most 2 % of one
// core over 10 s ("idle_cpu_percent", the whole process while only the bundle's editor is
// open, beside "closed_editor_cpu_percent", the same instance before its editor opens;
// "idle_main_thread_percent" and "layer_idle_main_thread_percent" compare the threads that
// serve each editor).

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/SamePixels.h"
#include "Bench/Support/WindowPixels.h"
#include "Bench/Support/ScratchHome.h"
#include "Bench/Support/StrumfoldEditorRig.h"
#include "Bench/Support/StartXvfb.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"
#include "X11/CXvfbServer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{

using namespace Corvel;
using namespace Corvel::Test::VST3Host;
using namespace std::chrono_literals;

constexpr int kMotions = 1000;
constexpr int kWidth = 720;
constexpr int kHeight = 320;
// The layer's window lies below the host's: its top edge at y 400 of the 800-high screen.
constexpr int kLayerTop = 400;

double CPUSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Motions across the editor's width, between two rows over its knobs; then the server has
// handed them all out.
void SendMotions(Display* display, int top)
{
    for (int i = 0; i < kMotions; ++i)
        XTestFakeMotionEvent(display, -1, 20 + (i * 7) % (kWidth - 40), top + 110 + (i % 2) * 120, CurrentTime);
    XSync(display, False);
}

// The editor's window takes the input focus, as after a click into it: its views then track
// the pointer as a key window's do.
void Focus(Display* display, Window window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

// The window the bundle embedded in the host's.
Window EmbeddedChild(Display* display, Window host)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window child = 0;
    if (XQueryTree(display, host, &root, &parent, &children, &count) != 0 && count == 1)
        child = children[0];
    if (children != nullptr)
        XFree(children);
    return child;
}

bool IsReadable(const std::vector<int>& descriptors, int timeoutMs)
{
    std::vector<pollfd> fds;
    for (int fd : descriptors)
        if (fd >= 0)
            fds.push_back({fd, POLLIN, 0});
    return poll(fds.data(), fds.size(), timeoutMs) > 0;
}

// The layer's loop until nothing more comes for a millisecond.
void ServeLayer()
{
    Platform::CX11MainLoop& loop = Platform::CX11MainLoop::GetMain();
    const std::vector<int> descriptors{loop.GetX11Descriptor(), loop.GetWakeDescriptor()};
    do
        loop.RunPass(loop.GetCurrentMode(), 0);
    while (IsReadable(descriptors, 1) || XPending(Platform::CX11Display::Get()) > 0);
}

// The host's loop until nothing more comes for a millisecond.
void ServeHost(CPlugFrame& frame)
{
    frame.RunUntil([&] { return !frame.IsDescriptorReady(1); }, 10s);
}

void BM_EditorMotionsThroughTheHostRunLoopAgainstTheLayerLoop(benchmark::State& state)
{
    Test::CXvfbServer server;
    if (!Bench::StartXvfb(state, server))
        return;
    Bench::UseScratchHome();
    Display* input = XOpenDisplay(server.GetDisplayName().c_str());
    static CModule module;
    static const bool loaded = module.Load(CORVEL_VST3_PRODUCT_BUNDLE);
    if (input == nullptr || !loaded)
    {
        state.SkipWithError("no display or no bundle");
        return;
    }
    {
        CPluginInstance plugin;
        VST3::IPlugView* view = plugin.Create(module) ? plugin.Controller()->createView(VST3::kEditorViewName) : nullptr;
        CPlugFrame frame;
        const Window host = XCreateSimpleWindow(input, DefaultRootWindow(input), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapRaised(input, host);
        XSync(input, False);
        // The same instance before its editor opens: what the core's own threads cost.
        if (view != nullptr)
        {
            const auto start = std::chrono::steady_clock::now();
            const double processStart = CPUSeconds(CLOCK_PROCESS_CPUTIME_ID);
            frame.RunFor(10s);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.counters["closed_editor_cpu_percent"] =
                100.0 * (CPUSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / seconds;
        }
        if (view == nullptr || view->setFrame(&frame) != VST3::kResultOk ||
            view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(host)), "X11EmbedWindowID") !=
                VST3::kResultOk)
        {
            state.SkipWithError("the editor did not open in the host's window");
            return;
        }
        frame.RunFor(1s);

        // Idle, with only the bundle's editor in the process.
        const auto idleStart = std::chrono::steady_clock::now();
        const double processStart = CPUSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = CPUSeconds(CLOCK_THREAD_CPUTIME_ID);
        frame.RunFor(10s);
        const double idleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - idleStart).count();
        state.counters["idle_cpu_percent"] = 100.0 * (CPUSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) / idleSeconds;
        state.counters["idle_main_thread_percent"] =
            100.0 * (CPUSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart) / idleSeconds;

        {
            GUI::EnsureActivationPolicy();
            const Bench::CResources resources;
            Bench::CEditorRig rig(resources, CGPoint{0, 800.0 - kLayerTop - kHeight});
            if (!rig.IsOpen())
            {
                state.SkipWithError("the in-process editor did not open");
                return;
            }
            Test::PumpLayerUntil([] { return false; }, 1s);
            const auto layerStart = std::chrono::steady_clock::now();
            const double layerThreadStart = CPUSeconds(CLOCK_THREAD_CPUTIME_ID);
            Test::PumpLayerUntil([] { return false; }, 10s);
            const double layerSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - layerStart).count();
            state.counters["layer_idle_main_thread_percent"] =
                100.0 * (CPUSeconds(CLOCK_THREAD_CPUTIME_ID) - layerThreadStart) / layerSeconds;

            const Window embedded = EmbeddedChild(input, host);
            const std::vector<NativeUI::id> windows = NativeUI::NativeUIWindowList();
            if (embedded == 0 || windows.size() != 1)
            {
                state.SkipWithError("the editors' windows are not where they should be");
                return;
            }
            const Window layerWindow = NativeUI::NativeUIWindowXID(windows.front());
            // By design the same editor under another loop: both windows show its picture.
            {
                const Bench::CWindowPixels hosted = Bench::ReadWindowPixels(input, embedded);
                const Bench::CWindowPixels layer = Bench::ReadWindowPixels(input, layerWindow);
                const bool sameSize = hosted.width == layer.width && hosted.height == layer.height && hosted.width > 0;
                const Bench::CPixelDifference difference =
                    sameSize ? Bench::ComparePixels(hosted.Bytes(), hosted.Stride(), layer.Bytes(), layer.Stride(),
                                                    hosted.width, hosted.height, 1)
                             : Bench::CPixelDifference{};
                state.counters["yardstick_share_apart"] = difference.shareAbove;
                if (!Bench::CheckSameResult(state, sameSize && difference.shareAbove == 0.0,
                                            "the hosted editor and the in-process editor show different pictures"))
                    return;
            }
            Bench::CPairedTimes times("layer_loop", 1);
            times.Run(
                state,
                [&] {
                    Focus(input, embedded);
                    ServeHost(frame);
                    SendMotions(input, 0);
                    ServeHost(frame);
                },
                [&] {
                    Focus(input, layerWindow);
                    ServeLayer();
                    SendMotions(input, kLayerTop);
                    ServeLayer();
                });
            state.counters["motions"] = kMotions;
        }
        view->removed();
        view->release();
        XDestroyWindow(input, host);
    }
    XCloseDisplay(input);
    Platform::CX11Display::Close();
}
BENCHMARK(BM_EditorMotionsThroughTheHostRunLoopAgainstTheLayerLoop)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
