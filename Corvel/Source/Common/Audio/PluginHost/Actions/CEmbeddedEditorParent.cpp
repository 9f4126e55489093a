#include "Audio/PluginHost/Actions/CEmbeddedEditorParent.h"

#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace Corvel::Audio::PluginHost {

namespace {

unsigned int Extent(std::int32_t value)
{
    // X refuses empty windows; an editor that knows its size only once open grows it later.
    return static_cast<unsigned int>(std::max<std::int32_t>(value, 1));
}

} // namespace

CEmbeddedEditorParent::~CEmbeddedEditorParent()
{
    Destroy();
}

unsigned long CEmbeddedEditorParent::Create(unsigned long parentXID, const Core::C2DSize& size)
{
    Destroy();
    Display* display = Platform::CX11Display::Get();
    if (display == nullptr || parentXID == 0)
        return 0;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.colormap = DefaultColormap(display, screen);
    attributes.border_pixel = 0;
    attributes.background_pixel = BlackPixel(display, screen);
    Platform::CX11ErrorTrap trap(display);
    const Window xid = XCreateWindow(display, parentXID, 0, 0, Extent(size.width), Extent(size.height), 0,
                                     DefaultDepth(display, screen), InputOutput, DefaultVisual(display, screen),
                                     CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    XMapWindow(display, xid);
    if (!trap.End())
        return 0;
    m_XID = xid;
    return m_XID;
}

void CEmbeddedEditorParent::Resize(const Core::C2DSize& size)
{
    Display* display = Platform::CX11Display::Get();
    if (display == nullptr || m_XID == 0)
        return;
    Platform::CX11ErrorTrap trap(display);
    XResizeWindow(display, m_XID, Extent(size.width), Extent(size.height));
}

void CEmbeddedEditorParent::Destroy()
{
    Display* display = Platform::CX11Display::Get();
    if (m_XID != 0 && display != nullptr)
    {
        // Our window may have taken it along already.
        Platform::CX11ErrorTrap trap(display);
        XDestroyWindow(display, m_XID);
    }
    m_XID = 0;
}

} // namespace Corvel::Audio::PluginHost
