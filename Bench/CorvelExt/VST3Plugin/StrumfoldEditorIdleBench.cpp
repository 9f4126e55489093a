// What the product's editor costs a host while nothing changes, in the test host's run loop
// (the frame's IRunLoop), against a bare X11 event loop (one connection, one window, a poll
// on its descriptor) as the yardstick.
// Goals: open and idle, the process's CPU at most 0.5 % of one core above the same host with
// the editor never opened and at most 30 more wake-ups a second; hidden (the host unmapped
// its window), the same as never opened within 5 wake-ups a second. A host loop that spins
// on writability spends at least half its time outside our calls. One event-handler call and
// one timer call with nothing pending: each at most 2 µs ("x_bare_handler" against a handler
// that only asks its connection what is queued).

#include "Bench/Support/ScratchHome.h"
#include "Bench/Support/StartXvfb.h"
#include "Platform/NativeUI/X11Display.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/VST3TestHost.h"
#include "X11/CXvfbServer.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace
{

using namespace Corvel;
using namespace Corvel::Test::VST3Host;
using namespace std::chrono_literals;

constexpr int kIdleWidth = 720;
constexpr int kIdleHeight = 320;
constexpr auto kIdleSpan = 5s;

struct CIdleSample
{
    double cpuSeconds;
    long wakeUps;
    std::chrono::steady_clock::time_point at;
};

CIdleSample SampleIdle()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Each time a thread of the process sleeps and is woken again it gives the core up once.
    return {static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9, usage.ru_nvcsw,
            std::chrono::steady_clock::now()};
}

// CPU % of one core and wake-ups a second while the callable serves the span.
template <typename Serve>
void MeasureIdle(benchmark::State& state, const std::string& name, Serve&& serve)
{
    const CIdleSample start = SampleIdle();
    serve();
    const CIdleSample end = SampleIdle();
    const double seconds = std::chrono::duration<double>(end.at - start.at).count();
    state.counters[name + "_cpu_percent"] = 100.0 * (end.cpuSeconds - start.cpuSeconds) / seconds;
    state.counters[name + "_wakeups_per_s"] = static_cast<double>(end.wakeUps - start.wakeUps) / seconds;
}

// The yardstick: a plain Xlib client's loop, waiting on its connection and draining it.
void RunBareX11Loop(Display* display, std::chrono::steady_clock::duration span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    for (;;)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
}

struct CIdleRig
{
    Test::CXvfbServer server;
    Display* host = nullptr;
    Window window = 0;
    CModule* module = nullptr;

    bool Start(benchmark::State& state)
    {
        if (!Bench::StartXvfb(state, server))
            return false;
        Bench::UseScratchHome();
        host = XOpenDisplay(server.GetDisplayName().c_str());
        static CModule bundle;
        static const bool loaded = bundle.Load(CORVEL_VST3_PRODUCT_BUNDLE);
        if (host == nullptr || !loaded)
        {
            state.SkipWithError("no display or no bundle");
            return false;
        }
        module = &bundle;
        window = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, kIdleWidth, kIdleHeight, 0, 0, 0);
        XSelectInput(host, window, StructureNotifyMask | ExposureMask);
        XMapRaised(host, window);
        XSync(host, False);
        return true;
    }
    ~CIdleRig()
    {
        if (host != nullptr)
            XCloseDisplay(host);
        Platform::CX11Display::Close();
    }
};

bool OpenEditor(benchmark::State& state, VST3::IPlugView* view, CPlugFrame& frame, Window window)
{
    if (view == nullptr || view->setFrame(&frame) != VST3::kResultOk ||
        view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)), "X11EmbedWindowID") !=
            VST3::kResultOk)
    {
        state.SkipWithError("the editor did not open in the host's window");
        return false;
    }
    // The first frames drawn and the core settled.
    frame.RunFor(1s);
    return true;
}

// One server for the program: the bundle keeps its connection to the first one it meets.
CIdleRig* StartIdleRig(benchmark::State& state)
{
    static CIdleRig rig;
    static const bool started = rig.Start(state);
    if (!started)
    {
        state.SkipWithError("no display or no bundle");
        return nullptr;
    }
    return &rig;
}

// A new instance's editor open in the rig's host window, taken out again when it goes.
class COpenIdleEditor
{
public:
    COpenIdleEditor(benchmark::State& state, CIdleRig& rig)
    {
        m_View = m_Plugin.Create(*rig.module) ? m_Plugin.Controller()->createView(VST3::kEditorViewName) : nullptr;
        m_Open = OpenEditor(state, m_View, m_Frame, rig.window);
    }
    ~COpenIdleEditor()
    {
        if (m_View == nullptr)
            return;
        if (m_Open)
            m_View->removed();
        m_View->release();
    }
    COpenIdleEditor(const COpenIdleEditor&) = delete;
    COpenIdleEditor& operator=(const COpenIdleEditor&) = delete;

    bool IsOpen() const { return m_Open; }
    CPlugFrame& Frame() { return m_Frame; }

private:
    CPluginInstance m_Plugin;
    CPlugFrame m_Frame;
    VST3::IPlugView* m_View = nullptr;
    bool m_Open = false;
};

