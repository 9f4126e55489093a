#include "Audio/AUHost/CAUEditorAdapter.h"

#include "Audio/AUHost/AUStringConversion.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFBase.h"
#include "Platform/CoreFoundation/CFURL.h"
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ImageRuntime.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/ObjCRuntime.h"

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

namespace Corvel::Audio::AUHost {

namespace {

// The Cocoa view information as read: the bundle URL, then the class names, each a
// reference the reader owns.
class CCocoaViewInfo
{
public:
    // Reads the property; IsValid is false when it is absent, unreadable or too short.
    explicit CCocoaViewInfo(AudioUnit instance)
    {
        UInt32 size = 0;
        Boolean writable = false;
        if (AudioUnitGetPropertyInfo(instance, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0, &size,
                                     &writable) != noErr ||
            size == 0)
            return;
        const std::size_t capacity = (size + sizeof(CFTypeRef) - 1) / sizeof(CFTypeRef);
        m_pEntries.reset(new (std::nothrow) CFTypeRef[capacity]());
        if (m_pEntries == nullptr)
            return;
        UInt32 readSize = size;
        m_Read = AudioUnitGetProperty(instance, kAudioUnitProperty_CocoaUI, kAudioUnitScope_Global, 0,
                                      m_pEntries.get(), &readSize) == noErr;
        if (!m_Read)
            return;
        // A unit that claims more than it was given space for is held to that space.
        if (readSize > size)
            readSize = size;
        m_Count = readSize / sizeof(CFTypeRef);
    }
    CCocoaViewInfo(const CCocoaViewInfo&) = delete;
    CCocoaViewInfo& operator=(const CCocoaViewInfo&) = delete;
    ~CCocoaViewInfo()
    {
        for (std::size_t i = 0; i < m_Count; ++i)
            if (m_pEntries[i] != nullptr)
                CFRelease(m_pEntries[i]);
    }

    bool IsRead() const { return m_Read; }
    // The bundle URL and at least one class name.
    std::size_t GetClassCount() const { return m_Count >= 2 ? m_Count - 1 : 0; }
    CFURLRef GetBundleURL() const { return static_cast<CFURLRef>(m_pEntries[0]); }
    CFStringRef GetClassName(std::size_t index) const { return static_cast<CFStringRef>(m_pEntries[index + 1]); }

private:
    std::unique_ptr<CFTypeRef[]> m_pEntries;
    std::size_t m_Count = 0;
    bool m_Read = false;
};

// The runtime exported by the loaded library of the bundle folder (its one copy of the
// native classes, which stands for the process's runtime); a library not yet loaded is
// loaded and kept, as a bundle's classes stay once asked for.
const NativeUI::SImageRuntime* FindAUViewBundleRuntime(const std::string& bundlePath)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(bundlePath + "/Contents/x86_64-linux", error)) {
        if (entry.path().extension() != ".so")
            continue;
        // A library the component registry loaded stays loaded there: our reference goes again.
        void* library = dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        const bool wasLoaded = library != nullptr;
        if (library == nullptr)
            library = dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            continue;
        using Lookup = const NativeUI::SImageRuntime* (*)();
        auto lookup = reinterpret_cast<Lookup>(dlsym(library, "NativeUIImageRuntime"));
        const NativeUI::SImageRuntime* runtime = lookup != nullptr ? lookup() : nullptr;
        if (wasLoaded || runtime == nullptr)
            dlclose(library);
        if (runtime != nullptr)
            return runtime;
    }
    return nullptr;
}

// The folder of a file URL, its percent escapes replaced; empty when it has none.
std::string AUViewBundlePath(CFURLRef url)
{
    std::string path;
    CFStringRef escaped = url != nullptr ? CFURLCopyPath(url) : nullptr;
    CFStringRef plain = escaped != nullptr ? CFURLCreateStringByReplacingPercentEscapes(nullptr, escaped, CFSTR(""))
                                           : nullptr;
    if (plain != nullptr)
        path = ToUTF8String(plain).GetString();
    if (plain != nullptr)
        CFRelease(plain);
    if (escaped != nullptr)
        CFRelease(escaped);
    return path;
}

std::int32_t AUViewExtent(double value)
{
    // Nearest integer, as view sizes round; a frame beyond the integers is held to them.
    if (!(value > 0.0))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    return static_cast<std::int32_t>(value + 0.5);
}

} // namespace

// Messages to objects of the bundle's runtime, sent through that runtime.
class CAUEditorAdapter::CBundleMessenger
{
public:
    explicit CBundleMessenger(const NativeUI::SImageRuntime& runtime) : m_Runtime(runtime) {}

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

    bool InstancesRespond(NativeUI::Class cls, const char* selector) const
    {
        return m_Runtime.getMethodImplementation(cls, m_Runtime.registerName(selector)) != nullptr;
    }

    const NativeUI::SImageRuntime& Runtime() const { return m_Runtime; }

private:
    const NativeUI::SImageRuntime& m_Runtime;
};

