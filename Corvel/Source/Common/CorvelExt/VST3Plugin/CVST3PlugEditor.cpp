#include "CorvelExt/VST3Plugin/CVST3PlugEditor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include <X11/Xlib.h>

#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "CorvelExt/VST3Plugin/CVST3Plug.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11ErrorTrap.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Platform/VST3/FUnknownHelpers.h"
#include "System/CMonotonicClock.h"
#include "System/COSXThreadInvoker.h"

namespace CorvelExt::VST3Plugin
{

using Corvel::Platform::CThreadRunLoop;
using Corvel::Platform::CX11MainLoop;

namespace
{

NativeUI::id Native(void* object) { return static_cast<NativeUI::id>(object); }

bool IsX11EmbedType(VST3::FIDString type)
{
    return type != nullptr && std::strcmp(type, VST3::kPlatformTypeX11EmbedWindowID) == 0;
}

// The layer pumps only the process's main thread: elsewhere an editor would freeze.
bool IsOnMainThread() { return CThreadRunLoop::GetMain().IsCurrentThread(); }

// Host windows above a view's parent whose structure events we asked for, with how many
// views ask: one view letting go must not deafen another in the same host window.
std::map<unsigned long, int>& HostAncestorWatchCounts()
{
    static std::map<unsigned long, int> counts;
    return counts;
}

} // namespace

class CVST3PlugEditor::CResizeRequest : public Corvel::Platform::IRunLoopRequest
{
public:
    explicit CResizeRequest(const std::shared_ptr<CPendingResize>& resize) : m_Resize(resize) {}
    void Perform() override
    {
        if (std::shared_ptr<CPendingResize> resize = m_Resize.lock())
            if (resize->pending)
                resize->view->DeliverResize();
    }

private:
    std::weak_ptr<CPendingResize> m_Resize;
};

// Closes the editor on the main thread for a host that removes the view from another one;
// the view lives until then.
class CVST3PlugEditor::CRemoveRequest : public Corvel::Platform::IRunLoopRequest
{
public:
    explicit CRemoveRequest(CVST3PlugEditor& view) : m_View(view) { m_View.addRef(); }
    CRemoveRequest(const CRemoveRequest&) = delete;
    CRemoveRequest& operator=(const CRemoveRequest&) = delete;
    ~CRemoveRequest() override { m_View.release(); }
    void Perform() override { m_View.Remove(); }

private:
    CVST3PlugEditor& m_View;
};

VST3::tresult CVST3PlugEditor::CDescriptorHandler::queryInterface(const char* iid, void** obj)
{
    return VST3::AnswerOwn<VST3::Linux::IEventHandler>(this, iid, obj);
}

void CVST3PlugEditor::CDescriptorHandler::onFDIsSet(VST3::Linux::FileDescriptor)
{
    // A host that calls whenever a descriptor is writable calls this one on every turn:
    // nothing was posted, so the connection need not be asked (its own handler does that).
    if (m_Wake)
    {
        if (CThreadRunLoop::GetMain().MayHavePending())
            (void)m_Owner.Pump();
        return;
    }
    m_Owner.OnConnectionReady();
}

VST3::tresult CVST3PlugEditor::CTimerHandler::queryInterface(const char* iid, void** obj)
{
    return VST3::AnswerOwn<VST3::Linux::ITimerHandler>(this, iid, obj);
}

void CVST3PlugEditor::CHostVisibility::Watch(unsigned long parent)
{
    Unwatch();
    Display* display = Corvel::Platform::CX11Display::Get();
    if (display == nullptr || parent == 0)
        return;
    m_Parent = parent;
    Walk(parent);
    CX11MainLoop::GetMain().AddEventHandler(this);
    m_Watching = true;
}

void CVST3PlugEditor::CHostVisibility::Walk(unsigned long parent)
{
    Display* display = Corvel::Platform::CX11Display::Get();
    m_Chain.clear();
    m_Mapped.clear();
    m_Unmapped = 0;
    // The host may destroy its windows at any time: asked under a trap, once per walk.
    Corvel::Platform::CX11ErrorTrap trap(display);
    for (Window window = parent; window != 0 && m_Chain.size() < 64;)
    {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &up, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes) == 0)
            break;
        // The parent's structure events the window layer asks for already.
        if (window != parent && HostAncestorWatchCounts()[window]++ == 0)
            XSelectInput(display, window, StructureNotifyMask);
        m_Chain.push_back(window);
        const bool mapped = attributes.map_state != IsUnmapped;
        m_Mapped.push_back(mapped);
        m_Unmapped += mapped ? 0 : 1;
        window = up == root ? 0 : up;
    }
    trap.End();
}

