#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"

#include "Audio/Plugin/Interfaces/IPluginEditor.h"
#include "Audio/VST3Host/CVST3EditorAdapter.h"
#include "Audio/VSTHost/CVSTEditorAdapter.h"
#include "DataModel/IConstProductInfo.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/ObjCRuntime.h"

#include <cmath>
#include <cstdint>

namespace Corvel::Audio::PluginHost {

namespace {

// The modules' editors embed in an X window, as their formats' Linux hosts give it; a view's
// address would be taken for a window id.
bool IsModuleEditor(Plugin::IPluginEditor& editor)
{
    return dynamic_cast<VSTHost::CVSTEditorAdapter*>(&editor) != nullptr ||
           dynamic_cast<VST3Host::CVST3EditorAdapter*>(&editor) != nullptr;
}

// Rounded up, so that the whole editor shows.
Core::C2DSize InPoints(const Core::C2DSize& pixels, double scale)
{
    if (scale <= 0.0)
        return pixels;
    return Core::C2DSize(static_cast<std::int32_t>(std::ceil(pixels.width / scale)),
                         static_cast<std::int32_t>(std::ceil(pixels.height / scale)));
}

} // namespace

CPluginEditorWindow::CPluginEditorWindow(GUI::IKeyboardTarget* keyHandler) : m_KeyEvents(*this, keyHandler)
{
    SetStyle(kEditorWindowStyle);
}

CPluginEditorWindow::~CPluginEditorWindow()
{
    // The editor outlives this window: it must not be left open in a view that goes.
    DetachEditor();
}

bool CPluginEditorWindow::SetEditor(Plugin::IPluginEditor* editor, const DataModel::Objects::IConstProductInfo* product,
                                    void* parent, bool autoScale)
{
    DetachEditor();
    if (editor == nullptr)
        return false;
    const bool wasVisible = IsVisible();
    SetVisible(false);
    SetTitle("Loading...");
    SetSize(editor->GetSize());
    // Making the window closes the one before, which lets go of whatever editor it held.
    const bool created = CreateChild(parent);
    m_pEditor = editor;
    m_pEditor->GetSizeChangedEvent().Connect(m_SizeChangedCommand);
    SetPluginName(product);
    if (!created) {
        UpdateTitle();
        SetVisible(wasVisible);
        return false;
    }

    // The editor builds its view under the "Loading..." title.
    void* editorParent = EditorParent();
    m_EditorOpen = editorParent != nullptr && m_pEditor->Open(editorParent);
    if (m_EditorOpen) {
        ApplyScale(autoScale);
        OnEditorSizeChanged();
        GetTimerProvider().AddTimer(kIdlePeriodMs, &m_IdleCommand);
        m_Idling = true;
    }
    UpdateTitle();
    SetVisible(wasVisible);
    return m_EditorOpen;
}

void CPluginEditorWindow::ApplyScale(bool autoScale)
{
    if (autoScale) {
        const double scale = GUI::Private::GetWindowScaleFactor(static_cast<NativeUI::id>(GetNativeObject()));
        m_pScaledEditor = m_pEditor->SetScaleFactor(scale) ? m_pEditor : nullptr;
    } else if (m_pScaledEditor == m_pEditor) {
        // The scale stays with the editor across windows: turning it off has to undo it.
        m_pEditor->SetScaleFactor(1.0);
        m_pScaledEditor = nullptr;
    }
}

void* CPluginEditorWindow::EditorParent()
{
    auto window = static_cast<NativeUI::id>(GetNativeObject());
    if (window == nullptr || m_pEditor == nullptr)
        return nullptr;
    if (!IsModuleEditor(*m_pEditor))
        return NativeUI::objc_msgSend<NativeUI::id>(window, NativeUI::sel_registerName("contentView"));
    const unsigned long xid = m_ModuleParent.Create(NativeUI::NativeUIWindowXID(window), m_pEditor->GetSize());
    return xid != 0 ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(xid)) : nullptr;
}

bool CPluginEditorWindow::ShowWithoutEditor(const DataModel::Objects::IConstProductInfo* product, void* parent)
{
    DetachEditor();
    const bool wasVisible = IsVisible();
    SetVisible(false);
    SetSize(Core::C2DSize(kEmptyWidth, kEmptyHeight));
    const bool created = CreateChild(parent);
    SetPluginName(product);
    UpdateTitle();
    SetVisible(wasVisible);
    return created;
}

