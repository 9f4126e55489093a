#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"

#include "AppEngine/CSkinModelFactory.h"
#include "Core/CNamedAttributes.h"
#include "Tests/Audio/Plugin/Editor/EditorCommandsFixture.h"

#include <gtest/gtest.h>

#include <memory>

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
    for (const char* type : kSlotParameterActionTypes)
        EXPECT_EQ(Factory().FindActionType(type), nullptr) << type;
    Connect();
    for (const char* type : kSlotParameterActionTypes) {
        SCOPED_TRACE(type);
        const AppEngine::CActionTypeRegistry::Entry* entry = Factory().FindActionType(type);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->factory, nullptr);
        // The learn type needs no attribute to be made; the assign type refuses a missing row.
        Containers::CNamedAttributes none;
        std::unique_ptr<AppEngine::ICustomAction> action(entry->factory->Create(none));
        EXPECT_EQ(action != nullptr, std::string(type) != "PluginHost::TogglePluginParamsAssign");
    }
    editor.SetConnections(nullptr);
    for (const char* type : kSlotParameterActionTypes)
        EXPECT_EQ(Factory().FindActionType(type), nullptr) << type;
}

} // namespace
} // namespace Corvel::Test
