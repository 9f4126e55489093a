#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/C2DSize.h"
#include "Core/TCommand.h"
#include "GUI/CNullWindow.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/VST3/VST3Controller.h"

namespace Corvel::Audio::Plugin
{
class ICustomPluginGUI;
class IPluginGUI;
} // namespace Corvel::Audio::Plugin

namespace Corvel::System
{
class IMonotonicClock;
} // namespace Corvel::System

namespace CorvelExt::VST3Plugin
{

class CVST3Plug;

// The editor view a host embeds: the plug-in's skinned editor inside the host's X window
// ("X11EmbedWindowID"), driven from the host's UI thread through the IRunLoop its frame
// offers (our X connection, the main run loop's wake descriptor and a timer: 10 ms while
// input or posted work comes, the editor's own shortest timer when idle, slow while the host
// keeps the window unmapped; a call with nothing pending returns at once). Its size
// follows the editor; the host is asked to resize on the run loop's next turn, never from
// inside one of its own calls. A frame without a run loop gets no editor. Main thread only,
// but for getSize and a removed (with the reference it holds) that a host calls elsewhere.
class CVST3PlugEditor : public VST3::IPlugView
{
public:
    static constexpr VST3::Linux::TimerInterval kTimerIntervalMs = 10;
    // The slowest the timer gets while the window shows (a host that never signals the
    // connection hears of input this late at worst), and while it is hidden.
    static constexpr VST3::Linux::TimerInterval kIdleTimerLimitMs = 100;
    static constexpr VST3::Linux::TimerInterval kHiddenTimerIntervalMs = 250;
    // How long after input or posted work the timer stays at its fastest.
    static constexpr std::chrono::milliseconds kActiveSpan{250};
    // A host may call the connection's handler on every turn of its loop: called again this
    // soon after a call that found nothing, the handler does not read the connection.
    static constexpr std::chrono::milliseconds kConnectionRereadSpan{1};

    // The component (may be null) keeps one reference for the view's life. The editor is the
    // view's own when owned; else it is lent, and the claim (may be null) is cleared when the
    // view goes, so that the next view may show it. The clock (null: the machine's) times the
    // connection's handler.
    CVST3PlugEditor(Corvel::Audio::Plugin::ICustomPluginGUI* editor, CVST3Plug* component, bool ownsEditor = false,
                    std::shared_ptr<std::atomic<bool>> editorClaim = nullptr,
                    Corvel::System::IMonotonicClock* clock = nullptr);
    CVST3PlugEditor(const CVST3PlugEditor&) = delete;
    CVST3PlugEditor& operator=(const CVST3PlugEditor&) = delete;

    // ---- FUnknown ----
    VST3::tresult queryInterface(const char* iid, void** obj) override;
    VST3::uint32 addRef() override;
    VST3::uint32 release() override;

    // ---- IPlugView ----
    VST3::tresult isPlatformTypeSupported(VST3::FIDString type) override;
    VST3::tresult attached(void* parent, VST3::FIDString type) override;
    VST3::tresult removed() override;
    VST3::tresult onWheel(float) override { return VST3::kNotImplemented; }
    VST3::tresult onKeyDown(VST3::char16, VST3::int16, VST3::int16) override { return VST3::kNotImplemented; }
    VST3::tresult onKeyUp(VST3::char16, VST3::int16, VST3::int16) override { return VST3::kNotImplemented; }
    VST3::tresult getSize(VST3::ViewRect* size) override;
    VST3::tresult onSize(VST3::ViewRect*) override { return VST3::kNotImplemented; }
    VST3::tresult onFocus(VST3::TBool) override { return VST3::kNotImplemented; }
    VST3::tresult setFrame(VST3::IPlugFrame* frame) override;
    VST3::tresult canResize() override { return VST3::kNotImplemented; }
    VST3::tresult checkSizeConstraint(VST3::ViewRect*) override { return VST3::kNotImplemented; }

    // The editor changed its size.
    void OnGUIResized();

private:
    // Lives inside the view: the host's references neither keep nor free it.
    class CDescriptorHandler : public VST3::Linux::IEventHandler
    {
    public:
        CDescriptorHandler(CVST3PlugEditor& owner, bool wake) : m_Owner(owner), m_Wake(wake) {}
        VST3::tresult queryInterface(const char* iid, void** obj) override;
        VST3::uint32 addRef() override { return 1; }
        VST3::uint32 release() override { return 1; }
        void onFDIsSet(VST3::Linux::FileDescriptor) override;

