/*
 * Puts the editor's actions, texts and parameters into a skin's model under fixed identifiers, and
 * takes back the values that a skin writes. ExposeEditorObjects adds an editor object only when
 * the skin's exposure reports its identifier as required: it first gathers the actions, then adds
 * the preset, zoom and skin file values, then the plug-in's own objects, and last the gathered
 * actions and the named objects of the plug-in's models. The setters below are the write side of
 * those values. Both preset paths end in SetCurrentPresetFile, while zoom and skin file changes
 * record a history step.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include <string>
#include <utility>
#include <vector>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/ISkinModel.h"
#include "AppEngine/ISkinModelExposure.h"
#include "AppEngine/ModelExposure.h"
#include "Audio/Plugin/Editor/CLoadPresetActionFactory.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Audio/Plugin/PluginObjectsExposure.h"
#include "Core/CCharStringArray.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TCaptureValueWrapper.h"
#include "DataModel/TConstCaptureValueWrapper.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

namespace Corvel::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstAction;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using Editor = CAudioPluginSkinGUI;

using ConstEditorString = DataModel::TConstCaptureValueWrapper<Editor, IConstStringInfo, CStringInfo, const char*>;
using EditorString = DataModel::TCaptureValueWrapper<Editor, IConstStringInfo, CStringInfo, const char*, const char*>;
using ConstEditorFlag = DataModel::TConstCaptureValueWrapper<Editor, IConstParamInfo, CParamInfo, bool>;
using EditorParam = DataModel::TCaptureValueWrapper<Editor, IConstParamInfo, CParamInfo, double, double>;
using ActionEnabledParam = DataModel::TConstCaptureValueWrapper<IConstAction, IConstParamInfo, CParamInfo, bool>;

// In percent, as the skin sees it. These limits only describe the parameter; SetZoomPercent itself
// does not clamp, and turns 70 to 200 into factors of 0.7 to 2.0.
constexpr double kZoomMinimum = 70.0;
constexpr double kZoomMaximum = 200.0;
constexpr double kZoomDefault = 100.0;

// The read-only switch that tells whether an action can run now.
void ExposeEnabledState(AppEngine::ISkinModel& model, const std::string& path, IConstAction& action)
{
    // The wrapper reads the state from the action whenever asked and is given the event for its
    // changes, so the action must outlive the model's use of this parameter.
    auto* param = new (std::nothrow) ActionEnabledParam(&action, &Core::IConstEnable::IsEnabled,
                                                        &action.GetEnableChangedEvent());
    if (param == nullptr)
        return;
    CParamInfo& info = param->GetInfo();
    info.SetValueType(DataModel::Objects::kParamBoolean);
    info.SetName(path.c_str());
    info.SetMinValue(0.0);
    info.SetMaxValue(1.0);
    // The default is the state at the moment of exposure, not a fixed value.
    info.SetDefaultValue(action.IsEnabled() ? 1.0 : 0.0);
    // The two texts follow the range set above: 0 is disabled, 1 is enabled.
    info.SetValueToText(new (std::nothrow) DataModel::Objects::CEnumToText("disabled;enabled", 0), true);
    model.AddConstParam(path.c_str(), param, nullptr, 1);
}

} // namespace

// Runs against one skin's model. An object that cannot be allocated is left out and the rest still
// goes in, so a skin must cope with a missing object.
void CAudioPluginSkinGUI::ExposeEditorObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModelExposure& required)
{
    // Actions are gathered first and added near the end, so that those from
    // ExposeControlSetupActions pass through the same loop and get their enabled switches the same
    // way.
    std::vector<std::pair<std::string, IConstAction*>> actions;
    std::vector<AppEngine::CSkinModel*> pluginModels;
    if (IAudioPluginModel* pluginModel = m_Connections.GetModel()) {
        for (AppEngine::CSkinModel* collection :
             {pluginModel->GetInstanceModel(), pluginModel->GetSharedModel(), pluginModel->GetGlobalModel()})
            if (collection != nullptr)
                pluginModels.push_back(collection);
    }

    const bool hasPresets = m_Connections.GetPresetsManager() != nullptr;
    // Drops an action that is null, as undo and redo may be, one whose condition fails, and one
    // the skin does not ask for.
    const auto offer = [&](const char* identifier, IConstAction* action, bool condition) {
        if (condition && action != nullptr && required.IsRequired(identifier))
            actions.emplace_back(identifier, action);
    };
    offer("OpenMenu", &m_Actions.mainMenu, true);
    offer("OpenPresetsMenu", &m_Actions.presetsMenu, true);
    offer("DisplayAbout", &m_Actions.about, true);
    offer("OpenManual", &m_Actions.userManual, true);
    // The identifier a skin uses and the action behind it do not always share a name: this one
    // runs the update check.
    offer("OpenWebsite", &m_Actions.checkForUpdates, true);
    offer("OpenPresetSettings", &m_Actions.presetSettings, true);
    offer("OpenGlobalSettings", &m_Actions.globalSettings, true);
    offer("Undo", m_pUndoAction.get(), true);
    offer("Redo", m_pRedoAction.get(), true);
    offer("LoadPreset", &m_Actions.loadPreset, hasPresets);
    // "SavePreset" runs the save-as action, while "SaveCurrentPreset" on the next line saves in
    // place. Swapping them would change what the buttons of existing skins do.
    offer("SavePreset", &m_Actions.saveAs, hasPresets);
    offer("SaveCurrentPreset", &m_Actions.save, hasPresets);
    offer("RevertCurrentPreset", &m_Actions.revert, hasPresets);
    offer("SaveAsDefaultPreset", &m_Actions.saveAsUserDefault, hasPresets);
    offer("NextPreset", &m_Actions.nextPreset, hasPresets);
    offer("PreviousPreset", &m_Actions.previousPreset, hasPresets);
    offer("ResetPresetMIDISettings", &m_Actions.useGlobalControlSettings, true);
    offer("SavePresetMIDISettingsAsGlobal", &m_Actions.saveAsGlobalControlSettings, true);
    // Offered only while there is a controller message proxy.
    offer("gui.Reload", &m_Actions.reloadSkin, m_pControllerMessageProxy != nullptr);
    ExposeControlSetupActions(required, actions);

    // Without a presets manager none of the current_preset values exist, even if the skin asks for
    // them.
    if (hasPresets) {
        if (required.IsRequired("current_preset.name")) {
            if (auto* name = new (std::nothrow)
                    ConstEditorString(this, &Editor::GetCurrentPresetName, &m_PresetNameChangedEvent)) {
                name->GetInfo().SetName("Preset Name");
                name->GetInfo().SetDefaultText("No Name");
                model.AddConstString("current_preset.name", name, nullptr, 1);
            }
        }
        // Two views of one file, absolute and relative. They differ only in their accessors and
        // share one event, so a change of path reaches the widgets of both.
        const std::pair<const char*, std::pair<const char* (Editor::*)() const, void (Editor::*)(const char*)>>
            paths[] = {{"current_preset.absolute_path", {&Editor::GetCurrentPresetFile, &Editor::SetCurrentPresetFile}},
                       {"current_preset.path",
                        {&Editor::GetCurrentPresetRelativePath, &Editor::SetCurrentPresetRelativePath}}};
        for (const auto& [identifier, accessors] : paths) {
            if (!required.IsRequired(identifier))
                continue;
            if (auto* path = new (std::nothrow)
                    EditorString(this, accessors.first, accessors.second, &m_PresetPathChangedEvent)) {
                path->GetInfo().SetName("Preset Path");
                path->GetInfo().SetDefaultText("");
                model.AddString(identifier, path, nullptr, 1);
            }
        }
        if (required.IsRequired("current_preset.modified")) {
            // A read-only wrapper: a skin can show the flag but not clear it.
            if (auto* modified = new (std::nothrow) ConstEditorFlag(this, &Editor::IsChanged, &m_ChangedEvent)) {
                CParamInfo& info = modified->GetInfo();
                info.SetValueType(DataModel::Objects::kParamBoolean);
                info.SetName("Preset Modified");
                // The range holds both states, so that a widget can show the flag set.
                info.SetMinValue(0.0);
                info.SetMaxValue(1.0);
                info.SetDefaultValue(0.0);
                model.AddConstParam("current_preset.modified", modified, nullptr, 1);
            }
        }
    }
    if (required.IsRequired("gui.zoom")) {
        if (auto* zoom = new (std::nothrow) EditorParam(this, &Editor::GetZoomPercent, &Editor::SetZoomPercent)) {
            CParamInfo& info = zoom->GetInfo();
            info.SetValueType(DataModel::Objects::kParamReal);
            info.SetName("Zoom");
            info.SetMinValue(kZoomMinimum);
            info.SetMaxValue(kZoomMaximum);
            info.SetDefaultValue(kZoomDefault);
            info.SetUnit("%");
            // Shown without decimals, so 112.4 reads as 112.
            info.SetValueToText(new (std::nothrow) DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
            model.AddParam("gui.zoom", zoom, nullptr, 1);
        }
    }
    if (required.IsRequired("gui.skin_file")) {
        if (auto* skinFile = new (std::nothrow) EditorString(this, &Editor::GetSkinFilePath, &Editor::SetSkinFileFromSkin)) {
            skinFile->GetInfo().SetName("Skin File");
            // Taken when the skin is exposed; a later change of the global skin does not alter
            // this default text.
            skinFile->GetInfo().SetDefaultText(GetGlobalOrDefaultSkin().GetString());
            model.AddString("gui.skin_file", skinFile, nullptr, 1);
        }
    }

    // Outside the presets test, so a plug-in without a presets manager still exposes its own
    // objects.
    ExposePluginObjects(m_Connections, model, &required, &m_SkinWidget.GetNotifyCommand(),
                        &m_SkinWidget.GetChangeCountCommand(), &m_ClearUseGlobalInputCommand,
                        &m_ClearUseGlobalOutputCommand, m_ExposeForHostedPlugin);

    for (const auto& [identifier, action] : actions) {
        model.AddAction(identifier.c_str(), action, nullptr, 0);
        // "Undo" gets the companion "Undo.enabled". The loop holds only actions that were
        // themselves asked for, so for the actions offered above a skin must require both names to
        // get the switch.
        const std::string enabledPath = identifier + ".enabled";
        if (required.IsRequired(enabledPath.c_str()))
            ExposeEnabledState(model, enabledPath, *action);
    }

    for (AppEngine::CSkinModel* pluginModel : pluginModels)
        DataModel::ExposeNamedObjectsToThread(model, *pluginModel, &required);
}

// Null when memory ran out.
AppEngine::ICustomActionFactory* CAudioPluginSkinGUI::CreateLoadPresetActionFactory()
{
    return new (std::nothrow) CLoadPresetActionFactory(this);
}

// Points the editor and the presets manager at another file. Nothing is loaded here: the current
// values stay as they are, which is why the preset counts as changed.
void CAudioPluginSkinGUI::SetCurrentPresetFile(const char* path)
{
    Core::CCharString file(path);
    System::NormalizePath(file);
    m_CurrentPresetFile = file;
    if (IPresetsManager* presets = m_Connections.GetPresetsManager())
        presets->SetCurrentPresetFilePath(file.GetString());
    // A skin that points the preset elsewhere has changed it: widgets showing the flag
    // hear of it.
    SetChanged(true);
    m_Actions.revert.SetEnabled(true);
}

// Takes a path relative to the factory or the user presets folder, resolves it against both and
// goes on as for an absolute path. Without data paths there is nothing to resolve against, and the
// call is ignored.
void CAudioPluginSkinGUI::SetCurrentPresetRelativePath(const char* path)
{
    const IAudioPluginDataPath* paths = m_Connections.GetFilePaths();
    if (paths == nullptr)
        return;
    Core::CCharString file(path);
    System::NormalizePath(file);
    Core::CCharStringArray folders;
    // Both slots must exist before they are assigned by index.
    folders.Resize(2, nullptr);
    folders[0] = paths->GetFactoryPresetsFolderPath();
    folders[1] = paths->GetUserPresetsFolderPath();
    System::ResolvePathInList(folders, file, true, -1);
    SetCurrentPresetFile(file.GetString());
}

void CAudioPluginSkinGUI::SetZoomPercent(double value)
{
    // From percent to factor: 150 becomes 1.5. A history step is recorded only when SetZoom
    // returns true.
    if (SetZoom(value * 0.01))
        RecordHistoryStep();
}

void CAudioPluginSkinGUI::SetSkinFileFromSkin(const char* path)
{
    // Null counts as empty here. Writing the path already in use ends at once; otherwise a skin
    // that sets its own path while loading would ask for a reload each time.
    if (m_SkinFilePath == (path != nullptr ? path : ""))
        return;
    m_SkinFilePath = path;
    // The path is stored first, so that the reload finds the new one. The settings windows call
    // LoadSkin directly, but here the call comes from the running skin itself.
    RequestSkinReload();
    RecordHistoryStep();
}

} // namespace Corvel::Audio::Plugin
