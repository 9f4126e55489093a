#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Bench/Support/StartXvfb.h"
#include "Core/CEventProvider.h"
#include "GUI/CGenericWindow.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>

// Goal: opening and closing the slot editor window over an editor, 100 times a batch, leaves
// the X server's resources of our client ("x_resources_delta", "x_windows_delta",
// "x_pixmap_bytes_delta") and the run-time's live objects ("objects_delta") where they were
// after a warm-up, all 0, and the heap in use ("heap_bytes_delta") grown by no more than the
// paired timer's own samples (a few hundred bytes). The time of one open and close is set
// against the yardstick, a window of the layer of the same style and size made and closed
// with nothing in it:
//   ratio = x_plain_window (medians of the batches, pinned to one core, e.g. taskset -c 3).

namespace {

using namespace Corvel;

constexpr int kOpensPerBatch = 100;

// Each open and close ends with the layer's loop handling what the server sent, as a host's
// run loop does between two clicks: events left queued would only grow the X library's queue.

// An editor that opens in any view, as a hosted plug-in's does.
class CBenchEditor : public Audio::Plugin::IPluginEditor
{
public:
    Core::C2DSize GetSize() const override { return Core::C2DSize(400, 300); }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
    bool Open(void*) override { return true; }
    void Close() override {}
    bool SetScaleFactor(double) override { return false; }
    void Idle() override {}

private:
    Core::CEventProvider m_SizeChanged;
};

struct CClientResources
{
    std::int64_t total = 0;
    std::int64_t windows = 0;
    std::int64_t pixmapBytes = 0;
};

// What the server holds for the layer's connection; -1 everywhere when it cannot say.
CClientResources QueryClientResources(Display* display)
{
    CClientResources resources{-1, -1, -1};
    int eventBase = 0, errorBase = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase))
        return resources;
    XSync(display, False);
    // An id of ours, unused, tells which of the server's clients we are.
    const XID ours = XAllocID(display);
    int clients = 0;
    XResClient* list = nullptr;
    if (XResQueryClients(display, &clients, &list) == 0)
        return resources;
    XID client = 0;
    for (int i = 0; i < clients; ++i)
        if ((ours & ~list[i].resource_mask) == list[i].resource_base)
            client = list[i].resource_base;
    XFree(list);
    if (client == 0)
        return resources;
    int count = 0;
    XResType* types = nullptr;
    if (XResQueryClientResources(display, client, &count, &types) == 0)
        return resources;
    const Atom window = XInternAtom(display, "WINDOW", False);
    resources = CClientResources{};
    for (int i = 0; i < count; ++i) {
        resources.total += types[i].count;
        if (types[i].resource_type == window)
            resources.windows += types[i].count;
    }
    XFree(types);
    unsigned long bytes = 0;
    if (XResQueryClientPixmapBytes(display, client, &bytes) != 0)
        resources.pixmapBytes = static_cast<std::int64_t>(bytes);
    return resources;
}

// The layer's loop runs until nothing the server sent is left, without waiting for more.
void HandleWhatTheServerSent(Display* display)
{
    XSync(display, False);
    auto& loop = Platform::CX11MainLoop::GetMain();
    while (loop.RunPass(loop.GetCurrentMode(), 0)) {
    }
}

std::int64_t HeapInUse()
{
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

void BM_EditorWindowOpenAndClose(benchmark::State& state)
{
    Test::CXvfbServer server;
    if (!Bench::StartXvfb(state, server))
        return;
    if (!Platform::CX11Display::Open()) {
        state.SkipWithError("no connection to the X server");
        return;
    }
    {
        Display* display = Platform::CX11Display::Get();
        const Audio::DSP::CFilterProductInfo product("Ferrand Audio", "Reverb");
        CBenchEditor editor;
        Audio::PluginHost::CPluginEditorWindow window;
        GUI::CGenericWindow plain;
        plain.SetStyle(Audio::PluginHost::CPluginEditorWindow::kEditorWindowStyle);
        plain.SetSize(editor.GetSize());
        const auto openAndClose = [&] {
            GUI::Private::CScopedAutoreleasePool pool;
            window.SetEditor(&editor, &product, nullptr, false);
            window.DestroyNativeObject();
            HandleWhatTheServerSent(display);
        };
        const auto plainWindow = [&] {
            GUI::Private::CScopedAutoreleasePool pool;
            plain.CreateChild(nullptr);
            plain.DestroyNativeObject();
            HandleWhatTheServerSent(display);
        };
        // By design the plain side opens the bare window the editor's window is: both must
        // open one.
        {
            GUI::Private::CScopedAutoreleasePool pool;
            window.SetEditor(&editor, &product, nullptr, false);
            const bool editorOpened = window.GetNativeObject() != nullptr;
            window.DestroyNativeObject();
            plain.CreateChild(nullptr);
            const bool plainOpened = plain.GetNativeObject() != nullptr;
            plain.DestroyNativeObject();
            HandleWhatTheServerSent(display);
            Bench::CheckSameResult(state, editorOpened && plainOpened, "a side opened no window");
        }
        // The layer's lazily made classes, atoms and caches come first.
        for (int i = 0; i < kOpensPerBatch; ++i) {
            openAndClose();
            plainWindow();
        }
        HandleWhatTheServerSent(display);
        const CClientResources before = QueryClientResources(display);
        const std::int64_t heapBefore = HeapInUse();
        const std::int64_t objectsBefore = NativeUI::NativeUILiveObjectCount();

        Bench::CPairedTimes times("plain_window", kOpensPerBatch);
        times.Run(state, openAndClose, plainWindow);

        HandleWhatTheServerSent(display);
        const CClientResources after = QueryClientResources(display);
        state.counters["x_resources_delta"] = static_cast<double>(after.total - before.total);
        state.counters["x_windows_delta"] = static_cast<double>(after.windows - before.windows);
        state.counters["x_pixmap_bytes_delta"] = static_cast<double>(after.pixmapBytes - before.pixmapBytes);
        state.counters["objects_delta"] = static_cast<double>(NativeUI::NativeUILiveObjectCount() - objectsBefore);
        state.counters["heap_bytes_delta"] = static_cast<double>(HeapInUse() - heapBefore);
        if (before.total < 0 || after.total < 0)
            state.SkipWithError("the X server does not answer the resource extension");
    }
    Platform::CX11Display::Close();
}
BENCHMARK(BM_EditorWindowOpenAndClose)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
