/*
 * Reads which view class and bundle a unit advertises, then drives that class by message sends
 * through the function table the bundle's library exports. The path runs from the property to the
 * bundle folder, the runtime table, a factory object, a view and finally an X window. Each stage
 * needs the one before it: without a factory the view request yields null, and without a view
 * embedding returns false. Messages to null objects return a zero value, so teardown also works
 * after a partial setup.
 */
#include "Tests/CorvelExt/AUPlugin/Bundle/MiniAUCocoaView.h"

#include "Platform/CoreFoundation/CoreFoundation.h"
#include "Tests/CorvelExt/AUPlugin/Bundle/MiniAUHost.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Corvel::Test::AUHost
{

SCocoaViewInfo ReadCocoaViewInfo(const CMiniAUHost& host)
{
    SCocoaViewInfo read;
    AudioUnitCocoaViewInfo info{};
    UInt32 size = sizeof(info);
    read.status = host.GetProperty(kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &info, size);
    if (read.status != noErr)
        return read;
    // The references returned in the property belong to the caller, so the URL and the class name
    // are each released after their text is copied.
    if (info.mCocoaAUViewBundleLocation != nullptr)
    {
        CFStringRef path = CFURLCopyFileSystemPath(info.mCocoaAUViewBundleLocation, kCFURLPOSIXPathStyle);
        read.bundlePath = Text(path);
        if (path != nullptr)
            CFRelease(path);
        CFRelease(info.mCocoaAUViewBundleLocation);
    }
    read.className = Text(info.mCocoaAUViewClass[0]);
    if (info.mCocoaAUViewClass[0] != nullptr)
        CFRelease(info.mCocoaAUViewClass[0]);
    return read;
}

const NativeUI::SImageRuntime* FindBundleRuntime(const std::string& bundlePath)
{
    std::error_code error;
    // With the error code overload, a folder that can't be opened gives an empty range, and the
    // result is null.
    for (const auto& entry : std::filesystem::directory_iterator(bundlePath + "/Contents/x86_64-linux", error))
    {
        if (entry.path().extension() != ".so")
            continue;
        // Only a library the component registry already loaded.
        void* library = dlopen(entry.path().c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr)
            continue;
        using Lookup = const NativeUI::SImageRuntime* (*)();
        auto lookup = reinterpret_cast<Lookup>(dlsym(library, "NativeUIImageRuntime"));
        // This drops only the reference taken by the dlopen above; the earlier loader's reference
        // keeps the library mapped, which the call to lookup and the returned table rely on.
        dlclose(library);
        if (lookup != nullptr)
            return lookup();
    }
    return nullptr;
}

CMiniAUCocoaView::~CMiniAUCocoaView()
{
    // A window is released when it closes.
    Send(m_Window, "close");
    Send(m_View, "release");
    Send(m_Factory, "release");
    if (m_pDisplay != nullptr && m_HostWindow != 0)
    {
        XDestroyWindow(m_pDisplay, m_HostWindow);
        XSync(m_pDisplay, False);
    }
}

NativeUI::id CMiniAUCocoaView::MakeFactory(const std::string& className)
{
    NativeUI::Class cls = m_Runtime.getClass(className.c_str());
    // An unknown class returns before the release, so an earlier factory stays in place.
    if (cls == nullptr)
        return nullptr;
    Send(m_Factory, "release");
    m_Factory = Send<NativeUI::id>(m_Runtime.createInstance(cls, 0), "init");
    return m_Factory;
}

NativeUI::id CMiniAUCocoaView::RequestView(AudioUnit unit, CGSize size)
{
    NativeUI::id view = Send<NativeUI::id, AudioUnit, CGSize>(m_Factory, "uiViewForAudioUnit:withSize:", unit, size);
    if (view != nullptr)
    {
        Send(m_View, "release");
        m_View = view;
    }
    return view;
}

bool CMiniAUCocoaView::Embed(Display* display)
{
    // One host window per object: once it exists, later calls return false, even if a step after
    // its creation failed.
    if (m_View == nullptr || display == nullptr || m_HostWindow != 0)
        return false;
    const CGRect frame = Send<CGRect>(m_View, "frame");
    // Fractions are cut off, so a 0.5 wide view counts as 0 and is refused; X rejects windows with
    // a zero side.
    const auto width = static_cast<unsigned>(frame.size.width);
    const auto height = static_cast<unsigned>(frame.size.height);
    if (width == 0 || height == 0)
        return false;
    m_pDisplay = display;
    m_HostWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, width, height, 0, 0, 0xFFFFFF);
    XMapWindow(display, m_HostWindow);
    // Waits until the server has created the window, so its id is valid on any connection.
    XSync(display, False);
    m_Window = m_Runtime.createEmbeddedWindow(m_HostWindow);
    if (m_Window == nullptr)
        return false;
    NativeUI::id content = Send<NativeUI::id>(m_Window, "contentView");
    if (content == nullptr)
        return false;
    Send<void, NativeUI::id>(content, "addSubview:", m_View);
    Send<void, NativeUI::id>(m_Window, "orderFront:", nullptr);
    return true;
}

void CMiniAUCocoaView::Drain() const
{
    if (m_pDisplay != nullptr)
        XSync(m_pDisplay, False);
    // The cap ends the loop even if the runtime keeps reporting work.
    for (int pass = 0; pass < 1000 && m_Runtime.runOnce(); ++pass)
    {
    }
}

long CMiniAUCocoaView::ViewPixel(int x, int y) const
{
    const CGRect frame = Send<CGRect>(m_View, "frame");
    // The frame's origin is its place in the parent, so drawing uses the same size from 0,0.
    const CGRect bounds{{0.0, 0.0}, frame.size};
    NativeUI::id rep = Send<NativeUI::id, CGRect>(m_View, "bitmapImageRepForCachingDisplayInRect:", bounds);
    if (rep == nullptr)
        return -1;
    Send<void, CGRect, NativeUI::id>(m_View, "cacheDisplayInRect:toBitmapImageRep:", bounds, rep);
    const auto wide = Send<long>(rep, "pixelsWide");
    const auto high = Send<long>(rep, "pixelsHigh");
    const auto* data = Send<const std::uint8_t*>(rep, "bitmapData");
    const auto stride = Send<long>(rep, "bytesPerRow");
    long colour = -1;
    // Maps view points to bitmap pixels: a 100 wide view with a 200 pixel bitmap gives 2, so x 10
    // reads column 20.
    const double scale = frame.size.width > 0 ? static_cast<double>(wide) / frame.size.width : 1.0;
    const auto px = static_cast<long>(x * scale);
    const auto py = static_cast<long>(y * scale);
    // Rows are stepped by bytes, as they may be padded; the mask drops the top byte, so 0xFF336699
    // becomes 0x336699.
    if (data != nullptr && px >= 0 && py >= 0 && px < wide && py < high)
        colour = static_cast<long>(reinterpret_cast<const std::uint32_t*>(data + py * stride)[px] & 0xFFFFFFu);
    Send(rep, "release");
    return colour;
}

} // namespace Corvel::Test::AUHost