void CVST3PlugEditor::CHostVisibility::Release()
{
    Display* display = Corvel::Platform::CX11Display::Get();
    if (display == nullptr)
        return;
    Corvel::Platform::CX11ErrorTrap trap(display);
    for (unsigned long window : m_Chain)
    {
        if (window == m_Parent)
            continue;
        auto found = HostAncestorWatchCounts().find(window);
        if (found != HostAncestorWatchCounts().end() && --found->second <= 0)
        {
            HostAncestorWatchCounts().erase(found);
            XSelectInput(display, window, NoEventMask);
        }
    }
    trap.End();
}

void CVST3PlugEditor::CHostVisibility::Unwatch()
{
    if (!m_Watching)
        return;
    CX11MainLoop::GetMain().RemoveEventHandler(this);
    Release();
    m_Chain.clear();
    m_Mapped.clear();
    m_Unmapped = 0;
    m_Parent = 0;
    m_Watching = false;
}

void CVST3PlugEditor::CHostVisibility::HandleX11Event(XEvent& event)
{
    const bool wasHidden = IsHidden();
    Window window = 0;
    if (event.type == MapNotify || event.type == UnmapNotify)
        window = event.type == MapNotify ? event.xmap.window : event.xunmap.window;
    else if (event.type == ReparentNotify || event.type == DestroyNotify)
        window = event.type == ReparentNotify ? event.xreparent.window : event.xdestroywindow.window;
    else
        return;
    const auto at = std::find(m_Chain.begin(), m_Chain.end(), window);
    if (at == m_Chain.end())
        return;
    const std::size_t index = static_cast<std::size_t>(at - m_Chain.begin());
    if (event.type == ReparentNotify)
    {
        // A window manager took the host's window into a frame: the ancestors changed.
        Release();
        Walk(m_Parent);
    }
    else if (event.type == DestroyNotify)
    {
        // Gone with its selection; what is left of the chain stays watched.
        if (!m_Mapped[index])
            --m_Unmapped;
        m_Chain.erase(at);
        m_Mapped.erase(m_Mapped.begin() + static_cast<std::ptrdiff_t>(index));
        HostAncestorWatchCounts().erase(window);
    }
    else
    {
        const bool mapped = event.type == MapNotify;
        if (m_Mapped[index] != mapped)
        {
            m_Mapped[index] = mapped;
            m_Unmapped = mapped ? m_Unmapped - 1 : m_Unmapped + 1;
        }
    }
    if (IsHidden() != wasHidden)
        m_Owner.OnVisibilityChanged();
}

CVST3PlugEditor::CVST3PlugEditor(Corvel::Audio::Plugin::ICustomPluginGUI* editor, CVST3Plug* component,
                                 bool ownsEditor, std::shared_ptr<std::atomic<bool>> editorClaim,
                                 Corvel::System::IMonotonicClock* clock)
    : m_pEditor(editor)
    , m_pGUI(dynamic_cast<Corvel::Audio::Plugin::IPluginGUI*>(editor))
    , m_OwnsEditor(ownsEditor)
    , m_pEditorClaim(std::move(editorClaim))
    , m_pComponent(component)
    , m_pClock(clock != nullptr ? clock : &Corvel::System::CMonotonicClock::GetInstance())
    , m_pResize(std::make_shared<CPendingResize>(CPendingResize{this}))
{
    std::uint32_t numerator = 1;
    std::uint32_t denominator = 1;
    m_pClock->GetTimebase(numerator, denominator);
    const auto spanNs = static_cast<std::uint64_t>(std::chrono::nanoseconds(kConnectionRereadSpan).count());
    m_RereadSpan = numerator == 0 ? spanNs : spanNs * denominator / numerator;
    if (m_pComponent != nullptr)
        m_pComponent->addRef();
    if (m_pGUI != nullptr)
        m_pGUI->GetResizeEvent().Connect(m_ResizeCommand);
}

