/*
 * Checks the oversampling and silence-suspension entries of a plug-in slot's menu and the slot
 * value that they write. The fixture connects one action to a model, puts a test plug-in into the
 * slot and builds a new recording menu for each lookup of an entry. The tests compare titles and
 * check marks, or execute an entry's action and read the slot again. The last test empties the
 * slot and calls the handlers directly.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;

class CLoadAudioPluginActionProcessingTests : public testing::Test
{
protected:
    CLoadAudioPluginActionProcessingTests()
    {
        // Added under the id that the attribute below names, and before Connect, so that the
        // action can find it.
        m_pSlot = &AddSlotBasics(m_Model, "dsp.input_property1");
        Containers::CNamedAttributes named;
        named.SetValue("plugin_property_id", "dsp.input_property1");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(named)));
        // Must precede the first BuildMenu: Oversampling() dereferences the submenu as a
        // CRecordingMenu.
        m_pAction->SetSubMenuFactory(&CRecordingMenu::Create);
        EXPECT_TRUE(m_pAction->Connect(m_Model));
        Slot().SetValue(*MakeSlotValue(new CSlotTestPlugin("Hosted", 0, 0)));
    }

    // Runs before any member is destroyed, so the action lets go of the model while it still
    // exists.
    ~CLoadAudioPluginActionProcessingTests() override { m_pAction->Disconnect(); }

    DataModel::Objects::CCaptureCustomProperty& Slot() { return *m_pSlot; }

    // The reference belongs to the value now in the slot. Call this again after a command, which
    // may have replaced that value.
    const CAudioPluginPropertyValue& Value()
    {
        return *static_cast<const CAudioPluginPropertyValue*>(
            Slot().GetValue().GetInterface(CAudioPluginPropertyValue::kInterfaceID));
    }

    // The slot menu's entry of that title, from a menu built now.
    const MenuItem& Entry(const std::string& title)
    {
        // Destroys the menu of the previous call, so don't keep an item reference across two
        // lookups.
        m_Menu = std::make_unique<CRecordingMenu>();
        m_pAction->BuildMenu(*m_Menu);
        const MenuItem* item = FindMenuItem(*m_Menu, title);
        EXPECT_NE(item, nullptr) << title << " in " << testing::PrintToString(MenuTitles(*m_Menu));
        // Lets a failed lookup be reported above and still return a valid reference.
        static const MenuItem missing{MenuItem::kText, ""};
        return item != nullptr ? *item : missing;
    }

    CRecordingMenu& Oversampling() { return *AsRecording(Entry("Oversampling").subMenu); }

    CSlotTestModel m_Model;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    std::unique_ptr<CRecordingMenu> m_Menu;
};

TEST_F(CLoadAudioPluginActionProcessingTests, RatioItemsShowTheOversampledRateAndQualitiesFollowASeparator)
{
    // Each rate is 48000 Hz times the ratio, for example 16 * 48000 = 768000. The separator takes
    // index 5, so qualities 0 to 2 are items 6 to 8.
    const std::vector<std::string> expected{"None (48000 Hz)", "2x (96000 Hz)",     "4x (192000 Hz)",
                                            "8x (384000 Hz)",  "16x (768000 Hz)",   "-",
                                            "Fast Oversampling", "Normal Quality", "Best Quality"};
    EXPECT_EQ(MenuTitles(Oversampling()), expected);
}

TEST_F(CLoadAudioPluginActionProcessingTests, TheValuesRatioAndQualityAreChecked)
{
    struct Case
    {
        double ratio;
        std::int32_t quality;
        // Both are indexes into the submenu. Ratio 16 is item 4, and quality 2 is item 6 + 2 = 8.
        std::size_t ratioItem;
        std::size_t qualityItem;
    };
    for (const Case& c : {Case{1.0, 1, 0, 7}, Case{2.0, 0, 1, 6}, Case{16.0, 2, 4, 8}})
    {
        // Set before the plug-in is loaded, so the value does not reload it.
        auto value = std::make_unique<CBuiltInPluginPropertyValue>();
        value->SetOversampling(c.ratio, c.quality);
        value->LoadPlugin(new CSlotTestPlugin("Hosted", 0, 0), "test");
        Slot().SetValue(*value);
        const CRecordingMenu& sub = Oversampling();
        // Going through the whole submenu also proves that nothing else is checked, the separator
        // included.
        for (std::size_t i = 0; i < sub.Items().size(); ++i)
            EXPECT_EQ(sub.Items()[i].checked, i == c.ratioItem || i == c.qualityItem) << c.ratio << " item " << i;
        // m_Menu is the menu that Oversampling() built above, so parent and submenu show the same
        // value.
        EXPECT_EQ(FindMenuItem(*m_Menu, "Oversampling")->checked, c.ratio != 1.0);
    }
}

TEST_F(CLoadAudioPluginActionProcessingTests, ARatioOrQualityItemWritesAClonedValueKeepingTheOtherSetting)
{
    struct Case
    {
        const char* item;
        double ratio;
        std::int32_t quality;
    };
    for (const Case& c : {Case{"4x (192000 Hz)", 4.0, 0}, Case{"Best Quality", 2.0, 2}})
    {
        auto value = std::make_unique<CBuiltInPluginPropertyValue>();
        // Each case changes one setting from this start: the first takes ratio 2 to 4 and keeps
        // quality 0, the second takes quality 0 to 2 and keeps ratio 2.
        value->SetOversampling(2.0, 0);
        value->LoadPlugin(new CSlotTestPlugin("Hosted", 0, 0), "test");
        Slot().SetValue(*value);
        FindMenuItem(Oversampling(), c.item)->action->Execute();
        EXPECT_EQ(Value().GetOversamplingRatio(), c.ratio) << c.item;
        EXPECT_EQ(Value().GetOversamplingQuality(), c.quality) << c.item;
    }
}

TEST_F(CLoadAudioPluginActionProcessingTests, TheCurrentRatioChosenAgainStillWritesANewValue)
{
    // Created after the fixture filled the slot, so that load is not counted.
    Corvel::Test::CEventCounter changes(Slot().GetValueChangedEvent());
    FindMenuItem(Oversampling(), "None (48000 Hz)")->action->Execute();
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(Value().GetOversamplingRatio(), 1.0);
}

TEST_F(CLoadAudioPluginActionProcessingTests, SuspendOnSilenceIsCheckedWithoutAnInfiniteTailAndTogglesIt)
{
    // Read first so that the test holds for either starting state; the check mark is the inverse
    // of this flag.
    const bool infinite = Value().GetInfiniteTail();
    EXPECT_EQ(Entry("Suspend On Silence").checked, !infinite);
    Entry("Suspend On Silence").action->Execute();
    EXPECT_EQ(Value().GetInfiniteTail(), !infinite);
    EXPECT_EQ(Entry("Suspend On Silence").checked, infinite);
}

TEST_F(CLoadAudioPluginActionProcessingTests, AnEmptySlotOffersNeitherAndItsCommandsDoNothing)
{
    Slot().SetValue(DataModel::Objects::CEmptyDynamicPropertyValue());
    CRecordingMenu menu;
    m_pAction->BuildMenu(menu);
    EXPECT_EQ(FindMenuItem(menu, "Oversampling"), nullptr);
    EXPECT_EQ(FindMenuItem(menu, "Suspend On Silence"), nullptr);
    EXPECT_EQ(FindMenuItem(menu, "Capture As Impulse"), nullptr);
    Corvel::Test::CEventCounter changes(Slot().GetValueChangedEvent());
    // The menu no longer offers these commands, so they are called directly: each must cope with
    // an empty slot and write nothing.
    m_pAction->OnOversamplingRatio(2.0);
    m_pAction->OnOversamplingQuality(2);
    m_pAction->OnToggleSuspendOnSilence();
    EXPECT_EQ(changes.Count(), 0);
}

} // namespace
} // namespace Corvel::Audio::PluginHost
