#include "Audio/AUHost/CAUEditorAdapter.h"

#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFBase.h"

#include <memory>
#include <new>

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

// The view a conforming factory class of the bundle makes for the instance. There is no
// Cocoa runtime to load the bundle's classes into, so no class conforms.
void* MakeCocoaView(CFURLRef, CFStringRef, AudioUnit, const Core::C2DSize&)
{
    return nullptr;
}

} // namespace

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
            m_pView = MakeCocoaView(info.GetBundleURL(), info.GetClassName(i), m_Instance, m_Size);
    }
    return m_pView != nullptr;
}

void CAUEditorAdapter::Close()
{
    m_pParent = nullptr;
    m_pView = nullptr;
    StoreSize(Core::C2DSize(0, 0));
}

bool CAUEditorAdapter::SetScaleFactor(double)
{
    return false;
}

void CAUEditorAdapter::Idle()
{
    // Only a view made by Open has a frame to follow, and none can be made without a
    // Cocoa runtime.
}

void CAUEditorAdapter::StoreSize(const Core::C2DSize& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    m_SizeChanged.Notify();
}

} // namespace Corvel::Audio::AUHost
