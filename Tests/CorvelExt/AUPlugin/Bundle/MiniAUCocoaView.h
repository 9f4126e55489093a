#pragma once

// The Cocoa view side of the small Audio Unit host: it reads the unit's view information
// (property 31), finds the bundle's own runtime through the bundle's export, makes the
// named factory class's object and asks it for a view, and embeds that view in an X
// window of the host's own. Every message goes through the bundle's runtime: the host
// links no runtime of its own.

#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ImageRuntime.h"

#include <string>

struct _XDisplay;
using Display = _XDisplay;

namespace Corvel::Test::AUHost
{

class CMiniAUHost;

// Property 31 as read: status, then the bundle folder (file URL's path) and class name.
struct SCocoaViewInfo
{
    OSStatus status = noErr;
    std::string bundlePath;
    std::string className;
};
SCocoaViewInfo ReadCocoaViewInfo(const CMiniAUHost& host);

// The runtime the bundle at that folder exports; null when it is not loaded or exports none.
const NativeUI::SImageRuntime* FindBundleRuntime(const std::string& bundlePath);

class CMiniAUCocoaView
{
public:
    explicit CMiniAUCocoaView(const NativeUI::SImageRuntime& runtime) : m_Runtime(runtime) {}
    // Releases the factory, the view and the embedded window; destroys the host window.
    ~CMiniAUCocoaView();
    CMiniAUCocoaView(const CMiniAUCocoaView&) = delete;
    CMiniAUCocoaView& operator=(const CMiniAUCocoaView&) = delete;

    template <class R = void, class... A>
    R Send(NativeUI::id object, const char* selector, A... args) const
    {
        if (object == nullptr)
            return R();
        NativeUI::SEL name = m_Runtime.registerName(selector);
        NativeUI::IMP method = m_Runtime.getMethodImplementation(m_Runtime.getObjectClass(object), name);
        if (method == nullptr)
            return R();
        return reinterpret_cast<R (*)(NativeUI::id, NativeUI::SEL, A...)>(method)(object, name, args...);
    }

    // An initialised object of the named class (kept by this host); null when the class is unknown.
    NativeUI::id MakeFactory(const std::string& className);
    NativeUI::id Factory() const { return m_Factory; }
    // "uiViewForAudioUnit:withSize:" of the factory; the view is kept by this host.
    NativeUI::id RequestView(AudioUnit unit, CGSize size);
    NativeUI::id View() const { return m_View; }
    // A mapped white X window of the view's size on the host's connection, an embedded
    // window of the bundle over it, the view as its content's subview; false when any fails.
    bool Embed(Display* display);
    unsigned long HostWindow() const { return m_HostWindow; }
    // Passes of the bundle's main loop until nothing is left to handle.
    void Drain() const;
    // The view's own picture at a point of it (top-left pixels), as 0xRRGGBB; -1 when none.
    long ViewPixel(int x, int y) const;

private:
    const NativeUI::SImageRuntime& m_Runtime;
    NativeUI::id m_Factory = nullptr;
    NativeUI::id m_View = nullptr;
    NativeUI::id m_Window = nullptr;
    Display* m_pDisplay = nullptr;
    unsigned long m_HostWindow = 0;
};

} // namespace Corvel::Test::AUHost
