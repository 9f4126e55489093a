#pragma once

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Core/C2DSize.h"
#include "Core/CEventProvider.h"
#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <memory>

namespace Corvel::Audio::AUHost {

// A hosted Audio Unit's Cocoa view behind the framework's editor interface. The view is
// made by the view factory class the Audio Unit names, found in the native runtime its
// bundle exports, and shown in an embedded window of that runtime over the X window of the
// parent view the slot's editor window gives; Idle follows the view's size. Main thread only.
class CAUEditorAdapter : public Plugin::IPluginEditor
{
public:
    // The instance is borrowed; it outlives the adapter.
    explicit CAUEditorAdapter(AudioUnit instance);
    CAUEditorAdapter(const CAUEditorAdapter&) = delete;
    CAUEditorAdapter& operator=(const CAUEditorAdapter&) = delete;
    // Closes the view before the size-changed listeners go.
    ~CAUEditorAdapter() override;

    Core::C2DSize GetSize() const override { return m_Size; }
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
    // Closes first; then makes the view from the first conforming class the Audio Unit
    // names and adds it to parentView. False when no view was made.
    bool Open(void* parentView) override;
    // Removes the view; the size becomes 0 by 0.
    void Close() override;
    // The view scales itself: false, nothing changes.
    bool SetScaleFactor(double scale) override;
    // Follows the open view's frame size; runs what waits in the view's main loop.
    void Idle() override;

    AudioUnit GetInstance() const { return m_Instance; }
    // The parent given to the last Open until Close; null when none.
    void* GetParent() const { return m_pParent; }
    bool IsOpen() const { return m_pView != nullptr; }

private:
    class CBundleMessenger;
    // At most this many passes of the view's main loop per idle.
    static constexpr int kViewLoopPasses = 64;

    // The view of the class of the bundle when it meets the view factory protocol, retained;
    // null otherwise.
    void* MakeCocoaView(CFURLRef bundleURL, CFStringRef className);
    Core::C2DSize FrameSize() const;
    void RunViewLoop();
    // Notifies the listeners when the size changes.
    void StoreSize(const Core::C2DSize& size);

    AudioUnit m_Instance = nullptr;
    Core::CEventProvider m_SizeChanged;
    Core::C2DSize m_Size;
    void* m_pView = nullptr;
    void* m_pParent = nullptr;
    // The view's embedded window and its runtime's messages, while a view is open.
    void* m_pWindow = nullptr;
    std::unique_ptr<CBundleMessenger> m_pMessenger;
};

// Whether the Audio Unit offers a view: a view controller, or readable Cocoa view
// information. The plug-in adapter makes its editor adapter only when this holds.
bool HasAUView(AudioUnit instance);

} // namespace Corvel::Audio::AUHost