void* CAUEditorAdapter::MakeCocoaView(CFURLRef bundleURL, CFStringRef className)
{
    if (bundleURL == nullptr || className == nullptr)
        return nullptr;
    const NativeUI::SImageRuntime* runtime = FindAUViewBundleRuntime(AUViewBundlePath(bundleURL));
    if (runtime == nullptr)
        return nullptr;
    const Core::CCharString name = ToUTF8String(className);
    NativeUI::Class cls = runtime->getClass(name.GetString());
    if (cls == nullptr || runtime->conformsToProtocol == nullptr || !runtime->conformsToProtocol(cls, "AUCocoaUIBase"))
        return nullptr;
    const CBundleMessenger messenger(*runtime);
    if (!messenger.InstancesRespond(cls, "interfaceVersion") ||
        !messenger.InstancesRespond(cls, "uiViewForAudioUnit:withSize:"))
        return nullptr;
    NativeUI::id factory = messenger.Send<NativeUI::id>(runtime->createInstance(cls, 0), "init");
    if (factory == nullptr)
        return nullptr;
    const CGSize offered{static_cast<double>(m_Size.width), static_cast<double>(m_Size.height)};
    NativeUI::id view =
        messenger.Send<NativeUI::id, AudioUnit, CGSize>(factory, "uiViewForAudioUnit:withSize:", m_Instance, offered);
    messenger.Send(factory, "release");
    if (view != nullptr)
        m_pMessenger = std::make_unique<CBundleMessenger>(*runtime);
    return view;
}

bool HasAUView(AudioUnit instance)
{
    UInt32 size = 0;
    Boolean writable = false;
    if (AudioUnitGetPropertyInfo(instance, kAudioUnitProperty_RequestViewController, kAudioUnitScope_Global, 0, &size,
                                 &writable) == noErr &&
        size > 0)
        return true;
    return CCocoaViewInfo(instance).IsRead();
}

CAUEditorAdapter::CAUEditorAdapter(AudioUnit instance)
    : m_Instance(instance)
{
}

CAUEditorAdapter::~CAUEditorAdapter()
{
    Close();
}

bool CAUEditorAdapter::Open(void* parentView)
{
    Close();
    m_pParent = parentView;
    m_pView = nullptr;
    {
        const CCocoaViewInfo info(m_Instance);
        for (std::size_t i = 0; i < info.GetClassCount() && m_pView == nullptr; ++i)
            m_pView = MakeCocoaView(info.GetBundleURL(), info.GetClassName(i));
    }
    if (m_pView == nullptr)
        return false;
    auto view = static_cast<NativeUI::id>(m_pView);
    StoreSize(FrameSize());
    // The parent is a view of the host's runtime: the view's own runtime shows it over the
    // parent's window, in an embedded window whose content view stands for the parent.
    NativeUI::id parentWindow = parentView != nullptr ? NativeUI::objc_msgSend<NativeUI::id>(
                                                            static_cast<NativeUI::id>(parentView),
                                                            NativeUI::sel_registerName("window"))
                                                      : nullptr;
    const unsigned long parentXID = parentWindow != nullptr ? NativeUI::NativeUIWindowXID(parentWindow) : 0;
    m_pWindow = parentXID != 0 ? m_pMessenger->Runtime().createEmbeddedWindow(parentXID) : nullptr;
    auto content = m_pMessenger->Send<NativeUI::id>(static_cast<NativeUI::id>(m_pWindow), "contentView");
    if (content == nullptr) {
        Close();
        return false;
    }
    m_pMessenger->Send<void, NativeUI::id>(content, "addSubview:", view);
    m_pMessenger->Send<void, NativeUI::id>(static_cast<NativeUI::id>(m_pWindow), "orderFront:", nullptr);
    RunViewLoop();
    return true;
}

void CAUEditorAdapter::Close()
{
    m_pParent = nullptr;
    if (m_pMessenger != nullptr) {
        auto view = static_cast<NativeUI::id>(m_pView);
        m_pMessenger->Send(view, "removeFromSuperview");
        m_pMessenger->Send(view, "release");
        // A window is released when it closes.
        m_pMessenger->Send(static_cast<NativeUI::id>(m_pWindow), "close");
        m_pMessenger.reset();
    }
    m_pView = nullptr;
    m_pWindow = nullptr;
    StoreSize(Core::C2DSize(0, 0));
}

bool CAUEditorAdapter::SetScaleFactor(double)
{
    return false;
}

void CAUEditorAdapter::Idle()
{
    if (m_pView == nullptr)
        return;
    auto content = m_pMessenger->Send<NativeUI::id>(static_cast<NativeUI::id>(m_pWindow), "contentView");
    m_pMessenger->Send<void, NativeUI::BOOL>(content, "setAutoresizesSubviews:", NativeUI::BOOL(0));
    StoreSize(FrameSize());
    RunViewLoop();
}

Core::C2DSize CAUEditorAdapter::FrameSize() const
{
    const CGRect frame = m_pMessenger->Send<CGRect>(static_cast<NativeUI::id>(m_pView), "frame");
    return Core::C2DSize(AUViewExtent(frame.size.width), AUViewExtent(frame.size.height));
}

void CAUEditorAdapter::RunViewLoop()
{
    // The view's runtime keeps its own main loop, which only its host runs: what waits
    // there (drawing, its X events, its timers) is handled now.
    for (int pass = 0; pass < kViewLoopPasses && m_pMessenger->Runtime().runOnce(); ++pass) {
    }
}

void CAUEditorAdapter::StoreSize(const Core::C2DSize& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    m_SizeChanged.Notify();
}

} // namespace Corvel::Audio::AUHost
