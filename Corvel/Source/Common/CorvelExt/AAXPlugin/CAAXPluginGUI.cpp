/*
 * Shows the plug-in's editor inside the host's view and keeps the two at the same size. The editor
 * is looked up anew through the effect parameters for each operation, never cached, so the methods
 * check for its absence each time. GetViewSize may open it early in the null window;
 * CreateViewContainer then opens it in the isolation widget within an embedded window and connects
 * the resize listener. DeleteViewContainer takes that arrangement down, and the destructor runs it
 * when a container is still set.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginGUI.h"

#include <cstdint>
#include <new>

#include "Audio/Plugin/ICustomPluginGUI.h"
#include "Audio/Plugin/IPluginGUI.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParameters.h"
#include "Platform/AAX/AAX_IEffectParameters.h"
#include "Platform/AAX/AAX_IViewContainer.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace CorvelExt::AAXPlugin
{

using Corvel::Audio::Plugin::ICustomPluginGUI;
using Corvel::Audio::Plugin::IPluginGUI;

AAX_IEffectGUI* CAAXPluginGUI::Create()
{
    return new (std::nothrow) CAAXPluginGUI();
}

CAAXPluginGUI::CAAXPluginGUI() = default;

CAAXPluginGUI::~CAAXPluginGUI()
{
    // A host that deletes the object with its view still set: the editor leaves the views
    // that go with this object, and the listener goes before it is freed.
    if (GetViewContainer() != nullptr)
        DeleteViewContainer();
    // This covers the paths on which DeleteViewContainer was skipped or returned early for want of
    // an editor. After a full teardown the listener is already null and the call does nothing.
    DropResizeListener();
    m_NullWindow.DestroyNativeObject();
}

ICustomPluginGUI* CAAXPluginGUI::GetEditor() const
{
    AAX_IEffectParameters* parameters = GetEffectParameters();
    if (parameters == nullptr)
        return nullptr;
    // The data block carries the editor's address, not its contents: the pointer variable itself
    // is the buffer. A byte count other than the size of a pointer therefore means there is no
    // usable address.
    ICustomPluginGUI* editor = nullptr;
    std::uint32_t written = 0;
    if (parameters->GetCustomData(CAAXPluginParameters::kEditorBlockID, sizeof(editor), &editor, &written) !=
            AAX_SUCCESS ||
        written != sizeof(editor))
        return nullptr;
    return editor;
}

IPluginGUI* CAAXPluginGUI::GetNativeEditor() const
{
    // A dynamic_cast of null yields null, so a missing editor and one without the IPluginGUI
    // interface look the same to callers.
    return dynamic_cast<IPluginGUI*>(GetEditor());
}

AAX_Result CAAXPluginGUI::GetViewSize(AAX_Point* size) const
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    ICustomPluginGUI* editor = GetEditor();
    IPluginGUI* gui = dynamic_cast<IPluginGUI*>(editor);
    // Without a native editor the host gets a zero size and success, not an error.
    if (gui == nullptr)
    {
        *size = AAX_Point{};
        return AAX_SUCCESS;
    }
    // Opening makes X requests: a host asking from its own thread gets the size unopened.
    if (editor->GetNativeHandle() == nullptr && Corvel::Platform::CThreadRunLoop::GetMain().IsCurrentThread())
    {
        // The window is created on the first such query and kept until the destructor, so later
        // queries reuse it.
        if (!m_NullWindow.IsCreated())
            m_NullWindow.CreateWithNativeParent(nullptr);
        Corvel::GUI::IWidget* content = m_NullWindow.GetContentWidget();
        gui->Open(content != nullptr ? content->GetNativeObject() : nullptr);
    }
    const Corvel::Core::C2DSize editorSize = gui->GetSize();
    // The point's vertical part is the height: an editor 800 wide and 600 high gives vert 600 and
    // horz 800.
    size->vert = static_cast<float>(editorSize.height);
    size->horz = static_cast<float>(editorSize.width);
    return AAX_SUCCESS;
}

void CAAXPluginGUI::DropResizeListener()
{
    if (m_pResizeListener == nullptr)
        return;
    // Disconnecting has to precede the reset, because the listener's address is the key
    // DisconnectAll is given.
    if (IPluginGUI* gui = GetNativeEditor())
        gui->GetResizeEvent().DisconnectAll(m_pResizeListener.get());
    m_pResizeListener.reset();
}

void CAAXPluginGUI::CreateViewContainer()
{
    IPluginGUI* gui = GetNativeEditor();
    AAX_IViewContainer* container = GetViewContainer();
    if (gui == nullptr || container == nullptr || container->GetType() != AAX_eViewContainer_Type_NativeView)
        return;
    // On a repeated call the old listener must be disconnected first, since the assignment below
    // destroys it.
    DropResizeListener();
    // If this allocation fails, the editor is still opened and merely stops reporting its resizes
    // to this object.
    m_pResizeListener.reset(new (std::nothrow) Corvel::Core::TCommand<CAAXPluginGUI>(this, &CAAXPluginGUI::OnEditorResized));
    if (m_pResizeListener != nullptr)
        gui->GetResizeEvent().Connect(*m_pResizeListener);
    // The host's view is its X window: our views live in an embedded window over it.
    const auto hostWindow = reinterpret_cast<std::uintptr_t>(container->GetPtr());
    if (m_EmbeddedWindow == nullptr)
        m_EmbeddedWindow = NativeUI::NativeUICreateEmbeddedWindow(hostWindow);
    NativeUI::id hostView = m_EmbeddedWindow != nullptr
                                ? NativeUI::objc_msgSend<NativeUI::id>(m_EmbeddedWindow, NativeUI::sel_registerName("contentView"))
                                : nullptr;
    if (hostView == nullptr || !m_IsolationWidget.CreateInParentView(hostView))
        return;
    gui->Open(m_IsolationWidget.GetNativeObject());
    gui->SetVisible(true);
    // The isolation widget starts at the editor's size, as later resizes keep it.
    m_IsolationWidget.SetSize(gui->GetSize());
    // Ordering the window to the front comes last, when the editor is already open and the widget
    // has its size.
    NativeUI::objc_msgSend<void, NativeUI::id>(m_EmbeddedWindow, NativeUI::sel_registerName("orderFront:"), nullptr);
}

AAX_Result CAAXPluginGUI::DeleteViewContainer()
{
    IPluginGUI* gui = GetNativeEditor();
    if (gui == nullptr)
        return AAX_SUCCESS;
    DropResizeListener();
    // Teardown runs from the inside out: the editor closes before the widget it was opened in is
    // destroyed, and the widget goes before the window whose content view holds it.
    gui->Close();
    m_IsolationWidget.DestroyNativeObject();
    if (m_EmbeddedWindow != nullptr)
    {
        // Windows are released when they close.
        NativeUI::objc_msgSend(m_EmbeddedWindow, NativeUI::sel_registerName("close"));
        // The pointer is dead after the close; clearing it makes the next CreateViewContainer
        // build a fresh window instead of messaging a released one.
        m_EmbeddedWindow = nullptr;
    }
    return AAX_SUCCESS;
}

void CAAXPluginGUI::OnEditorResized()
{
    IPluginGUI* gui = GetNativeEditor();
    AAX_IViewContainer* container = GetViewContainer();
    if (gui == nullptr || container == nullptr)
        return;
    const Corvel::Core::C2DSize size = gui->GetSize();
    m_IsolationWidget.SetSize(size);
    AAX_Point viewSize;
    viewSize.vert = static_cast<float>(size.height);
    viewSize.horz = static_cast<float>(size.width);
    container->SetViewSize(viewSize);
}

} // namespace CorvelExt::AAXPlugin
