// Stand-ins for the editor's exposed objects, commands and menus, which come in their own
// files: until then the editor shows a skin over the plug-in core's own objects and its
// commands and menus do nothing. This file goes when those files come.

#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "Audio/Plugin/PluginObjectsExposure.h"

namespace Corvel::Audio::Plugin
{

void CAudioPluginSkinGUI::ExposeEditorObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModelExposure& required)
{
    ExposePluginObjects(m_Connections, model, &required, &m_SkinWidget.GetNotifyCommand(),
                        &m_SkinWidget.GetChangeCountCommand(), &m_ClearUseGlobalInputCommand,
                        &m_ClearUseGlobalOutputCommand, m_ExposeForHostedPlugin);
}

AppEngine::ICustomActionFactory* CAudioPluginSkinGUI::CreateLoadPresetActionFactory() { return nullptr; }
void CAudioPluginSkinGUI::SetCurrentPresetFile(const char*) {}
void CAudioPluginSkinGUI::SetCurrentPresetRelativePath(const char*) {}
void CAudioPluginSkinGUI::SetZoomPercent(double) {}
void CAudioPluginSkinGUI::SetSkinFileFromSkin(const char*) {}
void CAudioPluginSkinGUI::LoadPreset() {}
void CAudioPluginSkinGUI::LoadNextPreset() {}
void CAudioPluginSkinGUI::LoadPreviousPreset() {}
void CAudioPluginSkinGUI::RevertPreset() {}
void CAudioPluginSkinGUI::SavePreset() {}
void CAudioPluginSkinGUI::SavePresetAs() {}
void CAudioPluginSkinGUI::SaveAsUserDefault() {}
void CAudioPluginSkinGUI::ClearUserDefault() {}
void CAudioPluginSkinGUI::UseGlobalControlSettings() {}
void CAudioPluginSkinGUI::SaveAsGlobalControlSettings() {}
void CAudioPluginSkinGUI::CopyPreset() {}
void CAudioPluginSkinGUI::PastePreset() {}
bool CAudioPluginSkinGUI::CanPaste() const { return false; }
void CAudioPluginSkinGUI::OpenPresetSettings() {}
void CAudioPluginSkinGUI::OpenGlobalSettings() {}
void CAudioPluginSkinGUI::OpenControlInputSettings() {}
void CAudioPluginSkinGUI::OpenControlOutputSettings() {}
void CAudioPluginSkinGUI::ClearUseGlobalInput() {}
void CAudioPluginSkinGUI::ClearUseGlobalOutput() {}
void CAudioPluginSkinGUI::ShowAbout() {}
void CAudioPluginSkinGUI::OpenSkinsPage() {}
void CAudioPluginSkinGUI::OpenProductPage() {}
void CAudioPluginSkinGUI::OpenManual() {}
void CAudioPluginSkinGUI::OpenMainMenu() {}
void CAudioPluginSkinGUI::OpenPresetsMenu() {}
void CAudioPluginSkinGUI::OpenLegalInfo() {}

} // namespace Corvel::Audio::Plugin
