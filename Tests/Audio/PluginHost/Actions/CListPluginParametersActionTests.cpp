/*
 * Checks an action that writes the parameter names of a slot's plug-in into a model string, joined
 * by semicolons. The list is written when the action executes or, with sync on, at connection and
 * again whenever the slot gets another plug-in, until Disconnect. The string starts as "stale"
 * where the tests need to tell an untouched list from one that was written empty.
 */
#include "Audio/PluginHost/Actions/CListPluginParametersAction.h"

#include "Tests/Audio/PluginHost/Actions/PluginHostActionsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvel::Audio::PluginHost;
using namespace Corvel::Audio::PluginHost::TestSupport;

namespace {

// Builds one spec per name, in the given order, which is the order the list is expected to keep.
std::vector<SParamSpec> Named(const std::vector<std::string>& names)
{
    std::vector<SParamSpec> specs;
    for (const std::string& name : names)
        specs.push_back({name, "", 0.0, 1.0, false});
    return specs;
}

} // namespace

TEST(CListPluginParametersAction, ListsTheNamesWithTheirSemicolonsTurnedToSpaces)
{
    struct Case
    {
        std::vector<std::string> names;
        bool loaded;
        std::string expected;
    };
    // The semicolon separates names, so one inside a name has to go or the list would split in the
    // wrong place. Each becomes a space of its own: "A;;B" gives two spaces. A plug-in without
    // parameters and a slot without a plug-in both give an empty string, which replaces "stale".
    const std::vector<Case> cases = {
        {{"Gain", "Mix;Dry", "Tone"}, true, "Gain;Mix Dry;Tone"},
        {{"A;;B"}, true, "A  B"},
        {{}, true, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SActionsModel m;
        auto* slot = m.AddProperty("slot");
        auto* list = m.AddString("list", "stale");
        if (c.loaded)
            SActionsModel::Load(*slot, new CNamedParamsPlugin(Named(c.names)));
        CListPluginParametersActionFactory factory;
        auto action = m.Make(factory, {{"plugin_property_id", "slot"}, {"params_list_string_id", "list"}});
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(m.connected);
        EXPECT_STREQ(list->GetValue(), "stale") << "without sync nothing runs at connection";
        action->Execute();
        EXPECT_EQ(std::string(list->GetValue()), c.expected);
    }
}

TEST(CListPluginParametersAction, WithSyncTheListFollowsTheSlot)
{
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        SActionsModel m;
        auto* slot = m.AddProperty("slot");
        auto* list = m.AddString("list", "stale");
        SActionsModel::Load(*slot, new CNamedParamsPlugin(Named({"Gain"})));
        CListPluginParametersActionFactory factory;
        auto action = m.Make(factory, {{"plugin_property_id", "slot"},
                                       {"params_list_string_id", "list"},
                                       {"sync", sync ? "1" : "0"}});
        // With sync the list is already filled here although Execute has not been called; the
        // plug-in was loaded before the action connected.
        EXPECT_EQ(std::string(list->GetValue()), sync ? "Gain" : "stale");
        SActionsModel::Load(*slot, new CNamedParamsPlugin(Named({"Drive", "Level"})));
        EXPECT_EQ(std::string(list->GetValue()), sync ? "Drive;Level" : "stale");
        action->Disconnect();
        SActionsModel::Load(*slot, new CNamedParamsPlugin(Named({"Late"})));
        EXPECT_NE(std::string(list->GetValue()), "Late") << "a disconnected action follows nothing";
    }
}

TEST(CListPluginParametersAction, ConnectReportsMissingAndMistypedObjects)
{
    SActionsModel m;
    m.AddProperty("slot");
    m.AddParam("number", 0.0, 1.0);
    CListPluginParametersActionFactory factory;
    auto action = m.Make(factory, {{"plugin_property_id", "absent"}, {"params_list_string_id", "number"}});
    ASSERT_NE(action, nullptr);
    EXPECT_FALSE(m.connected);
    // Both problems are reported in one attempt: the missing slot does not keep the string
    // identifier from being checked.
    EXPECT_EQ(m.log.messages, (std::vector<std::string>{"0:absent: Unknown identifier (object does not exist).",
                                                        "0:number: Unknown object identifier (wrong object type)."}));
    action->Execute(); // nothing to write to
}