CVST3PlugEditor::~CVST3PlugEditor()
{
    m_pResize->pending = false;
    m_pResize->view = nullptr;
    if (m_pGUI != nullptr)
    {
        m_pGUI->GetResizeEvent().DisconnectAll(&m_ResizeCommand);
        m_pGUI->Close();
    }
    // A host that never called removed must not keep calling into a freed view.
    Unregister();
    CloseHostWindow();
    m_NullWindow.DestroyNativeObject();
    if (m_OwnsEditor)
        delete m_pEditor;
    else if (m_pEditorClaim != nullptr)
        m_pEditorClaim->store(false);
    if (m_pComponent != nullptr)
        m_pComponent->release();
}

VST3::tresult CVST3PlugEditor::queryInterface(const char* iid, void** obj)
{
    return VST3::AnswerOwn<VST3::IPlugView>(this, iid, obj);
}

VST3::uint32 CVST3PlugEditor::addRef()
{
    return ++m_RefCount;
}

VST3::uint32 CVST3PlugEditor::release()
{
    const VST3::uint32 count = --m_RefCount;
    if (count == 0)
        delete this;
    return count;
}

VST3::tresult CVST3PlugEditor::isPlatformTypeSupported(VST3::FIDString type)
{
    return IsX11EmbedType(type) ? VST3::kResultOk : VST3::kInvalidArgument;
}

VST3::tresult CVST3PlugEditor::attached(void* parent, VST3::FIDString type)
{
    if (!IsX11EmbedType(type))
        return VST3::kInvalidArgument;
    if (m_pGUI == nullptr || parent == nullptr || m_pRunLoop != nullptr || m_pFrame == nullptr || !IsOnMainThread())
        return VST3::kResultFalse;
    // Without the host's run loop nothing would ever serve the editor.
    VST3::Linux::IRunLoop* runLoop = VST3::Query<VST3::Linux::IRunLoop>(m_pFrame);
    if (runLoop == nullptr)
        return VST3::kResultFalse;
    Corvel::GUI::EnsureActivationPolicy();
    m_pHostWindow = NativeUI::NativeUICreateEmbeddedWindow(reinterpret_cast<std::uintptr_t>(parent));
    if (m_pHostWindow == nullptr || !Register(*runLoop))
    {
        Unregister();
        CloseHostWindow();
        runLoop->release();
        return VST3::kResultFalse;
    }
    runLoop->release();
    // What the core posts to its main thread now runs on the thread serving this view.
    if (m_pComponent != nullptr)
        if (auto* invoker = dynamic_cast<Corvel::GUI::COSXThreadInvoker*>(m_pComponent->GetCore().GetMainThreadInvoker()))
            invoker->SetThread(&CThreadRunLoop::GetMain());

    void* contentView = NativeUI::objc_msgSend<NativeUI::id>(Native(m_pHostWindow), NativeUI::sel_registerName("contentView"));
    if (!m_pGUI->Open(contentView))
    {
        Unregister();
        CloseHostWindow();
        return VST3::kResultFalse;
    }
    m_pGUI->SetVisible(true);
    Corvel::GUI::Private::SetWindowVisible(Native(m_pHostWindow), true);
    Corvel::GUI::Private::SetViewKeepsPositionWhileResizing(Native(m_pEditor->GetNativeHandle()));
    m_Visibility.Watch(reinterpret_cast<std::uintptr_t>(parent));
    m_LastActivity = std::chrono::steady_clock::now();
    AdjustTimer(m_LastActivity);
    return VST3::kResultOk;
}

