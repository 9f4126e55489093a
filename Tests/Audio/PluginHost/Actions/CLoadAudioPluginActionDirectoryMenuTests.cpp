/*
 * Checks the preset submenu of the plug-in slot: picking a file loads it into the action's preset
 * object, removes the slot's parameter ties and asks for the editor. Control runs from BuildMenu,
 * which makes an action the receiver of picks, through the builder's Select to the load. Actions
 * with the same preset folder settings share one builder, so the order of the BuildMenu calls
 * decides which preset object changes.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppEngine/GUIActions/CObjectFileLoader.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/Actions/CParamsMappingTable.h"
#include "Core/CNamedAttributes.h"
#include "GUI/CDirectoryMenuBuilder.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Support/ProcessTempFolder.h"

namespace Corvel::Audio::PluginHost
{
namespace
{

using namespace TestSupport;
using DataModel::Objects::CCaptureParam;

// A folder with one preset file that holds the value 0.75 of a preset parameter, and a
// slot ("dsp.input_property1") holding a plug-in, with a mapping of two controls.
class CSlotDirectoryMenuTest : public testing::Test
{
protected:
    // Every object that the attributes in Make name is added here, before an action connects to
    // the model.
    void SetUp() override
    {
        m_Folder = (Corvel::Test::ProcessTempFolder("slot-presets") / "menu").string();
        std::filesystem::create_directories(m_Folder);
        m_pSlot = &AddSlotBasics(m_Model, "dsp.input_property1");
        m_pSlot->SetValue(*MakeSlotValue(new CSlotTestPlugin("Hosted", 4, 0)));
        m_pMapping = &m_Model.AddCustomProperty("mapping");
        m_pMapping->SetValue(CParamsMappingTable());
        m_Model.AddParam("macro0");
        m_Model.AddParam("macro1");
        m_pShowEditor = &m_Model.AddParam("slot.show_editor");
        m_pPresetA = &m_Model.AddSavedParam("preset.a");
        m_pPresetB = &m_Model.AddSavedParam("preset.b");
        m_pPresetA->SetValue(0.75);
        ASSERT_TRUE(AppEngine::GUIActions::SaveObjectToFile(*m_Model.GetObject("preset.a"),
                                                            (m_Folder + "/Warm.preset").c_str(), "", ""));
        // Back to 0 after saving, so a 0.75 read later can only have come from the file.
        m_pPresetA->SetValue(0.0);
    }

    std::unique_ptr<CLoadAudioPluginAction> Make(const char* presetObject)
    {
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property1");
        attributes.SetValue("param_mapping_property_id", "mapping");
        attributes.SetValue("mapping_parameters_ids", "macro0;macro1");
        attributes.SetValue("plugin_show_editor_param_id", "slot.show_editor");
        attributes.SetValue("load_save_object_id", presetObject);
        attributes.SetValue("load_save_directories", m_Folder.c_str());
        attributes.SetValue("load_save_file_types", "*.preset");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        std::unique_ptr<CLoadAudioPluginAction> action(
            dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        // A fatal gtest assertion needs a function returning void, so this helper uses EXPECT,
        // guards the null case itself and leaves it to the test to stop on a null result.
        EXPECT_NE(action, nullptr);
        if (action != nullptr)
            EXPECT_TRUE(action->Connect(m_Model));
        return action;
    }

    // What the slot menu's preset submenu does when the user picks its first file.
    static void PickFirstPreset(CLoadAudioPluginAction& action)
    {
        CRecordingMenu menu;
        // Has to come before Select, as the pick goes to the action that built its menu last. A
        // failed ASSERT below leaves this helper only, and the calling test goes on.
        action.BuildMenu(menu);
        ASSERT_NE(action.GetPresetMenu().builder, nullptr);
        ASSERT_EQ(action.GetPresetMenu().builder->GetEntryCount(), 1);
        action.GetPresetMenu().builder->Select(0);
    }

    std::string m_Folder;
    CSlotTestModel m_Model;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    DataModel::Objects::CCaptureCustomProperty* m_pMapping = nullptr;
    CCaptureParam* m_pShowEditor = nullptr;
    CCaptureParam* m_pPresetA = nullptr;
    CCaptureParam* m_pPresetB = nullptr;
};

TEST_F(CSlotDirectoryMenuTest, APickedPresetLoadsItsFileUntiesTheSlotAndShowsTheEditor)
{
    std::unique_ptr<CLoadAudioPluginAction> action = Make("preset.a");
    ASSERT_NE(action, nullptr);
    // Creates the one tie that the pick is expected to remove; without it the later count of 0
    // would prove nothing.
    ASSERT_TRUE(action->LearnPluginParam(2));
    ASSERT_EQ(CountTies(*m_pMapping), 1);
    PickFirstPreset(*action);
    EXPECT_DOUBLE_EQ(m_pPresetA->GetValue(), 0.75);
    EXPECT_EQ(CountTies(*m_pMapping), 0);
    EXPECT_DOUBLE_EQ(m_pShowEditor->GetValue(), 1.0) << "no editor window was open";

    // The same file picked again is loaded again.
    m_pPresetA->SetValue(0.0);
    // Selecting the entry that was picked before must not be skipped as unchanged: the preset was
    // set to 0 and has to return to 0.75.
    PickFirstPreset(*action);
    EXPECT_DOUBLE_EQ(m_pPresetA->GetValue(), 0.75);
    action->Disconnect();
}

TEST_F(CSlotDirectoryMenuTest, ThePickOfTheSharedMenuGoesToTheActionWhoseMenuWasBuiltLast)
{
    std::unique_ptr<CLoadAudioPluginAction> first = Make("preset.a");
    std::unique_ptr<CLoadAudioPluginAction> second = Make("preset.b");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The two actions differ only in their preset object, which does not keep them from sharing a
    // builder.
    ASSERT_EQ(first->GetPresetMenu().builder, second->GetPresetMenu().builder);
    CRecordingMenu firstMenu;
    first->BuildMenu(firstMenu);
    // Builds the second action's menu after the first's, so the file saved from preset.a is loaded
    // into preset.b, and preset.a stays at 0.
    PickFirstPreset(*second);
    EXPECT_DOUBLE_EQ(m_pPresetA->GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(m_pPresetB->GetValue(), 0.75);

    // An action going away leaves the other's pick where it was.
    m_pPresetB->SetValue(0.0);
    CRecordingMenu secondMenu;
    second->BuildMenu(secondMenu);
    // Destroys the action that is not the current receiver. The Select that follows comes without
    // another BuildMenu, so it works only if second is still registered for the pick.
    first.reset();
    second->GetPresetMenu().builder->Select(0);
    EXPECT_DOUBLE_EQ(m_pPresetB->GetValue(), 0.75);
    second->Disconnect();
}

} // namespace
} // namespace Corvel::Audio::PluginHost
