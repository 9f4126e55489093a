#include "Platform/NativeUI/X11Display.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <X11/Xlib.h>
#include <cairo.h>

#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeCursor.h"
#include "Platform/NativeUI/X11Clipboard.h"

namespace Corvel::Platform {

namespace {

// Written and read on the connection's thread; the owner is read from any thread.
Display* g_Display = nullptr;
std::atomic<bool> g_HasOwner{false};
pthread_t g_Owner;
// Two threads asking at once must not open two connections.
std::mutex g_OpenLock;

} // namespace

bool CX11Display::IsConnectionThread()
{
    return g_HasOwner.load(std::memory_order_acquire) && pthread_equal(g_Owner, pthread_self()) != 0;
}

bool CX11Display::Open()
{
    std::lock_guard lock(g_OpenLock);
    if (g_HasOwner.load(std::memory_order_acquire))
        return IsConnectionThread();
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return false;
    Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return false;
    g_Display = display;
    g_Owner = pthread_self();
    g_HasOwner.store(true, std::memory_order_release);
    return true;
}

Display* CX11Display::Get()
{
    return IsConnectionThread() ? g_Display : nullptr;
}

int CX11Display::GetDescriptor()
{
    Display* display = Get();
    return display != nullptr ? ConnectionNumber(display) : -1;
}

namespace {
std::vector<void (*)(Display*)>& CloseHooks()
{
    static std::vector<void (*)(Display*)> hooks;
    return hooks;
}
} // namespace

void CX11Display::AddCloseHook(void (*hook)(Display* display))
{
    std::lock_guard lock(g_OpenLock);
    auto& hooks = CloseHooks();
    if (hook != nullptr && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
        hooks.push_back(hook);
}

namespace {
// Main thread only.
cairo_device_t* g_CairoDevice = nullptr;

void FinishCairoDevice(Display*)
{
    if (g_CairoDevice == nullptr)
        return;
    cairo_device_finish(g_CairoDevice);
    cairo_device_destroy(g_CairoDevice);
    g_CairoDevice = nullptr;
}
} // namespace

void CX11Display::KeepCairoDevice(_cairo_surface* surface)
{
    cairo_device_t* device = cairo_surface_get_device(surface);
    if (device == nullptr || device == g_CairoDevice)
        return;
    FinishCairoDevice(nullptr);
    g_CairoDevice = cairo_device_reference(device);
    AddCloseHook(&FinishCairoDevice);
}

void CX11Display::Close()
{
    std::lock_guard lock(g_OpenLock);
    if (!IsConnectionThread())
        return;
    Display* display = g_Display;
    if (display == nullptr)
        return;
    for (void (*hook)(Display*) : CloseHooks())
        hook(display);
    // The connection's cursors go with it.
    NativeUI::NativeUIReleaseCursors(display);
    g_Display = nullptr;
    X11Clipboard::ForgetConnection(display);
    g_HasOwner.store(false, std::memory_order_release);
    XCloseDisplay(display);
}

} // namespace Corvel::Platform

namespace Corvel::GUI {

void EnsureActivationPolicy()
{
    // The application object first: it gives every object the main-thread send.
    NativeUI::NativeUIApplication();
    // The general pasteboard meets the desktop's clipboard once there is a display.
    if (Platform::CX11Display::Open())
        Platform::X11Clipboard::Install();
}

} // namespace Corvel::GUI
