#include <cmath>
#include <new>

#include "AppEngine/SkinUI/ISkinWidget.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "GUI/IWidget.h"
#include "GUI/OSXGUIUtils.h"

namespace Corvel::Audio::PluginHost {

namespace {

double Truncated(const AppEngine::LookupKinds::IParam* param, double fallback)
{
    return param != nullptr ? std::trunc(param->GetValue()) : fallback;
}

} // namespace

void CLoadAudioPluginAction::ConnectEditorWindow()
{
    if (m_pShowEditorParam != nullptr)
        m_pShowEditorParam->GetValueChangedEvent().Connect(m_ShowEditorChangedCommand);
    if (m_pEditorHPositionParam != nullptr)
        m_pEditorHPositionParam->GetValueChangedEvent().Connect(m_EditorPositionChangedCommand);
    if (m_pEditorVPositionParam != nullptr)
        m_pEditorVPositionParam->GetValueChangedEvent().Connect(m_EditorPositionChangedCommand);
    if (m_pAlive != nullptr)
        m_pAlive->GetValueChangedEvent().Connect(m_EditorAliveChangedCommand);
}

void CLoadAudioPluginAction::DisconnectEditorWindow()
{
    if (m_pShowEditorParam != nullptr)
        m_pShowEditorParam->GetValueChangedEvent().DisconnectAll(&m_ShowEditorChangedCommand);
    if (m_pEditorHPositionParam != nullptr)
        m_pEditorHPositionParam->GetValueChangedEvent().DisconnectAll(&m_EditorPositionChangedCommand);
    if (m_pEditorVPositionParam != nullptr)
        m_pEditorVPositionParam->GetValueChangedEvent().DisconnectAll(&m_EditorPositionChangedCommand);
    if (m_pAlive != nullptr)
        m_pAlive->GetValueChangedEvent().DisconnectAll(&m_EditorAliveChangedCommand);
    DestroyEditorWindow(false);
}

void CLoadAudioPluginAction::DestroyEditorWindow(bool resetParams)
{
    if (m_pEditorWindow == nullptr)
        return;
    CloseEditorWindow();
    m_pEditorWindow->GetClosedEvent().DisconnectAll(&m_EditorClosedCommand);
    m_pEditorWindow->GetFrameChangedEvent().DisconnectAll(&m_EditorMovedCommand);
    m_pEditorWindow.reset();
    if (!resetParams)
        return;
    const bool react = m_ReactToShowEditor;
    m_ReactToShowEditor = false;
    m_FollowEditorWindow = false;
    WriteParam(m_pEditorHPositionParam, kUnplacedPosition, true);
    WriteParam(m_pEditorVPositionParam, kUnplacedPosition, true);
    WriteParam(m_pShowEditorParam, 0.0, true);
    m_FollowEditorWindow = true;
    m_ReactToShowEditor = react;
}

void CLoadAudioPluginAction::CloseEditorWindow()
{
    if (m_pEditorWindow == nullptr)
        return;
    const bool follow = m_FollowEditorWindow;
    m_FollowEditorWindow = false;
    m_pEditorWindow->SetEditor(nullptr, nullptr, nullptr, false);
    m_pEditorWindow->DestroyNativeObject();
    m_FollowEditorWindow = follow;
}

void CLoadAudioPluginAction::SetEditorVisible(bool show, bool updateParam)
{
    if (GetHeldPlugin() != nullptr)
    {
        if (show && m_pWidget != nullptr)
            ShowEditorWindow();
        else
            CloseEditorWindow();
    }
    if (m_pShowEditorParam != nullptr && updateParam)
    {
        const bool react = m_ReactToShowEditor;
        m_ReactToShowEditor = false;
        WriteParam(m_pShowEditorParam, show && GetHeldPlugin() != nullptr ? 1.0 : 0.0, true);
        m_ReactToShowEditor = react;
    }
}

void CLoadAudioPluginAction::ShowEditorWindow()
{
    Plugin::IAudioPlugin* plugin = GetHeldPlugin();
    if (plugin == nullptr || m_pWidget == nullptr)
        return;
    if (m_pEditorWindow == nullptr)
    {
        m_pEditorWindow.reset(new (std::nothrow) CPluginEditorWindow());
        if (m_pEditorWindow == nullptr)
            return;
        m_pEditorWindow->GetClosedEvent().Connect(m_EditorClosedCommand);
        m_pEditorWindow->GetFrameChangedEvent().Connect(m_EditorMovedCommand);
    }
    m_pEditorWindow->SetTitlePrefix(GetEditorTitlePrefix().GetString());
    m_pEditorWindow->SetVisible(false);

    m_FollowEditorWindow = false;
    if (Plugin::IPluginEditor* editor = GetEditorOrGenericGUI(*plugin))
        m_pEditorWindow->SetEditor(editor, &plugin->GetProductInfo(), GetWidgetWindow(), GetAutoScaleEditor());
    else
        m_pEditorWindow->ShowWithoutEditor(&plugin->GetProductInfo(), GetWidgetWindow());
    BringEditorWindowToFront();
    m_FollowEditorWindow = true;
    PlaceEditorWindow();
    m_pEditorWindow->SetVisible(IsAlive());
}

void CLoadAudioPluginAction::BringEditorWindowToFront()
{
    auto window = static_cast<NativeUI::id>(m_pEditorWindow->GetNativeObject());
    if (window == nullptr || !IsAlive())
        return;
    if (m_pAlwaysOnTop != nullptr && m_pAlwaysOnTop->GetValue() != 0.0)
        GUI::Private::ShowWindowTopmost(window);
    else
        GUI::Private::ShowWindowFront(window);
}

bool CLoadAudioPluginAction::IsOnScreen(const Core::C2DPoint& position) const
{
    const CGRect screen = GUI::Private::GetMainScreenFrame();
    // The title bar's corner must be reachable for the window to be moved back.
    return position.x >= screen.origin.x && position.y >= 0 && position.x < screen.origin.x + screen.size.width &&
           position.y < screen.size.height;
}

void CLoadAudioPluginAction::PlaceEditorWindow()
{
    if (m_pEditorWindow == nullptr || m_pEditorWindow->GetNativeObject() == nullptr || !IsAlive())
        return;
    const Core::C2DPoint current = m_pEditorWindow->GetPosition();
    const double x = Truncated(m_pEditorHPositionParam, current.x);
    const double y = Truncated(m_pEditorVPositionParam, current.y);
    const bool unplaced = x == kUnplacedPosition || y == kUnplacedPosition;
    const Core::C2DPoint target(unplaced ? 0 : static_cast<std::int32_t>(x), unplaced ? 0 : static_cast<std::int32_t>(y));
    if (!unplaced && target == current)
        return;
    const bool follow = m_FollowEditorWindow;
    m_FollowEditorWindow = false;
    // A preset made on a larger screen must not open the editor where none can reach it.
    if (unplaced || !IsOnScreen(target))
        m_pEditorWindow->Center();
    else
        m_pEditorWindow->SetPosition(target);
    m_FollowEditorWindow = follow;
}

void CLoadAudioPluginAction::OnCenterEditor()
{
    if (m_pEditorWindow == nullptr || m_pEditorWindow->GetNativeObject() == nullptr)
        return;
    m_pEditorWindow->Center();
}

void CLoadAudioPluginAction::OnEditorPositionChanged()
{
    if (m_FollowEditorWindow)
        PlaceEditorWindow();
}

void CLoadAudioPluginAction::OnEditorWindowMoved()
{
    if (!m_FollowEditorWindow || m_pEditorWindow == nullptr || m_pEditorWindow->GetNativeObject() == nullptr)
        return;
    const Core::C2DPoint position = m_pEditorWindow->GetPosition();
    // Written without placing the window again, which would make it jump back.
    m_FollowEditorWindow = false;
    WriteParam(m_pEditorHPositionParam, position.x, true);
    WriteParam(m_pEditorVPositionParam, position.y, true);
    m_FollowEditorWindow = true;
}

void CLoadAudioPluginAction::OnEditorWindowClosed()
{
    if (!m_FollowEditorWindow || m_pShowEditorParam == nullptr)
        return;
    const bool react = m_ReactToShowEditor;
    m_ReactToShowEditor = false;
    WriteParam(m_pShowEditorParam, 0.0, true);
    m_ReactToShowEditor = react;
}

void CLoadAudioPluginAction::OnShowEditorChanged()
{
    if (!m_ReactToShowEditor || GetHeldPlugin() == nullptr)
        return;
    if (m_pShowEditorParam->GetValue() != 0.0 && m_pWidget != nullptr)
        ShowEditorWindow();
    else
        CloseEditorWindow();
}

void CLoadAudioPluginAction::OnAliveChanged()
{
    if (m_pEditorWindow == nullptr || m_pEditorWindow->GetNativeObject() == nullptr || !IsAlive())
        return;
    PlaceEditorWindow();
    const bool wanted = m_pShowEditorParam == nullptr || !m_ReactToShowEditor || IsEditorWanted();
    m_pEditorWindow->SetVisible(wanted);
}

} // namespace Corvel::Audio::PluginHost
