/*
 * Turns the attributes of one skin element into a configured CLoadAudioPluginAction. Create makes
 * the action, fills its config in place, resolves the generic editor skin path against the skin
 * folder and passes on the editor maker. When load_save_object_id is present, SetUpLoadSave adds
 * save and load actions and a preset menu, built from the same attributes with their prefix cut
 * off. Clones copy the factory's pointers, so the objects behind them must outlive the clones as
 * well.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"

#include <cstring>
#include <memory>
#include <new>

#include "AppEngine/CSkinParser.h"
#include "AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"
#include "AppEngine/GUIActions/CLoadObjectAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CSharedPresetMenus.h"
#include "Core/CNamedAttributes.h"
#include "Core/CStringTokenizer.h"
#include "Core/NamedAttributesHelpers.h"
#include "GUI/CDirectoryMenuBuilder.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::PluginHost {

namespace {

constexpr char kLoadSavePrefix[] = "load_save_";

// An absent attribute leaves text as it was, but one that is present and empty overwrites it with
// the empty text. Use ReadTextOrDefault where an empty value must not wipe a default.
void ReadText(const Containers::IConstNamedAttributes& attributes, const char* name, Core::CCharString& text)
{
    if (const char* value = attributes.GetValue(name))
        text = value;
}

// An empty or absent value keeps the default.
void ReadTextOrDefault(const Containers::IConstNamedAttributes& attributes, const char* name, Core::CCharString& text)
{
    const char* value = attributes.GetValue(name);
    if (value != nullptr && *value != '\0')
        text = value;
}

// Replaces the whole list, so an absent or empty attribute ends in an empty list. "a;b;c" gives
// three items in that order. For the MIDI port lists the position of an item is the port index in
// the routing table, so reordering the attribute changes what stored routes refer to.
void ReadList(const Containers::IConstNamedAttributes& attributes, const char* name,
              std::vector<Core::CCharString>& items)
{
    items.clear();
    const char* value = attributes.GetValue(name);
    if (value == nullptr || *value == '\0')
        return;
    const Core::CCharString list(value);
    Core::CStringTokenizer pieces(list, ';');
    for (pieces.First(); !pieces.IsEnd(); pieces.Next())
        items.push_back(pieces.GetToken());
}

void ReadConfig(const Containers::IConstNamedAttributes& attributes, CLoadAudioPluginAction::CConfig& config)
{
    ReadText(attributes, "plugin_property_id", config.pluginPropertyID);
    ReadTextOrDefault(attributes, "sample_rate_param_id", config.sampleRateParamID);
    ReadTextOrDefault(attributes, "max_block_size_param_id", config.maxBlockSizeParamID);
    // The fallback -1 keeps an element without the attribute apart from one that asks for index 0.
    config.pluginParamMappingIndex = Containers::GetIntAttributeStrict(attributes, "plugin_param_mapping_index", -1);
    ReadText(attributes, "plugin_name_string_id", config.pluginNameStringID);
    ReadText(attributes, "plugin_custom_name_string_id", config.pluginCustomNameStringID);
    ReadText(attributes, "plugin_error_param_id", config.pluginErrorParamID);
    ReadText(attributes, "plugin_bypass_param_id", config.pluginBypassParamID);
    ReadText(attributes, "plugin_show_editor_param_id", config.pluginShowEditorParamID);
    ReadText(attributes, "plugin_editor_h_position_param_id", config.pluginEditorHPositionParamID);
    ReadText(attributes, "plugin_editor_v_position_param_id", config.pluginEditorVPositionParamID);
    ReadText(attributes, "plugin_loaded_param_id", config.pluginLoadedParamID);
    ReadText(attributes, "track_plugin_undo_param_id", config.trackPluginUndoParamID);
    ReadText(attributes, "plugin_color_id", config.pluginColorID);
    ReadText(attributes, "always_on_top_param_id", config.alwaysOnTopParamID);
    ReadText(attributes, "vst_path_string_id", config.vstPathStringID);
    ReadText(attributes, "message_string_id", config.messageStringID);
    ReadText(attributes, "param_mapping_property_id", config.paramMappingPropertyID);
    ReadText(attributes, "midi_routing_property_id", config.midiRoutingPropertyID);
    ReadText(attributes, "display_prefix", config.displayPrefix);
    ReadText(attributes, "generic_editor_skin_path", config.genericEditorSkinPath);
    ReadText(attributes, "copy_paste_extra_object_id", config.copyPasteExtraObjectID);
    // Copy and paste are switched off just by a value that IsAttributeFalse accepts; other values
    // leave them on.
    config.enableCopyPaste = !Containers::IsAttributeFalse(attributes, "enable_copy_paste");
    ReadText(attributes, "no_plugin_string", config.noPluginString);
    ReadList(attributes, "mapping_parameters_ids", config.mappingParametersIDs);
    ReadList(attributes, "mapping_parameters_names_strings_ids", config.mappingParametersNamesStringsIDs);
    ReadList(attributes, "mapping_enabled_param_ids", config.mappingEnabledParamIDs);
    ReadList(attributes, "midi_input_ports", config.midiInputPorts);
    ReadList(attributes, "midi_output_ports", config.midiOutputPorts);
}

// The "load_save_" attributes without their prefix.
Containers::CNamedAttributes StripLoadSavePrefix(const Containers::IConstNamedAttributes& attributes)
{
    Containers::CNamedAttributes stripped;
    const std::size_t prefixLength = std::strlen(kLoadSavePrefix);
    Containers::ForEachPair(attributes, [&](const char* name, const char* value) {
        // The prefix is ten characters long, so load_save_object_id is stored as object_id.
        // Attributes without the prefix are left out and cannot clash with a stripped name.
        if (name != nullptr && std::strncmp(name, kLoadSavePrefix, prefixLength) == 0)
            stripped.SetValue(name + prefixLength, value);
    });
    return stripped;
}

void SetUpLoadSave(const Containers::IConstNamedAttributes& attributes, CLoadAudioPluginAction& action)
{
    const Containers::CNamedAttributes stripped = StripLoadSavePrefix(attributes);
    AppEngine::GUIActions::CLaunchObjectSaveDialogActionFactory saveFactory;
    AppEngine::GUIActions::CLoadObjectActionFactory loadFactory;
    action.SetLoadSaveActions(saveFactory.CreateSaveDialog(stripped), loadFactory.CreateLoadObject(stripped));
    const Core::CCharString key = AppEngine::CDirectoryMenuBuilder::GetConfigurationKey(stripped);
    const CSharedPresetMenus::CEntry entry = CSharedPresetMenus::Acquire(key, stripped);
    // Without a builder the action still has its save and load actions and just gets no preset
    // menu.
    if (entry.builder != nullptr)
        action.SetPresetMenu(entry, key);
}

// Like the skin's other file attributes, relative to the folder of the skin file; an empty
// path stays empty, as no generic editor is wanted then.
void ResolveGenericEditorSkinPath(Core::CCharString& path, const AppEngine::CSkinParser* parser)
{
    if (path.IsEmpty())
        return;
    // With no parser or no root folder a relative path stays relative and is merely normalized.
    // Joining comes first so that NormalizePath works on the joined path.
    const char* folder = parser != nullptr ? parser->GetRootPath() : nullptr;
    if (folder != nullptr && *folder != '\0')
        System::MakeAbsolutePath(path, folder);
    System::NormalizePath(path);
}

} // namespace

// Leaves the maker and the parser null: a relative skin path is then not resolved against a
// folder, and the actions get no maker for a generic editor.
CLoadAudioPluginActionFactory::CLoadAudioPluginActionFactory(AppEngine::ISkinUI* skinData,
                                                             Core::ICommand* editorCommand)
    : m_pSkinData(skinData)
    , m_pEditorCommand(editorCommand)
{
}

CLoadAudioPluginActionFactory::CLoadAudioPluginActionFactory(AppEngine::ISkinUI* skinData,
                                                             Core::ICommand* editorCommand,
                                                             IGenericPluginEditorMaker* genericEditorMaker,
                                                             const AppEngine::CSkinParser* skinParser)
    : m_pSkinData(skinData)
    , m_pEditorCommand(editorCommand)
    , m_pGenericEditorMaker(genericEditorMaker)
    , m_pSkinParser(skinParser)
{
}

// Returns a new object, or null when memory runs out. The longer constructor also serves a factory
// made with the shorter one, since its null maker and parser are simply copied.
AppEngine::ICustomActionFactory* CLoadAudioPluginActionFactory::Clone() const
{
    return new (std::nothrow)
        CLoadAudioPluginActionFactory(m_pSkinData, m_pEditorCommand, m_pGenericEditorMaker, m_pSkinParser);
}

AppEngine::ICustomAction* CLoadAudioPluginActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    // The unique_ptr frees the half-built action if reading the attributes throws, for instance
    // while a list grows; release hands it to the caller at the end.
    std::unique_ptr<CLoadAudioPluginAction> action(
        new (std::nothrow) CLoadAudioPluginAction(m_pSkinData, m_pEditorCommand));
    if (action == nullptr)
        return nullptr;
    ReadConfig(attributes, action->GetConfig());
    ResolveGenericEditorSkinPath(action->GetConfig().genericEditorSkinPath, m_pSkinParser);
    action->SetGenericEditorMaker(m_pGenericEditorMaker);
    // Presence decides, not content: an empty load_save_object_id also sets up saving and loading,
    // whereas other load_save_ attributes without it do nothing.
    if (attributes.GetValue("load_save_object_id") != nullptr)
        SetUpLoadSave(attributes, *action);
    return action.release();
}

} // namespace Corvel::Audio::PluginHost