    private:
        CVST3PlugEditor& m_Owner;
        const bool m_Wake;
    };
    class CTimerHandler : public VST3::Linux::ITimerHandler
    {
    public:
        explicit CTimerHandler(CVST3PlugEditor& owner) : m_Owner(owner) {}
        VST3::tresult queryInterface(const char* iid, void** obj) override;
        VST3::uint32 addRef() override { return 1; }
        VST3::uint32 release() override { return 1; }
        void onTimer() override { (void)m_Owner.Pump(); }

    private:
        CVST3PlugEditor& m_Owner;
    };
    // Watches the host's window and its ancestors for being unmapped and mapped again:
    // an ancestor unmapped leaves the editor unseen.
    class CHostVisibility : public Corvel::Platform::IX11EventHandler
    {
    public:
        explicit CHostVisibility(CVST3PlugEditor& owner) : m_Owner(owner) {}
        void Watch(unsigned long parent);
        void Unwatch();
        // True while the parent or one of its ancestors is unmapped.
        bool IsHidden() const { return m_Unmapped != 0; }
        void HandleX11Event(XEvent& event) override;

    private:
        void Walk(unsigned long parent);
        void Release();
        CVST3PlugEditor& m_Owner;
        unsigned long m_Parent = 0;
        std::vector<unsigned long> m_Chain; // the parent first, the root left out
        std::vector<bool> m_Mapped;
        std::size_t m_Unmapped = 0;
        bool m_Watching = false;
    };
    // The resize waiting for the run loop's next turn; the request holds it weakly.
    struct CPendingResize
    {
        CVST3PlugEditor* view;
        bool pending = false;
    };
    class CResizeRequest;
    class CRemoveRequest;

    // Reached through release only.
    virtual ~CVST3PlugEditor();

    // One pass of the main loop: X events, posted requests, due timers. False when it found
    // nothing to do.
    bool Pump();
    // The host's call for the connection's descriptor.
    void OnConnectionReady();
    bool Register(VST3::Linux::IRunLoop& runLoop);
    // Sets the host timer to what the editor needs now.
    void AdjustTimer(std::chrono::steady_clock::time_point now);
    void OnVisibilityChanged();
    void Unregister();
    void CloseHostWindow();
    void DeliverResize();
    // What removed does, on the main thread.
    void Remove();

    std::atomic<VST3::uint32> m_RefCount{1};
    Corvel::Core::TCommand<CVST3PlugEditor> m_ResizeCommand{this, &CVST3PlugEditor::OnGUIResized};
    Corvel::Audio::Plugin::ICustomPluginGUI* m_pEditor;
    // The editor's native face; null when there is no editor to show.
    Corvel::Audio::Plugin::IPluginGUI* m_pGUI;
    const bool m_OwnsEditor;
    const std::shared_ptr<std::atomic<bool>> m_pEditorClaim;
    CVST3Plug* m_pComponent;
    VST3::IPlugFrame* m_pFrame = nullptr;
    Corvel::GUI::CNullWindow m_NullWindow;

    VST3::Linux::IRunLoop* m_pRunLoop = nullptr;
    CDescriptorHandler m_X11Handler{*this, false};
    CDescriptorHandler m_WakeHandler{*this, true};
    CTimerHandler m_Timer{*this};
    bool m_X11Registered = false;
    bool m_WakeRegistered = false;
    bool m_TimerRegistered = false;
    bool m_Pumping = false;
    VST3::Linux::TimerInterval m_TimerInterval = 0;
    std::chrono::steady_clock::time_point m_LastActivity{};
    Corvel::System::IMonotonicClock* const m_pClock;
    std::uint64_t m_RereadSpan = 0; // kConnectionRereadSpan in the clock's units
    // When the connection's handler last read it and found nothing to do (valid while set).
    std::uint64_t m_EmptyReadAt = 0;
    bool m_EmptyRead = false;
    CHostVisibility m_Visibility{*this};
    // The window adopted in the host's X window while attached.
    void* m_pHostWindow = nullptr;
    std::shared_ptr<CPendingResize> m_pResize;
    // The size the host last had from getSize or a resize it took: the same again is no news.
    // Hosts may ask for the size from a thread of their own.
    std::atomic<Corvel::Core::C2DSize> m_ReportedSize{Corvel::Core::C2DSize{-1, -1}};
};

} // namespace CorvelExt::VST3Plugin
