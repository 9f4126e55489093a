#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include "AppEngine/GUIActions/CObjectFileAction.h"
#include "Audio/PluginHost/Actions/CPluginEditorWindow.h"
#include "Audio/PluginHost/Actions/CSlotLoadDialogs.h"
#include "GUI/CDirectoryMenuBuilder.h"

namespace Corvel::Audio::PluginHost
{

void CLoadAudioPluginAction::ArmPresetMenu()
{
    AppEngine::CDirectoryMenuBuilder* builder = m_PresetMenu.builder;
    if (builder == nullptr)
        return;
    m_PickedPresetPath.GetValueChangedEvent().DisconnectAll(&m_PresetPickedCommand);
    // Emptied first, so that picking the file picked last time is a change all the same;
    // binding an empty path selects nothing, so no pick is heard while arming.
    m_PickedPresetPath.StoreText("");
    builder->SetFilePathString(&m_PickedPresetPath);
    m_PickedPresetPath.GetValueChangedEvent().Connect(m_PresetPickedCommand);
}

void CLoadAudioPluginAction::DisarmPresetMenu()
{
    m_PickedPresetPath.GetValueChangedEvent().DisconnectAll(&m_PresetPickedCommand);
    // The builder is shared: another action's menu may have bound its own path since.
    AppEngine::CDirectoryMenuBuilder* builder = m_PresetMenu.builder;
    if (builder != nullptr && builder->GetFilePathString() == &m_PickedPresetPath)
        builder->SetFilePathString(nullptr);
}

void CLoadAudioPluginAction::OnDirectoryMenuPick()
{
    auto* load = dynamic_cast<AppEngine::GUIActions::CObjectFileAction*>(m_pLoadAction);
    if (m_PresetMenu.builder == nullptr || load == nullptr)
        return;
    load->SetFilePath(m_PickedPresetPath.GetValue());
    {
        const CSlotLoadDialogs dialogs(GetAlertWindow());
        load->Execute();
    }
    LearnPluginParam(-1);
    if (m_pEditorWindow == nullptr || !m_pEditorWindow->IsCreated() || !m_pEditorWindow->IsShown())
        ShowEditorOrLoadError(true, true);
}

} // namespace Corvel::Audio::PluginHost
