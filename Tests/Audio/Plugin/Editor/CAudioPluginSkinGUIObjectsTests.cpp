/*
 * Checks the objects that the skin editor puts into a skin model: which identifiers yield one,
 * which interface it offers and how it stays in step with the editor. Expose records the wanted
 * identifiers and has the editor fill the model, and Find or Has then looks them up by name. Links
 * and preset data that a test changes beforehand are set before Connect, which in turn comes
 * before Expose. Values are tested in both directions, by writing through a skin object and
 * reading the editor or presets, and by changing an action and reading its object.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelExposure.h"
#include "AppEngine/FindTypedObject.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "DataModel/IConstAction.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/Audio/Plugin/Editor/EditorCommandsFixture.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::Test {
namespace {

using AppEngine::LookupKinds::IConstParam;
using AppEngine::LookupKinds::IConstString;
using AppEngine::LookupKinds::IParam;
using AppEngine::LookupKinds::IString;

class CEditorObjects : public CEditorCommandsTest
{
protected:
    // Makes the editor's objects for a skin that names the identifiers.
    void Expose(const std::vector<std::string>& identifiers)
    {
        // The requirements have to be complete before the editor is called, as it makes objects
        // just for the names found there.
        for (const std::string& identifier : identifiers)
            required.Require(identifier.c_str());
        editor.ExposeEditorObjects(model, required);
    }
    template <class T> T* Find(const char* identifier)
    {
        // The cast is right because the object is asked for exactly the interface that belongs to
        // T. An unknown identifier gives null, so callers assert on the result before using it.
        Runtime::IDynamicObject* object = model.GetObjects().GetObject(identifier);
        return object != nullptr ? static_cast<T*>(object->GetInterface(AppEngine::TLookupKind<T>::GetInterfaceID()))
                                 : nullptr;
    }
    bool Has(const char* identifier) { return model.GetObjects().GetObject(identifier) != nullptr; }

    // Serves purely as the container that the editor fills; no skin is parsed into it here.
    AppEngine::CSkinModel model{nullptr, nullptr, nullptr};
    AppEngine::CSkinModelExposure required{false};
};

TEST_F(CEditorObjects, OnlyTheObjectsTheSkinNamesAreMade)
{
    Connect();
    Expose({"OpenMenu", "OpenMenu.enabled", "current_preset.name"});
    EXPECT_TRUE(Has("OpenMenu"));
    EXPECT_TRUE(Has("OpenMenu.enabled"));
    EXPECT_TRUE(Has("current_preset.name"));
    // Other tests here get objects for all of these names but the last, so their absence comes
    // from the skin not asking for them.
    for (const char* absent : {"OpenPresetsMenu", "DisplayAbout", "gui.zoom", "gui.skin_file", "current_preset.modified",
                               "NextPreset", "OpenPresetsMenu.enabled"})
        EXPECT_FALSE(Has(absent)) << absent;
}

TEST_F(CEditorObjects, WithoutPresetsManagerNoPresetObjectOrActionIsOffered)
{
    links.SetPresetsManager(nullptr);
    Connect();
    const std::vector<std::string> presetIds = {"LoadPreset",          "SavePreset",          "SaveCurrentPreset",
                                                "RevertCurrentPreset", "SaveAsDefaultPreset", "NextPreset",
                                                "PreviousPreset",      "current_preset.name", "current_preset.path",
                                                "current_preset.absolute_path", "current_preset.modified"};
    std::vector<std::string> all = presetIds;
    // A control that needs no presets manager: its presence proves that the editor did fill the
    // model, and that the preset names are absent because of the missing link.
    all.push_back("DisplayAbout");
    Expose(all);
    for (const std::string& identifier : presetIds)
        EXPECT_FALSE(Has(identifier.c_str())) << identifier;
    EXPECT_TRUE(Has("DisplayAbout"));
}

TEST_F(CEditorObjects, ActionsAreTheEditorsOwnUnderTheirSkinNames)
{
    Connect();
    struct SCase
    {
        const char* identifier;
        DataModel::Objects::IConstAction* action;
    };
    auto& actions = editor.GetActions();
    // Skin names and action members do not always match: "SavePreset" is saveAs while
    // "SaveCurrentPreset" is save, and "OpenWebsite" is checkForUpdates.
    const SCase cases[] = {
        {"OpenMenu", &actions.mainMenu},
        {"OpenPresetsMenu", &actions.presetsMenu},
        {"DisplayAbout", &actions.about},
        {"OpenManual", &actions.userManual},
        {"OpenWebsite", &actions.checkForUpdates},
        {"OpenPresetSettings", &actions.presetSettings},
        {"OpenGlobalSettings", &actions.globalSettings},
        {"LoadPreset", &actions.loadPreset},
        {"SavePreset", &actions.saveAs},
        {"SaveCurrentPreset", &actions.save},
        {"RevertCurrentPreset", &actions.revert},
        {"SaveAsDefaultPreset", &actions.saveAsUserDefault},
        {"NextPreset", &actions.nextPreset},
        {"PreviousPreset", &actions.previousPreset},
        {"ResetPresetMIDISettings", &actions.useGlobalControlSettings},
        {"SavePresetMIDISettingsAsGlobal", &actions.saveAsGlobalControlSettings},
    };
    std::vector<std::string> identifiers;
    for (const SCase& c : cases)
        identifiers.emplace_back(c.identifier);
    Expose(identifiers);
    // Pointers are compared, so the skin must get the editor's own action object and not another
    // that merely behaves alike.
    for (const SCase& c : cases)
        EXPECT_EQ(Find<DataModel::Objects::IConstAction>(c.identifier), c.action) << c.identifier;
}

TEST_F(CEditorObjects, EnabledSwitchFollowsItsAction)
{
    Connect();
    Expose({"RevertCurrentPreset", "RevertCurrentPreset.enabled"});
    IConstParam* enabled = Find<IConstParam>("RevertCurrentPreset.enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->GetInfo().GetMinValue(), 0.0);
    EXPECT_EQ(enabled->GetInfo().GetMaxValue(), 1.0);
    // The starting state is not assumed. The action is set to the opposite, so 0.0 must become 1.0
    // or 1.0 become 0.0; a fixed value might change nothing and raise no event.
    const double before = enabled->GetValue();
    CEventCounter changes(enabled->GetValueChangedEvent());
    editor.GetActions().revert.SetEnabled(before == 0.0);
    EXPECT_EQ(enabled->GetValue(), before == 0.0 ? 1.0 : 0.0);
    EXPECT_GE(changes.Count(), 1);
}

TEST_F(CEditorObjects, ModifiedFlagRangesToOneAndTellsWhenTheSkinMovesThePreset)
{
    Connect();
    Expose({"current_preset.modified", "current_preset.absolute_path"});
    IConstParam* modified = Find<IConstParam>("current_preset.modified");
    IString* path = Find<IString>("current_preset.absolute_path");
    ASSERT_NE(modified, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(modified->GetInfo().GetMaxValue(), 1.0);
    EXPECT_EQ(modified->GetInfo().GetDefaultValue(), 0.0);
    EXPECT_EQ(modified->GetValue(), 0.0);
    CEventCounter changes(modified->GetValueChangedEvent());
    // Pointing the preset at another file through the skin marks it as modified, with exactly one
    // event. The path is normalised on the way: "/presets/./Other.preset" arrives as
    // "/presets/Other.preset".
    path->SetValue("/presets/./Other.preset");
    EXPECT_EQ(modified->GetValue(), 1.0);
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(presets.currentFile, "/presets/Other.preset");
    EXPECT_TRUE(editor.GetActions().revert.IsEnabled());
}

TEST_F(CEditorObjects, RelativePresetPathResolvesInTheFactoryThenTheUserFolder)
{
    Connect();
    Expose({"current_preset.path"});
    IString* relative = Find<IString>("current_preset.path");
    ASSERT_NE(relative, nullptr);
    // This preset exists in the user folder alone, so it is found after the factory folder has
    // been tried. The next one exists in both, and the factory copy must win.
    const std::string inUser = scratch.MakeFile("user/Presets/Mine/Lead.preset");
    const std::string inBoth = scratch.MakeFile("factory/Presets/Clean.preset");
    scratch.MakeFile("user/Presets/Clean.preset");
    struct SCase
    {
        const char* written;
        // The absolute path expected after the write, or the text as written when neither folder
        // has the file.
        std::string current;
    } cases[] = {{"Mine/Lead.preset", inUser}, {"Clean.preset", inBoth}, {"Missing.preset", "Missing.preset"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.written);
        relative->SetValue(c.written);
        EXPECT_EQ(presets.currentFile, c.current);
    }
}

TEST_F(CEditorObjects, ZoomIsAPercentageFrom70To200)
{
    Connect();
    Expose({"gui.zoom"});
    IParam* zoom = Find<IParam>("gui.zoom");
    ASSERT_NE(zoom, nullptr);
    const DataModel::Objects::IConstParamInfo& info = zoom->GetInfo();
    EXPECT_EQ(std::string(info.GetName()), "Zoom");
    EXPECT_EQ(info.GetMinValue(), 70.0);
    EXPECT_EQ(info.GetMaxValue(), 200.0);
    EXPECT_EQ(info.GetDefaultValue(), 100.0);
    EXPECT_EQ(std::string(info.GetUnit()), "%");
    EXPECT_EQ(zoom->GetValue(), 100.0);
    // The skin object counts in percent and the editor in factors, so 125 must arrive as 1.25 and
    // read back as 125. The comparison allows for rounding in that conversion.
    zoom->SetValue(125.0);
    EXPECT_DOUBLE_EQ(editor.GetZoom(), 1.25);
    EXPECT_DOUBLE_EQ(zoom->GetValue(), 125.0);
}

TEST_F(CEditorObjects, PresetNameShowsTheCurrentPresetAndDefaultsToNoName)
{
    // Differs from the default text checked below, so the test can tell the current value from the
    // default.
    presets.currentName = "Bright Neck";
    Connect();
    Expose({"current_preset.name", "gui.skin_file"});
    IConstString* name = Find<IConstString>("current_preset.name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->GetInfo().GetDefaultText()), "No Name");
    EXPECT_EQ(std::string(name->GetValue()), "Bright Neck");
    // Looked up through the writable interface, whereas the preset name above is asked for as a
    // read-only string.
    IString* skin = Find<IString>("gui.skin_file");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(std::string(skin->GetInfo().GetName()), "Skin File");
}

} // namespace
} // namespace Corvel::Test