VST3::tresult CVST3PlugEditor::removed()
{
    // Closing makes X requests: the main loop, which the host's run loop still serves, closes it.
    if (!IsOnMainThread() && CThreadRunLoop::GetMain().Perform(new (std::nothrow) CRemoveRequest(*this)))
        return VST3::kResultOk;
    Remove();
    return VST3::kResultOk;
}

void CVST3PlugEditor::Remove()
{
    m_pResize->pending = false;
    if (m_pGUI != nullptr)
    {
        // What was handed to the main thread for the editor (a state restored elsewhere)
        // takes effect before the editor closes.
        if (IsOnMainThread())
            CThreadRunLoop::GetMain().RunPending(Corvel::Platform::kRunLoopCommonModes);
        // Those may have resized the editor: the host hears nothing of a closed view.
        m_pResize->pending = false;
        m_pGUI->Close();
    }
    Unregister();
    CloseHostWindow();
}

VST3::tresult CVST3PlugEditor::getSize(VST3::ViewRect* size)
{
    if (size == nullptr || m_pGUI == nullptr)
        return VST3::kResultFalse;
    // Opening makes X requests: a host asking from its own thread gets the size unopened.
    if (m_pEditor->GetNativeHandle() == nullptr && IsOnMainThread())
    {
        if (!m_NullWindow.IsCreated())
            m_NullWindow.CreateWithNativeParent(nullptr);
        Corvel::GUI::IWidget* content = m_NullWindow.GetContentWidget();
        m_pGUI->Open(content != nullptr ? content->GetNativeObject() : nullptr);
    }
    const Corvel::Core::C2DSize editorSize = m_pGUI->GetSize();
    size->left = 0;
    size->top = 0;
    size->right = editorSize.width;
    size->bottom = editorSize.height;
    m_ReportedSize.store(editorSize);
    return VST3::kResultOk;
}

VST3::tresult CVST3PlugEditor::setFrame(VST3::IPlugFrame* frame)
{
    m_pFrame = frame;
    return VST3::kResultOk;
}

void CVST3PlugEditor::OnGUIResized()
{
    if (m_pFrame == nullptr || m_pGUI == nullptr || m_pResize->pending)
        return;
    auto* request = new (std::nothrow) CResizeRequest(m_pResize);
    if (request == nullptr)
        return;
    m_pResize->pending = true;
    if (!CThreadRunLoop::GetMain().Perform(request))
        m_pResize->pending = false;
}

void CVST3PlugEditor::DeliverResize()
{
    m_pResize->pending = false;
    if (m_pFrame == nullptr || m_pGUI == nullptr)
        return;
    const Corvel::Core::C2DSize editorSize = m_pGUI->GetSize();
    if (editorSize == m_ReportedSize.load())
        return;
    VST3::ViewRect rect{0, 0, editorSize.width, editorSize.height};
    if (m_pFrame->resizeView(this, &rect) == VST3::kResultOk)
        m_ReportedSize.store(editorSize);
}

void CVST3PlugEditor::OnConnectionReady()
{
    // Reading the connection is a system call: a host spinning on writability would spend
    // its time in it. What needs no read (output, events read already, posts, timers) is
    // still served at once; what waits on the socket within the span.
    const std::uint64_t now = m_pClock->GetTime();
    if (m_EmptyRead && now - m_EmptyReadAt < m_RereadSpan)
    {
        CX11MainLoop& loop = CX11MainLoop::GetMain();
        if (!loop.HasWork(loop.GetCurrentMode(), false))
            return;
    }
    m_EmptyRead = !Pump();
    m_EmptyReadAt = now;
}

