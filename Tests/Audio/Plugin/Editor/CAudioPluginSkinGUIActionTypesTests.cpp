/*
 * Checks which skin action types the editor's model factory knows while the editor is connected,
 * and that an entry found there builds a usable action. Both tests reach the factory through the
 * editor's own skin widget, look a type up by name and call its factory with attributes. Connect
 * has to come first, because the registration under test happens there and ends when the
 * connections are set to null.
 */
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Core/CNamedAttributes.h"
#include "Tests/Audio/Plugin/Editor/EditorCommandsFixture.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace Corvel::Test {
namespace {

// The skin actions on hosted plug-in slots that the editor offers every skin.
const char* const kSlotParameterActionTypes[] = {
    "PluginHost::LoadPluginPreset",
    "PluginHost::ListPluginParameters",
    "PluginHost::PluginParameterPositionToString",
    "PluginHost::PluginParameterStringToPosition",
    "PluginHost::TogglePluginParamLearn",
    "PluginHost::TogglePluginParamsAssign",
};

class CAudioPluginSkinGUIActionTypesTest : public CEditorCommandsTest
{
protected:
    AppEngine::CSkinModelFactory& Factory()
    {
        return editor.GetSkinWidget().GetLoader().GetHandler().GetModelFactory();
    }
};

TEST_F(CAudioPluginSkinGUIActionTypesTest, ConnectingRegistersThePluginParameterActionsAndDetachingRemovesThem)
{
    // Absent before Connect: without this, finding the types later would not show that connecting
    // registered them.
    for (const char* type : kSlotParameterActionTypes)
        EXPECT_EQ(Factory().FindActionType(type), nullptr) << type;
    Connect();
    for (const char* type : kSlotParameterActionTypes) {
        SCOPED_TRACE(type);
        const AppEngine::CActionTypeRegistry::Entry* entry = Factory().FindActionType(type);
        // Asserted rather than expected, since the following lines dereference the entry and its
        // factory.
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->factory, nullptr);
        // The learn type needs no attribute to be made; the assign type refuses a missing row.
        Containers::CNamedAttributes none;
        std::unique_ptr<AppEngine::ICustomAction> action(entry->factory->Create(none));
        // The expected result depends on the type: for TogglePluginParamLearn the comparison is
        // true and an action must come back, for TogglePluginParamsAssign it is false and Create
        // must return null.
        EXPECT_EQ(action != nullptr, std::string(type) != "PluginHost::TogglePluginParamsAssign");
    }
    editor.SetConnections(nullptr);
    for (const char* type : kSlotParameterActionTypes)
        EXPECT_EQ(Factory().FindActionType(type), nullptr) << type;
}

TEST_F(CAudioPluginSkinGUIActionTypesTest, SlotActionsMakeGenericEditorsFromASkinBesideTheEditorsSkinFile)
{
    Connect();
    const AppEngine::CActionTypeRegistry::Entry* entry = Factory().FindActionType("load_plugin_action");
    ASSERT_NE(entry, nullptr);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(scratch / "generic.xml") << R"(<SKIN width="20" height="10" show_messages="false"/>)";
    // The parser's folder while it reads the skin that declares the action.
    Factory().GetParser()->SetRootPath(scratch.Path().c_str());
    Containers::CNamedAttributes attributes;
    attributes.SetValue("plugin_property_id", "slot");
    attributes.SetValue("generic_editor_skin_path", "generic.xml");
    Audio::PluginHost::TestSupport::CSlotTestPlugin plugin("Bare", 1, 0);
    std::unique_ptr<AppEngine::ICustomAction> made(entry->factory->Create(attributes));
    // A borrowed pointer; made keeps ownership, and being declared after plugin it is destroyed
    // before it.
    auto* action = dynamic_cast<Audio::PluginHost::CLoadAudioPluginAction*>(made.get());
    ASSERT_NE(action, nullptr);
    // The attribute held a bare file name, so the full path here shows it was resolved against the
    // parser's root folder.
    EXPECT_EQ(action->GetConfig().genericEditorSkinPath.GetString(), scratch / "generic.xml");
    EXPECT_NE(action->GetEditorOrGenericGUI(plugin), nullptr) << "the editor's maker made one";
}

} // namespace
} // namespace Corvel::Test
