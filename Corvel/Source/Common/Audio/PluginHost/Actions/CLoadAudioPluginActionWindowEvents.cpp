/*
 * Keeps the plugin editor window in step with the native widget of the skin. A window change opens
 * a wanted editor or moves an open one to the new owner window, a created event opens it if it is
 * still closed, and a destroyed event closes it. ConnectWidgetEvents and DisconnectWidgetEvents
 * share the remembered event source.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "GUI/IWidget.h"
#include "GUI/OSXGUIUtils.h"

namespace Corvel::Audio::PluginHost {

Core::CCharString CLoadAudioPluginAction::GetEditorTitlePrefix() const
{
    Core::CCharString prefix(m_Config.displayPrefix);
    const char* custom = m_pCustomNameString != nullptr ? m_pCustomNameString->GetValue() : nullptr;
    // A missing or empty custom name adds nothing. With the prefix "A: " and the name "Lead" the
    // result is "A: Lead / ".
    if (custom != nullptr && *custom != '\0')
    {
        prefix.Append(custom);
        prefix.Append(" / ");
    }
    return prefix;
}

void* CLoadAudioPluginAction::GetWidgetWindow() const
{
    GUI::IWidget* native = m_pWidget != nullptr ? m_pWidget->GetNativeWidget() : nullptr;
    void* view = native != nullptr ? native->GetNativeObject() : nullptr;
    return view != nullptr ? GUI::Private::GetViewWindow(static_cast<NativeUI::id>(view)) : nullptr;
}

void CLoadAudioPluginAction::ConnectWidgetEvents()
{
    GUI::IWidget* native = m_pWidget != nullptr ? m_pWidget->GetNativeWidget() : nullptr;
    if (native == nullptr)
        return;
    // Remembered because m_pWidget may have another native widget, or none, by the time the
    // commands are disconnected. It holds one source, so disconnect before connecting again.
    m_pWidgetEventsSource = native;
    native->GetNativeWindowChangedEvent().Connect(m_WidgetWindowCommand);
    native->GetNativeCreatedEvent().Connect(m_WidgetShowCommand);
    native->GetNativeDestroyedEvent().Connect(m_WidgetHideCommand);
}

void CLoadAudioPluginAction::DisconnectWidgetEvents()
{
    if (m_pWidgetEventsSource == nullptr)
        return;
    m_pWidgetEventsSource->GetNativeWindowChangedEvent().DisconnectAll(&m_WidgetWindowCommand);
    m_pWidgetEventsSource->GetNativeCreatedEvent().DisconnectAll(&m_WidgetShowCommand);
    m_pWidgetEventsSource->GetNativeDestroyedEvent().DisconnectAll(&m_WidgetHideCommand);
    m_pWidgetEventsSource = nullptr;
}

void CLoadAudioPluginAction::OnWidgetWindowEvent()
{
    const bool open = m_pEditorWindow != nullptr && m_pEditorWindow->GetNativeObject() != nullptr;
    if (IsEditorWanted() && !open)
    {
        SetEditorVisible(true, true);
        return;
    }
    // Null when the widget, its native widget or the view is missing; an open editor then keeps
    // its present owner.
    void* widgetWindow = GetWidgetWindow();
    if (!open || widgetWindow == nullptr)
        return;
    // The skin's view now lives in another window: the editor follows it there.
    m_FollowEditorWindow = false;
    m_pEditorWindow->SetOwnerWindow(widgetWindow);
    BringEditorWindowToFront();
    // Restored before placing, so the flag is down only while the owner changes and the window is
    // raised.
    m_FollowEditorWindow = true;
    PlaceEditorWindow();
    m_pEditorWindow->SetVisible(IsAlive());
}

void CLoadAudioPluginAction::OnWidgetShowEvent()
{
    // An open window shows the editor already (the window event that comes first with a new
    // view may have opened it): building it again would only close and reopen the editor.
    if (m_pEditorWindow == nullptr || m_pWidget == nullptr || m_pEditorWindow->GetNativeObject() != nullptr)
        return;
    if (IsEditorWanted())
        ShowEditorWindow();
}

// Closes the editor whether or not it is wanted; the next created event opens it again if
// IsEditorWanted() holds then.
void CLoadAudioPluginAction::OnWidgetHideEvent()
{
    CloseEditorWindow();
}

} // namespace Corvel::Audio::PluginHost
