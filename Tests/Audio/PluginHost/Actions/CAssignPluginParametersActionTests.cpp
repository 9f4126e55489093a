/*
 * Tests the action that ties a touched plug-in parameter to one row of a mapping table. The model
 * below puts a plug-in into a slot and a table into a second property, has the factory make the
 * action from attributes, and changes parameters from a second thread. The tests read the table
 * back as rows of ties and compare them, along with counts of value changes and of capture begins
 * and ends. MakeAssign and then Execute must come before a touch can alter the table; a second
 * Execute switches assigning off.
 */
#include "Audio/PluginHost/Actions/CAssignPluginParametersAction.h"

#include "Audio/PluginHost/Actions/CParamsMappingTable.h"
#include "Tests/Audio/PluginHost/Actions/PluginHostActionsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Corvel;
using namespace Corvel::Audio::PluginHost;
using namespace Corvel::Audio::PluginHost::TestSupport;

namespace {

using Attributes = std::map<std::string, std::string>;
using Ties = std::vector<PluginParamIndex>;

// The same text is expected whether the row is missing, not a number or out of range.
const char kRefusal[] =
    "0:cannot create action: mapped_parameter_index attribute should be a valid positive integer value";

// Slot 2 with an eight-parameter plug-in and a mapping table of two empty rows.
struct SAssignModel : SActionsModel
{
    SAssignModel()
    {
        slot = AddProperty("dsp.input_property2");
        map = AddProperty("map");
        CParamsMappingTable table;
        table.EnsureCount(2);
        map->SetValue(table);
        plugin = new CNamedParamsPlugin(UnitParams(8));
        Load(*slot, plugin);
        // Connected last, so that storing the initial table is not counted in changes.
        map->GetValueChangedEvent().Connect(m_Changed);
    }
    // m_Changed is destroyed with this object's members, so the event has to let go of it first.
    ~SAssignModel() { map->GetValueChangedEvent().DisconnectAll(&m_Changed); }

    // A null row leaves the attribute out. The model keeps ownership, and the result is null when
    // the factory refused, as dynamic_cast passes a null pointer through.
    CAssignPluginParametersAction* MakeAssign(const char* row)
    {
        Attributes attributes = {{"plugin_property_id", "dsp.input_property2"}, {"param_mapping_property_id", "map"}};
        if (row != nullptr)
            attributes["mapped_parameter_index"] = row;
        action = Make(factory, attributes);
        return dynamic_cast<CAssignPluginParametersAction*>(action.get());
    }
    // Each touch a learner reports is one edit of the editor's capture.
    void Touch(std::int32_t index, bool reported = true)
    {
        DataModel::Objects::CCaptureParam& param = plugin->processor.At(index);
        // Read before the thread starts, or an edit reported at once would be missed by the wait
        // below.
        const int before = begins;
        // The value flips between 0.25 and 0.75, so a repeated touch is still a real change.
        std::thread([&param] { param.SetValue(param.GetValue() > 0.5 ? 0.25 : 0.75); }).join();
        if (reported)
            EXPECT_TRUE(DrainUntil([&] { return begins > before; }));
        else
            Settle();
    }
    const CParamsMappingTable* Table() const
    {
        return static_cast<const CParamsMappingTable*>(
            const_cast<DataModel::Objects::IDynamicPropertyValue&>(map->GetValue())
                .GetInterface(CParamsMappingTable::kClassID));
    }
    // The property must hold a table, so a test that replaced the value checks Table() first.
    std::vector<Ties> Rows() const
    {
        std::vector<Ties> rows;
        for (std::int32_t k = 0; k < Table()->GetCount(); ++k) {
            Ties ties;
            for (std::int32_t i = 0; i < (*Table())[k].GetCount(); ++i)
                ties.push_back((*Table())[k][i]);
            rows.push_back(ties);
        }
        return rows;
    }

