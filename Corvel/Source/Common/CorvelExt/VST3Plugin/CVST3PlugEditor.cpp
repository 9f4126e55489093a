#include "CorvelExt/VST3Plugin/CVST3PlugEditor.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "CorvelExt/VST3Plugin/CVST3Plug.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Platform/VST3/FUnknownHelpers.h"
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

VST3::tresult CVST3PlugEditor::CTimerHandler::queryInterface(const char* iid, void** obj)
{
    return VST3::AnswerOwn<VST3::Linux::ITimerHandler>(this, iid, obj);
}

CVST3PlugEditor::CVST3PlugEditor(Corvel::Audio::Plugin::ICustomPluginGUI* editor, CVST3Plug* component,
                                 bool ownsEditor, std::shared_ptr<std::atomic<bool>> editorClaim)
    : m_pEditor(editor)
    , m_pGUI(dynamic_cast<Corvel::Audio::Plugin::IPluginGUI*>(editor))
    , m_OwnsEditor(ownsEditor)
    , m_pEditorClaim(std::move(editorClaim))
    , m_pComponent(component)
    , m_pResize(std::make_shared<CPendingResize>(CPendingResize{this}))
{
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

void CVST3PlugEditor::Pump()
{
    // A pass may run a modal loop of its own; the host's calls inside it wait.
    if (m_Pumping)
        return;
    // A removal run by this pass may let go of the host's last reference.
    addRef();
    m_Pumping = true;
    CX11MainLoop::GetMain().RunOnce();
    m_Pumping = false;
    release();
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