void CPluginEditorWindow::SetPluginName(const DataModel::Objects::IConstProductInfo* product)
{
    const char* name = product != nullptr ? product->GetName() : nullptr;
    m_PluginName = name != nullptr && *name != '\0' ? name : "Plug-In";
}

void CPluginEditorWindow::SetTitlePrefix(const char* prefix)
{
    if (m_TitlePrefix == (prefix != nullptr ? prefix : ""))
        return;
    m_TitlePrefix = prefix != nullptr ? prefix : "";
    UpdateTitle();
}

void CPluginEditorWindow::OnWillClose()
{
    DetachEditor();
}

void CPluginEditorWindow::DetachEditor()
{
    if (m_Idling) {
        GetTimerProvider().RemoveTimer(&m_IdleCommand, false);
        m_Idling = false;
    }
    if (m_pEditor == nullptr)
        return;
    Core::ICommand* command = &m_SizeChangedCommand;
    m_pEditor->GetSizeChangedEvent().Disconnect(command, false);
    if (m_EditorOpen)
        m_pEditor->Close();
    m_ModuleParent.Destroy();
    m_EditorOpen = false;
    m_pEditor = nullptr;
}

void CPluginEditorWindow::UpdateTitle()
{
    Core::CCharString title(m_TitlePrefix);
    title.Append(m_PluginName);
    SetTitle(title.GetString());
}

void CPluginEditorWindow::OnEditorSizeChanged()
{
    if (m_pEditor == nullptr)
        return;
    const Core::C2DSize size = m_pEditor->GetSize();
    if (auto window = static_cast<NativeUI::id>(GetNativeObject())) {
        if (IsModuleEditor(*m_pEditor)) {
            // A module measures its editor in the server's pixels, which a window of a higher
            // backing scale holds in fewer points; the frame follows the content area.
            GUI::Private::SetWindowContentSize(window, InPoints(size, GetScaleFactor()));
        } else {
            // An editor view of our own keeps its place at the top while the area grows.
            auto content = NativeUI::objc_msgSend<NativeUI::id>(window, NativeUI::sel_registerName("contentView"));
            GUI::Private::SetViewSize(content, size);
        }
    }
    m_ModuleParent.Resize(size);
}

void CPluginEditorWindow::OnIdle()
{
    if (m_pEditor != nullptr && m_EditorOpen)
        m_pEditor->Idle();
}

void CPluginEditorWindow::CWindowKeyEvents::HandOver(const GUI::IKeyEvent& event, int& depth, KeyMember member)
{
    if (m_pHandler == nullptr) {
        (Native()->*member)(event);
        return;
    }
    if (depth >= kMaxNestedKeys)
        return;
    ++depth;
    (m_pHandler->*member)(event);
    --depth;
}

void CPluginEditorWindow::CWindowKeyEvents::OnKeyDown(const GUI::IKeyEvent& event)
{
    HandOver(event, m_DownDepth, &GUI::IKeyboardTarget::OnKeyDown);
}

void CPluginEditorWindow::CWindowKeyEvents::OnKeyUp(const GUI::IKeyEvent& event)
{
    HandOver(event, m_UpDepth, &GUI::IKeyboardTarget::OnKeyUp);
}

void CPluginEditorWindow::CWindowKeyEvents::OnKeyCharacter(const GUI::IKeyEvent& event)
{
    Native()->OnKeyCharacter(event);
}

bool CPluginEditorWindow::CWindowKeyEvents::IsKeyHandled(const GUI::IKeyEvent& event)
{
    return m_pHandler != nullptr || Native()->IsKeyHandled(event);
}

void CPluginEditorWindow::CWindowKeyEvents::OnFocusGained(const GUI::IEvent& event)
{
    Native()->OnFocusGained(event);
}

void CPluginEditorWindow::CWindowKeyEvents::OnFocusLost(const GUI::IEvent& event)
{
    Native()->OnFocusLost(event);
}

} // namespace Corvel::Audio::PluginHost
