/*
 * Checks how a slot ties hosted parameters to a limited row of controls, by direct calls, learn
 * mode, map-all, paste and the Params Map menu. The ties live in a table property, one entry per
 * control, each holding slot and parameter pairs; other slots may share the table and must keep
 * their ties. The fixture builds model, plug-in and action, and tests either seed the table or let
 * the action write it, then read it back as text. Learning and following come through the model's
 * invoker, so they show only after draining.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/PluginHost/Actions/CLoadAudioPluginActionParamLearner.h"
#include "Audio/PluginHost/Actions/CParamsMappingTable.h"
#include "Audio/PluginHost/Actions/CPluginParamsMap.h"
#include "Audio/PluginHost/HostedParameterMetadata.h"
#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CCaptureString.h"
#include "GUI/CMenu.h"
#include "Platform/NativeUI/NativeString.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Support/CEventCounter.h"

namespace Corvel::Audio::PluginHost
{
namespace
{

using DataModel::Objects::CCaptureCustomProperty;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;

// A native menu as lines: "title", "title [x]" when checked, "title (off)" when disabled,
// "---" for a separator; a sub-menu's lines follow its item, indented by two spaces.
void DumpMenu(NativeUI::id menu, const std::string& indent, std::vector<std::string>& lines)
{
    using namespace NativeUI;
    const long count = objc_msgSend<long>(menu, sel_registerName("numberOfItems"));
    for (long i = 0; i < count; ++i)
    {
        id item = objc_msgSend<id, long>(menu, sel_registerName("itemAtIndex:"), i);
        // Separators are dealt with first, since they are written without title, state or
        // sub-menu.
        if (objc_msgSend<BOOL>(item, sel_registerName("isSeparatorItem")) != NO)
        {
            lines.push_back(indent + "---");
            continue;
        }
        std::string line = indent + NativeUIStringText(objc_msgSend<id>(item, sel_registerName("title")));
        if (objc_msgSend<long>(item, sel_registerName("state")) != 0)
            line += " [x]";
        // Comes after the check mark, so an item with both reads "title [x] (off)".
        if (objc_msgSend<BOOL>(item, sel_registerName("isEnabled")) == NO)
            line += " (off)";
        lines.push_back(line);
        // The sub-menu's lines follow their parent directly, which ParamsMapLines relies on to
        // find where the entry ends.
        if (id sub = objc_msgSend<id>(item, sel_registerName("submenu")))
            DumpMenu(sub, indent + "  ", lines);
    }
}

// The lines of the slot menu's "Params Map" entry and its sub-menu; empty without one.
std::vector<std::string> ParamsMapLines(CLoadAudioPluginAction& action)
{
    GUI::CMenu menu("Slot");
    action.BuildMenu(menu);
    std::vector<std::string> all;
    DumpMenu(static_cast<NativeUI::id>(menu.GetNativeMenu()), "", all);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        // Matches only the beginning, so that "Params Map [x]" and "Params Map (off)" are found
        // too. Indented lines cannot match, so the entry must be at the top level.
        if (all[i].rfind("Params Map", 0) != 0)
            continue;
        lines.push_back(all[i]);
        // Takes lines for as long as they are indented and strips one level: "  Param 1" becomes
        // "Param 1", while an item inside a chunk keeps two spaces.
        for (++i; i < all.size() && all[i].rfind("  ", 0) == 0; ++i)
            lines.push_back(all[i].substr(2));
        break;
    }
    menu.RemoveAllItems(true);
    return lines;
}

// A slot ("dsp.input_property1", mapping index 1) holding a plug-in with a given number of
// parameters, the mapping table property, and controls "macro0".. 0 to 10 with their name
// strings (default "Macro k"), enabled flags and the message string.
class CSlotMappingTest : public testing::Test
{
protected:
    // Twelve parameters against three controls is the default. Tests needing other numbers call
    // Clear and then Build.
    void SetUp() override { Build(12, 3); }
    void TearDown() override { Clear(); }

    // Needs a fresh fixture or a preceding Clear, as the model is replaced and the old action must
    // already be disconnected from it. Everything the action looks up by id is created and
    // configured before Connect.
    void Build(int parameters, int controls)
    {
        m_Model = std::make_unique<TestSupport::CSlotTestModel>();
        m_Plugin = new TestSupport::CSlotTestPlugin("Mapped", parameters, 0);
        m_Model->AddCustomProperty("dsp.input_property1").SetValue(*TestSupport::MakeSlotValue(m_Plugin));
        m_Mapping = &m_Model->AddCustomProperty("mapping");
        m_Mapping->SetValue(CParamsMappingTable());
        m_Model->AddParam("dsp.sample_rate", 48000.0, 192000.0);
        m_Alive = &m_Model->AddParam("alive", 1.0);
        m_Message = &m_Model->AddString("message");
        m_Model->AddWidget();

        m_Action = std::make_unique<CLoadAudioPluginAction>(nullptr, nullptr);
        auto& config = m_Action->GetConfig();
        config.pluginPropertyID = "dsp.input_property1";
        config.paramMappingPropertyID = "mapping";
        config.messageStringID = "message";
        m_Controls.clear();
        m_Names.clear();
        m_Enabled.clear();
        // The three id lists grow in step, so position k in each belongs to the same control, and
        // entry k of the mapping table does too.
        for (int k = 0; k < controls; ++k)
        {
            const std::string id = "macro" + std::to_string(k);
            const std::string name = "Macro " + std::to_string(k);
            CCaptureParam& control = m_Model->AddParam(id, 0.0, 10.0);
            control.GetInfo().SetName(name.c_str());
            m_Controls.push_back(&control);
            CCaptureString& label = m_Model->AddString(id + ".name", name.c_str());
            label.GetInfo().SetDefaultText(name.c_str());
            m_Names.push_back(&label);
            m_Enabled.push_back(&m_Model->AddParam(id + ".enabled"));
            config.mappingParametersIDs.push_back(id.c_str());
            config.mappingParametersNamesStringsIDs.push_back((id + ".name").c_str());
            config.mappingEnabledParamIDs.push_back((id + ".enabled").c_str());
        }
        m_Connected = m_Action->Connect(*m_Model);
    }

    // The action goes before the model it is connected to. The invoker belongs to the model, so it
    // is drained after Disconnect and again after the action's destruction, while it still exists.
    // Both pointers must be set, so a test that calls Clear has to call Build before it ends.
    void Clear()
    {
        m_Action->Disconnect();
        m_Model->invoker.Drain();
        m_Action.reset();
        m_Model->invoker.Drain();
        m_Model.reset();
    }

    // Looks the table up in the property on each call, so that callers see the latest write.
    const CParamsMappingTable& Table() const
    {
        return *static_cast<const CParamsMappingTable*>(
            m_Mapping->GetValue().GetInterface(CParamsMappingTable::kClassID));
    }

    // Each entry's ties as "slot:parameter" texts.
    std::vector<std::vector<std::string>> Ties() const
    {
        // An entry without ties stays in the result as an empty list. Thus {{}} is a table with
        // one free control, which differs from {}, a table with no entries.
        std::vector<std::vector<std::string>> entries;
        const CParamsMappingTable& table = Table();
        for (std::int32_t k = 0; k < table.GetCount(); ++k)
        {
            auto& ties = entries.emplace_back();
            for (std::int32_t t = 0; t < table[k].GetCount(); ++t)
                ties.push_back(std::to_string(table[k][t].pluginPropIndex) + ":" +
                               std::to_string(table[k][t].paramIndex));
        }
        return entries;
    }

    // The outer position is the control, and each pair is slot and parameter: {{{1, 0}}, {{0, 2}}}
    // ties parameter 0 of slot 1 to control 0 and parameter 2 of slot 0 to control 1. The table is
    // finished first and written once, replacing whatever was stored.
    void StoreTable(const std::vector<std::vector<std::pair<int, int>>>& entries)
    {
        CParamsMappingTable table;
        table.EnsureCount(static_cast<std::int32_t>(entries.size()));
        for (std::size_t k = 0; k < entries.size(); ++k)
            for (const auto& [slot, parameter] : entries[k])
                table[static_cast<std::int32_t>(k)].AddTie(slot, parameter);
        m_Mapping->SetValue(table);
    }

    // Drains the model's thread until the predicate holds; the relay posts from its own thread.
    template <class Predicate> bool DrainUntil(Predicate done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The predicate is tested before any draining, so a condition that already holds returns
        // at once with the queue untouched.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            m_Model->invoker.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::string Message() const { return m_Message->GetValue(); }
    // Refers into the plug-in of the latest Build; a reference must not be kept across Clear.
    CCaptureParam& Hosted(int index) { return m_Plugin->processor.GetParam(index); }

    std::unique_ptr<TestSupport::CSlotTestModel> m_Model;
    std::unique_ptr<CLoadAudioPluginAction> m_Action;
    CCaptureCustomProperty* m_Mapping = nullptr;
    CCaptureString* m_Message = nullptr;
    CCaptureParam* m_Alive = nullptr;
    std::vector<CCaptureParam*> m_Controls;
    std::vector<CCaptureString*> m_Names;
    std::vector<CCaptureParam*> m_Enabled;
    TestSupport::CSlotTestPlugin* m_Plugin = nullptr;
    bool m_Connected = false;
};

TEST_F(CSlotMappingTest, ParametersTakeTheFreeControlsInTurnUntilNoneIsLeft)
{
    ASSERT_EQ(m_Action->GetSlotIndex(), 1);
    // Control order follows the order of the calls, not the parameter numbers: 5 takes control 0,
    // 2 takes control 1 and 9 takes control 2.
    EXPECT_TRUE(m_Action->LearnPluginParam(5));
    EXPECT_TRUE(m_Action->LearnPluginParam(2));
    EXPECT_TRUE(m_Action->LearnPluginParam(9));
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"1:5"}, {"1:2"}, {"1:9"}}));
    EXPECT_FALSE(m_Action->LearnPluginParam(7)) << "no control is left";
    EXPECT_EQ(Ties().size(), 3u);
    TestSupport::CRecordingMessageBoxes boxes;
    // The menu handler reports the failure in a box, where LearnPluginParam just returns false.
    m_Action->OnParamMapItem(7);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, "error");
    EXPECT_EQ(boxes.boxes[0].title, "Parameter Mapping Failed");
    EXPECT_EQ(boxes.boxes[0].text, "Could not map parameter: all controls are already assigned.");
}

TEST_F(CSlotMappingTest, ChoosingATiedParameterUntiesItAndResetsItsControlsName)
{
    ASSERT_TRUE(m_Action->LearnPluginParam(5));
    EXPECT_EQ(std::string(m_Names[0]->GetValue()), "Param 5") << "the control shows its parameter";
    EXPECT_DOUBLE_EQ(m_Enabled[0]->GetValue(), 1.0);
    // The same call ties and unties, depending on whether this slot already holds the parameter.
    ASSERT_TRUE(m_Action->LearnPluginParam(5));
    // Untying empties the entry but does not shorten the table, so later controls keep their
    // positions.
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{}}));
    EXPECT_EQ(std::string(m_Names[0]->GetValue()), "Macro 0");
    EXPECT_DOUBLE_EQ(m_Enabled[0]->GetValue(), 0.0);
}

TEST_F(CSlotMappingTest, ANewTieMovesItsControlToTheParametersPositionAndTellsIt)
{
    // Set before the tie, so the control has a position to jump to: 0.25 of 0 to 10 is 2.5.
    Hosted(4).SetValue(0.25);
    ASSERT_TRUE(m_Action->LearnPluginParam(4));
    EXPECT_DOUBLE_EQ(m_Controls[0]->GetValue(), 2.5);
    EXPECT_EQ(Message(), "Param 4 mapped to Macro 0");
}

TEST_F(CSlotMappingTest, AssignmentReusesFreeEntriesAndClearsOnlyThisSlotsTies)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<std::pair<int, int>>> table;
        int index;
        bool result;
        std::vector<std::vector<std::string>> ties;
    };
    // An index of -1 clears all ties of this slot. In the clearing case, entry 1 holds 0:2 and 1:1
    // and keeps 0:2. Untying works on every entry: parameter 3 sits in entries 0 and 1 and leaves
    // both, while 0:3 stays because it belongs to another slot.
    const Case cases[] = {
        {"an empty table grows", {}, 3, true, {{"1:3"}}},
        {"a free entry in the middle is reused",
         {{{1, 0}}, {}, {{1, 1}}},
         3,
         true,
         {{"1:0"}, {"1:3"}, {"1:1"}}},
        {"full table", {{{1, 0}}, {{1, 1}}, {{1, 2}}}, 3, false, {{"1:0"}, {"1:1"}, {"1:2"}}},
        {"untie from every entry", {{{1, 3}}, {{0, 3}, {1, 3}}}, 3, true, {{}, {"0:3"}}},
        {"clear keeps other slots", {{{1, 0}}, {{0, 2}, {1, 1}}, {{0, 4}}}, -1, true, {{}, {"0:2"}, {"0:4"}}},
        {"clear of an empty table", {}, -1, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Overwrites what the previous case left, so the cases do not depend on each other.
        StoreTable(c.table);
        EXPECT_EQ(m_Action->LearnPluginParam(c.index), c.result);
        EXPECT_EQ(Ties(), c.ties);
    }
}

TEST_F(CSlotMappingTest, ClearingResetsOnlyTheNamesOfControlsThisSlotAloneHeld)
{
    // Control 0 is held by slot 1 alone, control 1 by slots 0 and 1 together.
    StoreTable({{{1, 0}}, {{0, 2}, {1, 1}}});
    // The names are written after the table, so that these are the texts the clearing finds.
    m_Names[0]->SetValue("Param 0");
    m_Names[1]->SetValue("Shared");
    ASSERT_TRUE(m_Action->LearnPluginParam(-1));
    EXPECT_EQ(std::string(m_Names[0]->GetValue()), "Macro 0");
    EXPECT_EQ(std::string(m_Names[1]->GetValue()), "Shared");
    EXPECT_DOUBLE_EQ(m_Enabled[1]->GetValue(), 1.0) << "the other slot still drives control 1";
}

TEST_F(CSlotMappingTest, MapAllTiesAsManyParametersAsThereAreControlsAndReportsTheRest)
{
    // SetUp has already built a fixture, which has to be taken down before another is built.
    Clear();
    Build(10, 4);
    TestSupport::CRecordingMessageBoxes boxes;
    m_Action->OnMapAllParams();
    // Parameters go to controls in ascending order until the controls run out; the ties made so
    // far stay.
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"1:0"}, {"1:1"}, {"1:2"}, {"1:3"}}));
    EXPECT_EQ(Message(), "Not enough controls for all parameters.");
    EXPECT_TRUE(boxes.boxes.empty()) << "the message string tells it";

    // The id is changed between Disconnect and Connect, so that the action connects with the new
    // configuration.
    m_Action->Disconnect();
    m_Action->GetConfig().messageStringID = "";
    m_Action->Connect(*m_Model);
    m_Action->OnMapAllParams();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].style, "warning");
    EXPECT_EQ(boxes.boxes[0].title, "Not Enough Controls for All Parameters");
    EXPECT_EQ(boxes.boxes[0].text, "All parameters could not be mapped: not enough controls available.");
}

TEST_F(CSlotMappingTest, ALearnerTiesOnceForAWholeGesture)
{
    m_Action->OnToggleLearnMode();
    ASSERT_TRUE(m_Action->IsLearnMode());
    // Created after learn mode is on, so it counts only what the learner writes.
    Corvel::Test::CEventCounter writes(m_Mapping->GetValueChangedEvent());
    // The gesture comes from another thread, as it may from a plug-in, and is complete before
    // anything is drained.
    std::thread host(
        [this]
        {
            Hosted(6).BeginCapture();
            Hosted(6).SetValue(0.5);
            Hosted(6).EndCapture();
        });
    host.join();
    ASSERT_TRUE(DrainUntil([this] { return !Ties().empty(); }));
    // The first wait ends as soon as a tie appears. This one runs the remaining events of the
    // gesture, so that a second tie would show up in the checks below.
    EXPECT_TRUE(DrainUntil([this] { return m_Model->invoker.GetPendingCount() == 0; }));
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"1:6"}}));
    EXPECT_EQ(writes.Count(), 1) << "later events of the gesture tie nothing";
    m_Action->OnToggleLearnMode();
}

TEST_F(CSlotMappingTest, ALearnerWithoutAFreeControlStaysArmedAndSaysSo)
{
    // All three controls are taken by this slot, so the learner finds none.
    StoreTable({{{1, 0}}, {{1, 1}}, {{1, 2}}});
    m_Action->OnToggleLearnMode();
    Hosted(6).SetValue(0.5);
    ASSERT_TRUE(DrainUntil([this] { return Message() == "Mapping failed: no control available."; }));
    // Parameter 0 is tied already, so this call unties it and frees control 0.
    ASSERT_TRUE(m_Action->LearnPluginParam(0));
    m_Message->SetValue("");
    // Differs from the earlier 0.5, so the parameter really changes again.
    Hosted(6).SetValue(0.7);
    ASSERT_TRUE(DrainUntil([this] { return Ties()[0] == std::vector<std::string>{"1:6"}; }))
        << "the armed learner takes the control freed meanwhile";
    m_Action->OnToggleLearnMode();
}

TEST_F(CSlotMappingTest, TheControlFollowsItsParameterWhileTheUserEditsItInThePlugin)
{
    ASSERT_TRUE(m_Action->LearnPluginParam(3));
    Hosted(3).BeginCapture();
    Hosted(3).SetValue(0.8);
    Hosted(3).EndCapture();
    // Waits for 0.8 of 0 to 10, which is 8.
    EXPECT_TRUE(DrainUntil([this] { return m_Controls[0]->GetValue() == 8.0; }));
}

TEST_F(CSlotMappingTest, ControlsFollowOnlyWhileTheSkinIsAlive)
{
    // A gesture on hosted parameter 3, drained; true when control 0 reached the value.
    // One that must arrive is drained for until it has; one that must not is given a
    // while to arrive wrongly.
    auto gesture = [this](double value, bool follows)
    {
        Hosted(3).BeginCapture();
        Hosted(3).SetValue(value);
        Hosted(3).EndCapture();
        if (follows)
            return DrainUntil([&] { return m_Controls[0]->GetValue() == value * 10.0; });
        // The outcome of this wait does not matter; it just empties the queue before the grace
        // period. The drain after the sleep catches calls that were posted late.
        DrainUntil([this] { return m_Model->invoker.GetPendingCount() == 0; });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_Model->invoker.Drain();
        return m_Controls[0]->GetValue() == value * 10.0;
    };
    // Turned off before the tie is made, so the tie exists without being active.
    m_Alive->SetValue(0.0);
    ASSERT_TRUE(m_Action->LearnPluginParam(3));
    EXPECT_DOUBLE_EQ(m_Enabled[0]->GetValue(), 0.0) << "nothing follows until the skin is alive";
    // The gestures use different values, 0.4, 0.6, 0.2 and 0.9, so a match can only come from the
    // gesture just made and not from an earlier one.
    EXPECT_FALSE(gesture(0.4, false));
    m_Alive->SetValue(1.0);
    EXPECT_DOUBLE_EQ(m_Enabled[0]->GetValue(), 1.0);
    EXPECT_TRUE(gesture(0.6, true));
    m_Alive->SetValue(0.0);
    EXPECT_FALSE(gesture(0.2, false)) << "an inactive control stays where it is";
    m_Alive->SetValue(1.0);
    EXPECT_TRUE(gesture(0.9, true));
}

TEST_F(CSlotMappingTest, TiedIndexesCopyInTableOrderAndPasteOntoFreeControls)
{
    // The copy holds only this slot's parameter numbers in table order, 7 then 4. Slot 0's tie in
    // the middle is passed over.
    StoreTable({{{1, 7}}, {{0, 2}}, {{1, 4}}});
    CPluginParamsMap copied;
    m_Action->CollectParamsMap(copied);
    EXPECT_EQ(std::vector<std::int32_t>(copied.GetItems().begin(), copied.GetItems().end()),
              (std::vector<std::int32_t>{7, 4}));

    // One stored entry and three controls leave two free, so the table grows to three entries and
    // 7 and 4 take them in the copied order.
    StoreTable({{{0, 2}}});
    EXPECT_TRUE(m_Action->AssignParamsMap(copied));
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"0:2"}, {"1:7"}, {"1:4"}}));
    copied.GetItems() = {1, 2, 3};
    StoreTable({{{0, 2}}, {{0, 3}}});
    // A failed paste is not rolled back: parameter 1 gets the last free control, 2 and 3 get none,
    // and the result is false.
    EXPECT_FALSE(m_Action->AssignParamsMap(copied)) << "only one control was free";
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"0:2"}, {"0:3"}, {"1:1"}}));
}

TEST_F(CSlotMappingTest, TheParamsMapListsEachParameterWithItsControl)
{
    Clear();
    Build(4, 3);
    m_Action->Disconnect();
    // The second id names no parameter of the model, so that control has no name to show and the
    // menu falls back to its number, "Assign # 1".
    m_Action->GetConfig().mappingParametersIDs = {"macro0", "missing", "macro2"};
    m_Action->Connect(*m_Model);
    // Parameter 3 is tied by slot 0 only, so this slot's menu must list it without a mark.
    StoreTable({{{1, 2}}, {{1, 0}}, {{0, 3}}});
    EXPECT_EQ(ParamsMapLines(*m_Action), (std::vector<std::string>{
                                             "Params Map [x]",
                                             "Map All Params",
                                             "Learn Mode (Off)",
                                             "Reset All Assignments",
                                             "---",
                                             "Param 0 (Assign # 1) [x]",
                                             "Param 1",
                                             "Param 2 (Macro 0) [x]",
                                             "Param 3",
                                         }));
    m_Action->OnToggleLearnMode();
    // Leaves slot 1 without a tie, which must remove the check mark from the entry itself.
    StoreTable({{{0, 3}}});
    const std::vector<std::string> lines = ParamsMapLines(*m_Action);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Params Map") << "nothing of this slot is tied";
    EXPECT_EQ(lines[2], "Learn Mode (On) [x]");
    m_Action->OnToggleLearnMode();
}

TEST_F(CSlotMappingTest, LongParameterListsComeInChunksOfTwentyUpToEightThousand)
{
    struct Case
    {
        int parameters;
        std::size_t chunks; // sub-menus titled after their first parameter
        std::size_t listed;
        bool more;
    };
    // Up to 20 parameters are listed directly. With 25 there are two chunks, 0 to 19 and 20 to 24.
    // With 8001 the list stops at 400 chunks of 20, which is 8000, and a closing line points to
    // learn mode.
    const Case cases[] = {{20, 0, 20, false}, {25, 2, 25, false}, {8001, 400, 8000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.parameters);
        Clear();
        Build(c.parameters, 3);
        // Parameter 21 falls into the second chunk, the one titled after parameter 20.
        StoreTable({{{1, 21}}});
        const std::vector<std::string> lines = ParamsMapLines(*m_Action);
        std::size_t chunks = 0;
        std::size_t listed = 0;
        for (const std::string& line : lines)
        {
            // Chunk titles are tested first because they would also pass as parameters. "Params
            // Map" has no " ..." and no space after "Param", so neither branch counts it.
            if (line.rfind("Param", 0) == 0 && line.find(" ...") != std::string::npos)
                ++chunks;
            else if (line.rfind("Param ", 0) == 0 || line.rfind("  Param ", 0) == 0)
                ++listed;
        }
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(lines.back() == "More Params Available... Use learn!", c.more);
        // Only the longer lists have chunks and a parameter 21 to look for.
        if (c.chunks != 0)
        {
            EXPECT_NE(std::find(lines.begin(), lines.end(), "Param 20 ... [x]"), lines.end())
                << "the chunk that holds the tied parameter is checked";
            EXPECT_NE(std::find(lines.begin(), lines.end(), "  Param 21 (Macro 0) [x]"), lines.end());
            EXPECT_NE(std::find(lines.begin(), lines.end(), "Param 0 ..."), lines.end());
        }
    }
}

TEST_F(CSlotMappingTest, ParametersThePluginDoesNotLetHostsDriveAreNeitherListedMappedNorLearned)
{
    Clear();
    Build(4, 3);
    // 1 reports a value hosts may not write, 2 is not for hosts to automate.
    Hosted(1).GetInfo().AttachMetadata(&GetNotAutomatableParameterMetadata(true), false);
    Hosted(2).GetInfo().AttachMetadata(&GetNotAutomatableParameterMetadata(false), false);
    EXPECT_EQ(ParamsMapLines(*m_Action), (std::vector<std::string>{
                                             "Params Map",
                                             "Map All Params",
                                             "Learn Mode (Off)",
                                             "Reset All Assignments",
                                             "---",
                                             "Param 0",
                                             "Param 3",
                                         }));
    // Refused although all three controls are free, so the refusal is due to the parameter.
    EXPECT_FALSE(m_Action->LearnPluginParam(1));
    EXPECT_FALSE(m_Action->LearnPluginParam(2));
    EXPECT_TRUE(Ties().empty());

    // A stored tie to one of them is kept, shown, and undone by choosing it.
    StoreTable({{{1, 1}}});
    // Menu and table are both checked before the untying, since building the menu must not drop
    // the stored tie.
    const std::vector<std::string> lines = ParamsMapLines(*m_Action);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Param 1 (Macro 0) (Unavailable) [x]"), lines.end())
        << testing::PrintToString(lines);
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"1:1"}}));
    EXPECT_TRUE(m_Action->LearnPluginParam(1));
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{}}));

    m_Action->OnMapAllParams();
    // Skipped parameters use up no control: 0 takes control 0 and 3 takes control 1.
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"1:0"}, {"1:3"}}));

    // Learn: the plug-in moving 1 and 2 ties nothing; moving 0 after them ties it.
    StoreTable({});
    m_Action->OnToggleLearnMode();
    // The two excluded parameters move first. Had the learner accepted either, the first tie would
    // be 1:1 or 1:2 instead of 1:0.
    Hosted(1).SetValue(0.5);
    Hosted(2).SetValue(0.5);
    Hosted(0).SetValue(0.5);
    ASSERT_TRUE(DrainUntil([this] { return !Ties().empty(); }));
    EXPECT_EQ(Ties(), (std::vector<std::vector<std::string>>{{"1:0"}}));
    m_Action->OnToggleLearnMode();
}

TEST_F(CSlotMappingTest, APluginWithNoParameterForHostsOffersADisabledParamsMap)
{
    Clear();
    Build(2, 3);
    // Gives one parameter each kind of metadata, so that both kinds are shown to leave nothing to
    // offer.
    for (int i = 0; i < 2; ++i)
        Hosted(i).GetInfo().AttachMetadata(&GetNotAutomatableParameterMetadata(i == 0), false);
    const std::vector<std::string> lines = ParamsMapLines(*m_Action);
    ASSERT_FALSE(lines.empty());
    // The entry stays in the menu, disabled, rather than disappearing.
    EXPECT_EQ(lines[0], "Params Map (off)");
}

TEST_F(CSlotMappingTest, APluginWithoutParametersOffersADisabledParamsMap)
{
    Clear();
    // The plug-in is present but reports no parameters, which must look the same in the menu as
    // having none for hosts.
    Build(0, 3);
    const std::vector<std::string> lines = ParamsMapLines(*m_Action);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Params Map (off)");
}

} // namespace
} // namespace Corvel::Audio::PluginHost