void BM_IdleEditorSecondsAgainstABareX11Loop(benchmark::State& state)
{
    CIdleRig* started = StartIdleRig(state);
    if (started == nullptr)
        return;
    CIdleRig& rig = *started;
    for (auto _ : state)
    {
        MeasureIdle(state, "bare_x11_loop", [&] { RunBareX11Loop(rig.host, kIdleSpan); });
        CPluginInstance plugin;
        VST3::IPlugView* view =
            plugin.Create(*rig.module) ? plugin.Controller()->createView(VST3::kEditorViewName) : nullptr;
        CPlugFrame frame;
        // The core's start-up work (preset scans, first syncs) done.
        frame.RunFor(3s);
        MeasureIdle(state, "never_opened", [&] { frame.RunFor(kIdleSpan); });
        if (!OpenEditor(state, view, frame, rig.window))
            return;
        MeasureIdle(state, "open_idle", [&] { frame.RunFor(kIdleSpan); });
        state.counters["open_idle_host_timer_ms"] = static_cast<double>(frame.GetTimerInterval().count());

        XUnmapWindow(rig.host, rig.window);
        XSync(rig.host, False);
        frame.RunFor(1s);
        MeasureIdle(state, "hidden", [&] { frame.RunFor(kIdleSpan); });
        state.counters["hidden_host_timer_ms"] = static_cast<double>(frame.GetTimerInterval().count());
        XMapRaised(rig.host, rig.window);
        XSync(rig.host, False);
        frame.RunFor(500ms);
        view->removed();
        view->release();
    }
}
BENCHMARK(BM_IdleEditorSecondsAgainstABareX11Loop)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A second of a host loop that spins on writability: the share of it spent outside our
// calls, beside the same loop over a bare handler.
class CBareX11Handler : public VST3::Linux::IEventHandler
{
public:
    explicit CBareX11Handler(Display* display) : m_Display(display) {}
    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return 1; }
    VST3::uint32 release() override { return 1; }
    void onFDIsSet(VST3::Linux::FileDescriptor) override
    {
        while (XEventsQueued(m_Display, QueuedAfterReading) > 0)
        {
            XEvent event;
            XNextEvent(m_Display, &event);
        }
    }

private:
    Display* m_Display;
};

double OutsideShare(CPlugFrame& frame)
{
    const auto inside = frame.GetTimeInCalls();
    const auto start = std::chrono::steady_clock::now();
    frame.RunFor(1s);
    const auto total = std::chrono::steady_clock::now() - start;
    return 1.0 - std::chrono::duration<double>(frame.GetTimeInCalls() - inside) / std::chrono::duration<double>(total);
}

void BM_SpinningHostSecondAgainstABareHandler(benchmark::State& state)
{
    CIdleRig* started = StartIdleRig(state);
    if (started == nullptr)
        return;
    CIdleRig& rig = *started;
    COpenIdleEditor editor(state, rig);
    if (!editor.IsOpen())
        return;
    CPlugFrame& frame = editor.Frame();
    CBareX11Handler bare(rig.host);
    CPlugFrame bareFrame;
    bareFrame.spinsOnWritability = true;
    bareFrame.registerEventHandler(&bare, ConnectionNumber(rig.host));
    frame.spinsOnWritability = true;
    for (auto _ : state)
    {
        const std::uint64_t calls = frame.GetEventCalls();
        state.counters["outside_share"] = OutsideShare(frame);
        state.counters["calls_per_s"] = static_cast<double>(frame.GetEventCalls() - calls);
        state.counters["bare_outside_share"] = OutsideShare(bareFrame);
    }
    frame.spinsOnWritability = false;
    bareFrame.unregisterEventHandler(&bare);
}
BENCHMARK(BM_SpinningHostSecondAgainstABareHandler)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One call with nothing pending: the X connection's handler, the timer, and the bare handler.
void BM_CallsWithNothingPending(benchmark::State& state)
{
    CIdleRig* started = StartIdleRig(state);
    if (started == nullptr)
        return;
    CIdleRig& rig = *started;
    COpenIdleEditor editor(state, rig);
    if (!editor.IsOpen())
        return;
    CPlugFrame& frame = editor.Frame();
    int fd = -1;
    VST3::Linux::IEventHandler* handler = frame.GetHandler(0, &fd);
    VST3::Linux::ITimerHandler* timer = frame.GetTimer(0);
    CBareX11Handler bare(rig.host);
    if (handler == nullptr || timer == nullptr)
    {
        state.SkipWithError("the view registered no handler or no timer");
        return;
    }
    constexpr int kBatch = 1000;
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i)
        {
            if (which == 0)
                handler->onFDIsSet(fd);
            else if (which == 1)
                timer->onTimer();
            else
                bare.onFDIsSet(ConnectionNumber(rig.host));
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["us_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBatch * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CallsWithNothingPending)->ArgName("event0_timer1_bare2")->Arg(0)->Arg(1)->Arg(2)->UseRealTime();

} // namespace
