/*
 * Checks how the factory turns named attributes into the configuration of a plug-in loading
 * action: defaults, numbers and truth words, lists, and a skin path resolved against the skin's
 * folder. It also covers the preset menus, which actions share through static state in
 * CSharedPresetMenus under a key made from their folder settings. Creating an action adds a user
 * to its menu and destroying it removes one, so the lifetimes of the actions in a test decide the
 * counts it sees. Tests that count users therefore use root paths of their own.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppEngine/CSkinParser.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CSharedPresetMenus.h"
#include "Core/CNamedAttributes.h"
#include "GUI/IMenu.h"

namespace Corvel::Audio::PluginHost {
namespace {

using Attributes = std::map<std::string, std::string>;

// Sets just the attributes it is given, so a name left out of the map is absent for the factory,
// which is not the same as present with an empty value. The factory is gone when this returns, and
// the action has to work without it.
std::unique_ptr<CLoadAudioPluginAction> Make(const Attributes& attributes)
{
    Containers::CNamedAttributes named;
    for (const auto& [name, value] : attributes)
        named.SetValue(name.c_str(), value.c_str());
    CLoadAudioPluginActionFactory factory(nullptr, nullptr);
    return std::unique_ptr<CLoadAudioPluginAction>(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(named)));
}

// A std::string must not be built from a null pointer, so a null text becomes an empty one. Checks
// made through this helper cannot tell the two apart.
std::string Text(const Core::CCharString& text)
{
    return text.GetString() != nullptr ? text.GetString() : "";
}

struct CTextCase
{
    const char* attribute;
    const char* value; // null: absent
    const char* expected;
};

TEST(CLoadAudioPluginActionFactoryTests, IdentifiersTakeTheirDefaultsWhenAbsentOrEmpty)
{
    const CTextCase cases[] = {
        {"sample_rate_param_id", nullptr, "dsp.sample_rate"},
        {"sample_rate_param_id", "", "dsp.sample_rate"},
        {"sample_rate_param_id", "my.rate", "my.rate"},
        {"max_block_size_param_id", nullptr, "dsp.max_block_size"},
        {"max_block_size_param_id", "", "dsp.max_block_size"},
        {"max_block_size_param_id", "my.block", "my.block"},
        {"no_plugin_string", nullptr, "No Plug-in"},
        {"no_plugin_string", "Empty", "Empty"},
    };
    for (const CTextCase& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.attribute) + "=" + (testCase.value != nullptr ? testCase.value : "<absent>"));
        Attributes attributes;
        if (testCase.value != nullptr)
            attributes[testCase.attribute] = testCase.value;
        auto action = Make(attributes);
        ASSERT_NE(nullptr, action);
        const CLoadAudioPluginAction::CConfig& config = action->GetConfig();
        const std::string name = testCase.attribute;
        // Picks the field that belongs to the attribute. The last branch takes every other name,
        // so a new attribute in the table needs a branch of its own here or it would be compared
        // with noPluginString.
        const Core::CCharString& read = name == "sample_rate_param_id"      ? config.sampleRateParamID
                                        : name == "max_block_size_param_id" ? config.maxBlockSizeParamID
                                                                            : config.noPluginString;
        EXPECT_EQ(testCase.expected, Text(read));
    }
}

// The mapping index turns "true" into 1 and "false" into 0, and falls back to -1 for absent, empty
// or unreadable text. Copy and paste is on by default, and a word such as "no" does not switch it
// off.
TEST(CLoadAudioPluginActionFactoryTests, TheMappingIndexReadsNumbersAndTruthWordsAndOnlyFalseOrZeroSwitchCopyOff)
{
    using Read = std::int32_t (*)(const CLoadAudioPluginAction::CConfig&);
    // A lambda without captures converts to a plain function pointer, which lets one table hold
    // cases for two different fields.
    const Read mappingIndex = [](const CLoadAudioPluginAction::CConfig& config) {
        return config.pluginParamMappingIndex;
    };
    const Read copyPaste = [](const CLoadAudioPluginAction::CConfig& config) {
        return static_cast<std::int32_t>(config.enableCopyPaste);
    };
    const struct
    {
        const char* attribute;
        const char* value; // null: absent
        Read read;
        std::int32_t expected;
    } cases[] = {
        {"plugin_param_mapping_index", nullptr, mappingIndex, -1},
        {"plugin_param_mapping_index", "true", mappingIndex, 1},
        {"plugin_param_mapping_index", "false", mappingIndex, 0},
        {"plugin_param_mapping_index", "abc", mappingIndex, -1},
        {"plugin_param_mapping_index", "7", mappingIndex, 7},
        {"plugin_param_mapping_index", "", mappingIndex, -1},
        {"enable_copy_paste", nullptr, copyPaste, 1},
        {"enable_copy_paste", "0", copyPaste, 0},
        {"enable_copy_paste", "false", copyPaste, 0},
        {"enable_copy_paste", "no", copyPaste, 1},
        {"enable_copy_paste", "1", copyPaste, 1},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.attribute) + "=" + (testCase.value != nullptr ? testCase.value : "<absent>"));
        Attributes attributes;
        if (testCase.value != nullptr)
            attributes[testCase.attribute] = testCase.value;
        // The temporary action lives until the end of this full expression, and the reader returns
        // a number, not a reference into the configuration.
        EXPECT_EQ(testCase.expected, testCase.read(Make(attributes)->GetConfig()));
    }
}

TEST(CLoadAudioPluginActionFactoryTests, ListsAreSplitAtSemicolonsInOrder)
{
    auto action = Make({{"mapping_parameters_ids", "a;b;c"},
                        {"mapping_parameters_names_strings_ids", "na;nb"},
                        {"midi_input_ports", "In"},
                        {"plugin_name_string_id", "slot.name"}});
    // A reference into the action, so action has to stay alive for the checks below.
    const CLoadAudioPluginAction::CConfig& config = action->GetConfig();
    ASSERT_EQ(3u, config.mappingParametersIDs.size());
    EXPECT_EQ("a", Text(config.mappingParametersIDs[0]));
    EXPECT_EQ("c", Text(config.mappingParametersIDs[2]));
    ASSERT_EQ(2u, config.mappingParametersNamesStringsIDs.size());
    EXPECT_EQ("nb", Text(config.mappingParametersNamesStringsIDs[1]));
    EXPECT_EQ(1u, config.midiInputPorts.size());
    // A list attribute that is absent gives an empty list, not a list with one empty entry.
    EXPECT_TRUE(config.mappingEnabledParamIDs.empty());
    EXPECT_EQ("slot.name", Text(config.pluginNameStringID));
}

// Gives the settings from which the menu key is made. The folder is not expected to exist, as
// these tests look at the sharing of menus and not at their entries. Only the root varies, so
// equal roots mean equal keys.
Attributes PresetFolders(const char* root)
{
    return {{"load_save_object_id", "slot"},
            {"load_save_directories", "/tmp/corvel-no-such-presets"},
            {"load_save_file_types", "*.preset"},
            {"load_save_root_path", root}};
}

TEST(CLoadAudioPluginActionFactoryTests, EqualPresetFoldersShareOneSelectMenuAndAnotherRootMakesTwo)
{
    auto first = Make(PresetFolders("/a"));
    auto second = Make(PresetFolders("/a"));
    auto other = Make(PresetFolders("/b"));
    ASSERT_NE(nullptr, first->GetPresetMenu().menu);
    EXPECT_EQ(first->GetPresetMenu().menu, second->GetPresetMenu().menu);
    EXPECT_STREQ("Select", first->GetPresetMenu().menu->GetTitle());
    EXPECT_NE(first->GetPresetMenu().menu, other->GetPresetMenu().menu);
    // first and second count as two users of one menu, while the action with the other root is
    // alone on its own.
    EXPECT_EQ(2, CSharedPresetMenus::GetUserCount(first->GetPresetMenuKey()));
    EXPECT_EQ(1, CSharedPresetMenus::GetUserCount(other->GetPresetMenuKey()));
}

TEST(CLoadAudioPluginActionFactoryTests, TheLastUserOfASharedPresetMenuDropsIt)
{
    auto first = Make(PresetFolders("/last"));
    auto second = Make(PresetFolders("/last"));
    // Copied while the action exists, because the key is still needed after both actions are
    // destroyed.
    const Core::CCharString key = first->GetPresetMenuKey();
    first.reset();
    // One user is left, so the menu has to survive; it is dropped when the count would reach 0.
    EXPECT_EQ(1, CSharedPresetMenus::GetUserCount(key));
    EXPECT_TRUE(CSharedPresetMenus::Contains(key));
    second.reset();
    EXPECT_FALSE(CSharedPresetMenus::Contains(key));
    // A new user after that gets a menu of its own again.
    auto third = Make(PresetFolders("/last"));
    EXPECT_EQ(1, CSharedPresetMenus::GetUserCount(key));
}

TEST(CLoadAudioPluginActionFactoryTests, AnyFileTypeEmptiesTheFileTypesOfTheMenuKey)
{
    Attributes attributes = PresetFolders("/any");
    // The ".*" entry accepts any file, which makes "*.preset" beside it pointless, so the key
    // carries an empty list of types. Lists that differ only in what stands beside ".*" thus lead
    // to the same text in this part of the key.
    attributes["load_save_file_types"] = "*.preset;.*";
    const std::string key = Text(Make(attributes)->GetPresetMenuKey());
    EXPECT_NE(std::string::npos, key.find("]-filetypes=[]-root_path=[/any]")) << key;
}

TEST(CLoadAudioPluginActionFactoryTests, WithoutLoadSaveObjectThereIsNoPresetMenu)
{
    Attributes attributes = PresetFolders("/none");
    // The folders and file types are still set here, so it is the missing object alone that leaves
    // the action without a menu.
    attributes.erase("load_save_object_id");
    EXPECT_EQ(nullptr, Make(attributes)->GetPresetMenu().menu);
}

TEST(CLoadAudioPluginActionFactoryTests, AClonedFactoryMakesConfiguredActions)
{
    CLoadAudioPluginActionFactory factory(nullptr, nullptr);
    std::unique_ptr<AppEngine::ICustomActionFactory> clone(factory.Clone());
    ASSERT_NE(nullptr, clone);
    Containers::CNamedAttributes named;
    named.SetValue("plugin_property_id", "dsp.input_property1");
    // The action is created through the interface of the clone, and its configuration shows that a
    // clone reads attributes just as the factory it came from does.
    std::unique_ptr<AppEngine::ICustomAction> action(clone->Create(named));
    ASSERT_NE(nullptr, action);
    EXPECT_EQ("dsp.input_property1",
              Text(dynamic_cast<CLoadAudioPluginAction&>(*action).GetConfig().pluginPropertyID));
}

TEST(CLoadAudioPluginActionFactoryTests, TheGenericEditorSkinPathRestsOnTheFolderOfTheSkinFile)
{
    // A relative path is joined to the skin's folder and then normalised: "../shared/generic.xml"
    // in /skins/main becomes /skins/shared/generic.xml. An absolute path is kept, and without a
    // parser a relative one stays as written.
    const struct
    {
        const char* value; // null: absent
        const char* skinFolder; // null: no parser
        bool cloned;
        const char* expected;
    } cases[] = {
        {"generic.xml", "/skins/main", false, "/skins/main/generic.xml"},
        {"generic.xml", "/skins/main", true, "/skins/main/generic.xml"},
        {"parts/../generic.xml", "/skins/main", false, "/skins/main/generic.xml"},
        {"../shared/generic.xml", "/skins/main", false, "/skins/shared/generic.xml"},
        {"/elsewhere/generic.xml", "/skins/main", false, "/elsewhere/generic.xml"},
        // Empty means no generic editor, not the skin's folder.
        {"", "/skins/main", false, ""},
        {nullptr, "/skins/main", false, ""},
        {"generic.xml", nullptr, false, "generic.xml"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.value != nullptr ? testCase.value : "<absent>") + " in " +
                     (testCase.skinFolder != nullptr ? testCase.skinFolder : "<no parser>") +
                     (testCase.cloned ? " (clone)" : ""));
        AppEngine::CSkinParser parser(nullptr);
        if (testCase.skinFolder != nullptr)
            parser.SetRootPath(testCase.skinFolder);
        // The factory gets a pointer to the parser, which is declared before it and so outlives it
        // and its clone. The case without a skin folder passes null.
        CLoadAudioPluginActionFactory factory(nullptr, nullptr, nullptr,
                                              testCase.skinFolder != nullptr ? &parser : nullptr);
        // Made in every case but used only where cloned is set. There the expected path is the
        // same, which holds only if the clone takes the parser over.
        std::unique_ptr<AppEngine::ICustomActionFactory> clone(factory.Clone());
        Containers::CNamedAttributes named;
        if (testCase.value != nullptr)
            named.SetValue("generic_editor_skin_path", testCase.value);
        std::unique_ptr<AppEngine::ICustomAction> action((testCase.cloned ? *clone : factory).Create(named));
        ASSERT_NE(nullptr, action);
        EXPECT_EQ(testCase.expected,
                  Text(dynamic_cast<CLoadAudioPluginAction&>(*action).GetConfig().genericEditorSkinPath));
    }
}

} // namespace
} // namespace Corvel::Audio::PluginHost