    CAssignPluginParametersActionFactory factory;
    std::unique_ptr<AppEngine::ICustomAction> action;
    DataModel::Objects::ICaptureCustomProperty* slot;
    DataModel::Objects::ICaptureCustomProperty* map;
    CNamedParamsPlugin* plugin; // owned by the slot
    int changes = 0;

private:
    Corvel::Test::CLambdaCommand m_Changed{[this] { ++changes; }};
};

} // namespace

TEST(CAssignPluginParametersAction, TheFactoryRefusesARowOutsideWhatATableHolds)
{
    struct Case
    {
        const char* row; // null: absent
        bool created;
    };
    // 0 and 4095 are the accepted ends; -1 and 4096 lie just outside them.
    const std::vector<Case> cases = {{nullptr, false}, {"-1", false}, {"abc", false}, {"4096", false},
                                     {"0", true},      {"4095", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row != nullptr ? c.row : "(none)");
        SAssignModel m;
        EXPECT_EQ(m.MakeAssign(c.row) != nullptr, c.created);
        EXPECT_EQ(m.log.messages, c.created ? std::vector<std::string>{} : std::vector<std::string>{kRefusal});
    }
}

TEST(CAssignPluginParametersAction, ATouchGrowsTheTableToItsRowAndAHeldPairIsNotAddedAgain)
{
    SAssignModel m;
    CAssignPluginParametersAction* action = m.MakeAssign("4");
    ASSERT_TRUE(m.connected) << ::testing::PrintToString(m.log.messages);
    action->Execute();
    m.Touch(6);
    // Two rows grow to five, as row 4 must exist. In the tie, 2 is the slot and 6 the touched
    // parameter.
    EXPECT_EQ(m.Rows(), (std::vector<Ties>{{}, {}, {}, {}, {{2, 6, 0.0, 1.0}}}));
    EXPECT_EQ(m.changes, 1);
    EXPECT_EQ(m.begins, 1);
    EXPECT_EQ(m.ends, 1);
    EXPECT_FALSE(m.map->IsCaptured());

    // Touch expects a reported edit here too, so an unchanged table cannot come from a lost touch.
    m.Touch(6);
    EXPECT_EQ(m.Rows(), (std::vector<Ties>{{}, {}, {}, {}, {{2, 6, 0.0, 1.0}}}));
    EXPECT_EQ(m.changes, 1) << "the held pair leaves the table as it was";
    m.Touch(1);
    EXPECT_EQ(m.Rows(), (std::vector<Ties>{{}, {}, {}, {}, {{2, 6, 0.0, 1.0}, {2, 1, 0.0, 1.0}}}));

    action->Execute();
    m.Touch(3, false);
    EXPECT_EQ(m.Rows().back().size(), 2u) << "assigning is off";
}

TEST(CAssignPluginParametersAction, AValueThatIsNoTableStartsAnEmptyOne)
{
    SAssignModel m;
    SActionsModel::Load(*m.map, nullptr);
    CAssignPluginParametersAction* action = m.MakeAssign("0");
    action->Execute();
    m.Touch(5);
    ASSERT_NE(m.Table(), nullptr);
    // One row instead of the model's two shows that nothing of the old table is left.
    EXPECT_EQ(m.Rows(), (std::vector<Ties>{{{2, 5, 0.0, 1.0}}}));
}

TEST(CAssignPluginParametersAction, AFullRowTakesNoMoreTies)
{
    SAssignModel m;
    CParamsMappingTable full;
    full.EnsureCount(1);
    // The ties name slot 9, so the touched pair of slot 2 and parameter 4 is new to the row and is
    // refused for lack of room, not as a duplicate.
    for (std::int32_t i = 0; i < PluginParamIndexes::kMaxTies; ++i)
        ASSERT_TRUE(full[0].AddTie(9, i));
    m.map->SetValue(full);
    // Storing the full table raised the change event, so the count starts again for the touch.
    m.changes = 0;
    CAssignPluginParametersAction* action = m.MakeAssign("0");
    action->Execute();
    m.Touch(4);
    EXPECT_EQ(m.changes, 0);
    EXPECT_EQ((*m.Table())[0].GetCount(), PluginParamIndexes::kMaxTies);
    EXPECT_FALSE(m.map->IsCaptured());
}