bool CVST3PlugEditor::Pump()
{
    // A pass may run a modal loop of its own; the host's calls inside it wait.
    if (m_Pumping)
        return true;
    // A removal run by this pass may let go of the host's last reference.
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    // Nothing pending: no reference taken, no clock read unless the timer may slow down.
    if (!loop.HasWork(loop.GetCurrentMode()))
    {
        if (m_TimerInterval == kTimerIntervalMs && m_pRunLoop != nullptr)
            AdjustTimer(std::chrono::steady_clock::now());
        return false;
    }
    addRef();
    m_Pumping = true;
    const std::uint64_t handled = loop.GetHandledCount();
    loop.RunOnce();
    m_Pumping = false;
    if (m_pRunLoop != nullptr)
    {
        const auto now = std::chrono::steady_clock::now();
        if (loop.GetHandledCount() != handled)
            m_LastActivity = now;
        AdjustTimer(now);
    }
    release();
    return true;
}

void CVST3PlugEditor::AdjustTimer(std::chrono::steady_clock::time_point now)
{
    if (m_pRunLoop == nullptr || !m_TimerRegistered)
        return;
    VST3::Linux::TimerInterval wanted = kTimerIntervalMs;
    if (m_Visibility.IsHidden())
        wanted = kHiddenTimerIntervalMs;
    else if (now - m_LastActivity >= kActiveSpan)
    {
        // Idle: as often as the editor's own timers need, no more.
        const int shortest = CThreadRunLoop::GetMain().GetShortestTimerInterval(CX11MainLoop::GetMain().GetCurrentMode());
        wanted = shortest < 0 ? kIdleTimerLimitMs
                              : std::clamp<VST3::Linux::TimerInterval>(static_cast<VST3::Linux::TimerInterval>(shortest),
                                                                       kTimerIntervalMs, kIdleTimerLimitMs);
    }
    if (wanted == m_TimerInterval)
        return;
    m_pRunLoop->unregisterTimer(&m_Timer);
    m_TimerRegistered = m_pRunLoop->registerTimer(&m_Timer, wanted) == VST3::kResultOk;
    if (!m_TimerRegistered)
        m_TimerRegistered = m_pRunLoop->registerTimer(&m_Timer, m_TimerInterval) == VST3::kResultOk;
    else
        m_TimerInterval = wanted;
}

void CVST3PlugEditor::OnVisibilityChanged()
{
    // Shown again: served at once and at full rate while it draws what it missed.
    m_LastActivity = std::chrono::steady_clock::now();
    AdjustTimer(m_LastActivity);
}

bool CVST3PlugEditor::Register(VST3::Linux::IRunLoop& runLoop)
{
    m_pRunLoop = &runLoop;
    runLoop.addRef();
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    // Some hosts never signal a descriptor: the timer alone keeps the editor served.
    const int x11 = loop.GetX11Descriptor();
    if (x11 >= 0)
        m_X11Registered = runLoop.registerEventHandler(&m_X11Handler, x11) == VST3::kResultOk;
    m_WakeRegistered = runLoop.registerEventHandler(&m_WakeHandler, loop.GetWakeDescriptor()) == VST3::kResultOk;
    m_TimerRegistered = runLoop.registerTimer(&m_Timer, kTimerIntervalMs) == VST3::kResultOk;
    m_TimerInterval = kTimerIntervalMs;
    return m_TimerRegistered;
}

void CVST3PlugEditor::Unregister()
{
    if (m_pRunLoop == nullptr)
        return;
    if (m_X11Registered)
        m_pRunLoop->unregisterEventHandler(&m_X11Handler);
    if (m_WakeRegistered)
        m_pRunLoop->unregisterEventHandler(&m_WakeHandler);
    if (m_TimerRegistered)
        m_pRunLoop->unregisterTimer(&m_Timer);
    m_X11Registered = m_WakeRegistered = m_TimerRegistered = false;
    m_TimerInterval = 0;
    m_Visibility.Unwatch();
    VST3::ReleaseAndClear(m_pRunLoop);
}

void CVST3PlugEditor::CloseHostWindow()
{
    if (m_pHostWindow == nullptr)
        return;
    Corvel::GUI::Private::CloseWindow(Native(m_pHostWindow));
    m_pHostWindow = nullptr;
}

} // namespace CorvelExt::VST3Plugin
