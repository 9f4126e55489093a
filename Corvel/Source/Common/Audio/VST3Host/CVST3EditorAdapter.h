#pragma once

#include <cstdint>

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/VST3Host/CVST3RunLoopHandlers.h"
#include "Core/C2DSize.h"
#include "Core/CEventProvider.h"
#include "Platform/VST3/CFObject.h"
#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::VST3Host
{

// A hosted plug-in's editor view behind the framework's editor interface, and the view's
// frame, through which the plug-in asks for a new size and which offers it the main loop as
// its run loop. The adapter never resizes a native window itself: listeners of the
// size-changed event do. GUI thread only. Reference-counted: release, never delete.
class CVST3EditorAdapter : public VST3::CFObject,
                           public VST3::IPlugFrame,
                           public VST3::Linux::IRunLoop,
                           public Plugin::IPluginEditor
{
public:
    // Holds one reference to the view (may be null) and becomes its frame.
    explicit CVST3EditorAdapter(VST3::IPlugView* view);

    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override;
    VST3::uint32 release() override;
    const char* GetClassName() const override;
    const char* GetBaseClassName() const override;

    // ---- IPluginEditor ----
    // Attaches the view to the parent X11 window (closing it first when open); false when
    // there is no view or no parent, the view refuses the platform type or attached failed.
    bool Open(void* parentView) override;
    // Removes the view from its parent when open, then drops whatever it left registered
    // with the run loop; the size becomes 0 by 0.
    void Close() override;
    // The hosted view is given no content scale factor: false.
    bool SetScaleFactor(double scale) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;
    void Idle() override;

    // ---- IPlugFrame ----
    // kInvalidArgument for another view or no rectangle; otherwise stores a changed size,
    // tells the view (onSize) and then the listeners.
    VST3::tresult resizeView(VST3::IPlugView* view, VST3::ViewRect* newSize) override;

    // ---- Linux::IRunLoop: the main loop's descriptors and timers ----
    VST3::tresult registerEventHandler(VST3::Linux::IEventHandler* handler, VST3::Linux::FileDescriptor fd) override;
    VST3::tresult unregisterEventHandler(VST3::Linux::IEventHandler* handler) override;
    VST3::tresult registerTimer(VST3::Linux::ITimerHandler* handler, VST3::Linux::TimerInterval milliseconds) override;
    VST3::tresult unregisterTimer(VST3::Linux::ITimerHandler* handler) override;
    const CVST3RunLoopHandlers& GetRunLoopHandlers() const { return m_RunLoopHandlers; }

    // Closes, detaches itself as the view's frame and releases the view.
    void Detach();

    // The parent window given to the last Open until Close; null when none.
    void* GetParent() const { return m_pParent; }

    static constexpr const char* kClassName = "CVST3EditorAdapter";

protected:
    // As Detach.
    ~CVST3EditorAdapter() override;

private:
    void StoreSize(std::int32_t width, std::int32_t height);
    void UpdateSizeFromView();

    VST3::IPlugView* m_pView = nullptr;
    Core::CEventProvider m_SizeChanged;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    void* m_pParent = nullptr;
    CVST3RunLoopHandlers m_RunLoopHandlers;
};

} // namespace Corvel::Audio::VST3Host
