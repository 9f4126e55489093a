/*
 * Checks an action that learns which parameter of a hosted plug-in is touched and writes its index
 * to a model parameter. Execute toggles the mode; while it is on, the action keeps a list with one
 * entry per plug-in parameter, null where the parameter is left out. Touches come from another
 * thread and reach the model through work that the test's thread has to drain, so DrainUntil waits
 * for an expected change and Settle precedes checks that nothing changed. SLearnModel builds the
 * slot, the target parameters and the action under test.
 */
#include "Audio/PluginHost/Actions/CLearnPluginParameterAction.h"
#include "Audio/PluginHost/HostedParameterMetadata.h"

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

// A slot named as the plug-in core names its third input property, the two learned
// parameters and the status.
struct SLearnModel : SActionsModel
{
    explicit SLearnModel(const char* slotId = "dsp.input_property3", bool selfPlugin = false,
                         std::vector<SParamSpec> specs = UnitParams(8))
    {
        slot = AddProperty(slotId, selfPlugin);
        // Both index parameters start at -1, so -1 read back means that nothing has been learned,
        // and 0 stays a real index.
        pluginIndex = AddParam("plugin_index", -1.0, 100.0, -1.0);
        paramIndex = AddParam("param_index", -1.0, 10000.0, -1.0);
        status = AddParam("status", 0.0, 1.0, 0.0);
        plugin = new CNamedParamsPlugin(specs);
        Load(*slot, plugin);
        attributes = {{"plugin_property_id", slotId},
                      {"plugin_index_param_id", "plugin_index"},
                      {"param_index_param_id", "param_index"},
                      {"learning_status_param_id", "status"}};
    }
    // Entries in changes replace or extend the defaults; an empty value is passed on as empty and
    // does not drop the attribute. The returned pointer is borrowed from the action member, so a
    // second call on the same model destroys the action returned by the first.
    CLearnPluginParameterAction* MakeLearn(const Attributes& changes = {})
    {
        Attributes all = attributes;
        for (const auto& [name, value] : changes)
            all[name] = value;
        action = Make(factory, all);
        return dynamic_cast<CLearnPluginParameterAction*>(action.get());
    }
    // Moves a hosted parameter from a thread of its own, as a plug-in's editor does.
    static void TouchFromAnotherThread(DataModel::Objects::CCaptureParam& param, double value, bool gesture)
    {
        // The join ends the touch before the helper returns, which keeps the captured reference
        // valid. What the touch queued for the test's thread may still be waiting then.
        std::thread([&param, value, gesture] {
            if (gesture)
                param.BeginCapture();
            param.SetValue(value);
            if (gesture)
                param.EndCapture();
        }).join();
    }
    int Learned() const { return static_cast<int>(paramIndex->GetValue()); }
    // Counts the entries that are not null, so the result can be lower than the number of
    // parameters.
    static int LiveLearners(const CPluginParameterTouchAction& action)
    {
        int count = 0;
        for (const auto* learner : action.GetLearners())
            count += learner != nullptr ? 1 : 0;
        return count;
    }

    CLearnPluginParameterActionFactory factory;
    // Goes before the factory, as members are destroyed in reverse order, and before the model in
    // the base class, which outlives the members declared here.
    std::unique_ptr<AppEngine::ICustomAction> action;
    Attributes attributes;
    DataModel::Objects::ICaptureCustomProperty* slot;
    ICaptureParam* pluginIndex;
    ICaptureParam* paramIndex;
    ICaptureParam* status;
    CNamedParamsPlugin* plugin; // owned by the slot
};

} // namespace

TEST(CLearnPluginParameterAction, TheMappingIndexIsGivenOrTakenFromTheSlotIdentifier)
{
    struct Case
    {
        const char* slotId;
        const char* attribute; // null: absent
        int expected;
    };
    // A readable attribute wins over the identifier, with "true" read as 1. An unreadable one such
    // as "abc" falls back to the number that ends the identifier, here 3, and with neither the
    // index is -1.
    const std::vector<Case> cases = {
        {"dsp.input_property3", nullptr, 3}, {"slot", nullptr, -1},    {"slot", "5", 5},
        {"slot", "true", 1},                 {"dsp.input_property3", "abc", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slotId) + " / " + (c.attribute != nullptr ? c.attribute : "(none)"));
        SLearnModel m(c.slotId);
        Attributes changes;
        if (c.attribute != nullptr)
            changes["plugin_param_mapping_index"] = c.attribute;
        CLearnPluginParameterAction* action = m.MakeLearn(changes);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetMappingIndex(), c.expected);
        action->Execute();
        EXPECT_TRUE(action->IsModeOn());
        // Without a mapping index the mode shows but learning never starts.
        EXPECT_EQ(SLearnModel::LiveLearners(*action), c.expected == -1 ? 0 : 8);
    }
}

TEST(CLearnPluginParameterAction, EachRunTogglesLearningAndItsStatusInOneGesture)
{
    SLearnModel m;
    int gestures = 0;
    Corvel::Test::CLambdaCommand begun([&] { ++gestures; });
    // Counts the edits begun on the status parameter: one for switching on and one for switching
    // off, so 2 at the end.
    m.status->GetCaptureBegunEvent().Connect(begun);
    CLearnPluginParameterAction* action = m.MakeLearn();
    ASSERT_TRUE(m.connected) << ::testing::PrintToString(m.log.messages);
    action->Execute();
    EXPECT_TRUE(action->IsModeOn());
    EXPECT_EQ(m.status->GetValue(), 1.0);
    EXPECT_FALSE(m.status->IsCaptured());
    action->Execute();
    EXPECT_FALSE(action->IsModeOn());
    EXPECT_EQ(m.status->GetValue(), 0.0);
    EXPECT_EQ(SLearnModel::LiveLearners(*action), 0);
    EXPECT_EQ(gestures, 2);
    // begun is declared after m and is destroyed first, so it has to leave the event before the
    // scope ends.
    m.status->GetCaptureBegunEvent().DisconnectAll(&begun);
}

TEST(CLearnPluginParameterAction, TouchesOnAnotherThreadWriteTheParameterAndTheMappingIndex)
{
    SLearnModel m;
    CLearnPluginParameterAction* action = m.MakeLearn();
    action->Execute();
    // What counts is which parameter moved, not its new value: index 5 goes to param_index, and
    // the 3 from the slot identifier goes to plugin_index.
    SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(5), 0.25, false);
    EXPECT_TRUE(m.DrainUntil([&] { return m.Learned() == 5; }));
    EXPECT_EQ(m.pluginIndex->GetValue(), 3.0);
    EXPECT_GE(m.begins, 1);
    EXPECT_EQ(m.begins, m.ends) << "each touch is one edit";

    // The first touch was a bare SetValue; this one is wrapped in a capture, and both have to be
    // learned.
    SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(7), 0.75, true);
    EXPECT_TRUE(m.DrainUntil([&] { return m.Learned() == 7; }));
    EXPECT_EQ(m.pluginIndex->GetValue(), 3.0);

    action->Execute();
    SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(2), 0.5, false);
    m.Settle();
    EXPECT_EQ(m.Learned(), 7) << "learning is off";
}

TEST(CLearnPluginParameterAction, ANewPluginKeepsLearningGoingAndTheOldOneIsNoLongerHeard)
{
    for (const bool learning : {true, false}) {
        SCOPED_TRACE(learning);
        SLearnModel m;
        CLearnPluginParameterAction* action = m.MakeLearn();
        action->Execute();
        if (!learning)
            action->Execute();
        // Keep the old plug-in alive past its replacement, to touch it afterwards.
        CAudioPluginPropertyValue::PluginItem* old =
            static_cast<CAudioPluginPropertyValue*>(const_cast<DataModel::Objects::IDynamicPropertyValue&>(
                                                        m.slot->GetValue())
                                                        .GetInterface(CAudioPluginPropertyValue::kInterfaceID))
                ->GetPlugin();
        // Loading the new plug-in takes the old one out of the slot that owned it. This extra
        // reference keeps oldPlugin valid until the Release at the end of the pass.
        old->AddRef();
        CNamedParamsPlugin* oldPlugin = m.plugin;
        m.plugin = new CNamedParamsPlugin(UnitParams(3));
        SActionsModel::Load(*m.slot, m.plugin);
        EXPECT_EQ(action->IsModeOn(), learning);
        EXPECT_EQ(SLearnModel::LiveLearners(*action), learning ? 3 : 0);

        // Index 6 exists only in the old plug-in, as the new one has three parameters, so a 6 in
        // param_index would show that an old learner was still connected.
        SLearnModel::TouchFromAnotherThread(oldPlugin->processor.At(6), 0.5, false);
        m.Settle();
        EXPECT_EQ(m.Learned(), -1);
        SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(2), 0.5, false);
        if (learning)
            EXPECT_TRUE(m.DrainUntil([&] { return m.Learned() == 2; }));
        else
            EXPECT_EQ(m.Learned(), -1);
        old->Release();
        // Runs what is still queued while the model and the action exist; both are destroyed at
        // the end of this pass.
        m.invoker.Drain();
    }
}

TEST(CLearnPluginParameterAction, ASelfPluginSlotLeavesItsMacroParametersOut)
{
    std::vector<SParamSpec> specs = UnitParams(3);
    specs[0].isMacro = true;
    specs[2].isMacro = true;
    for (const bool self : {true, false}) {
        SCOPED_TRACE(self);
        SLearnModel m("dsp.input_property1", self, specs);
        CLearnPluginParameterAction* action = m.MakeLearn();
        action->Execute();
        std::vector<bool> present;
        for (const auto* learner : action->GetLearners())
            present.push_back(learner != nullptr);
        // A macro leaves a null entry and does not shorten the list, so a position stays equal to
        // the parameter's index. The self plug-in gives {false, true, false}; in any other slot
        // the same macros are learned.
        EXPECT_EQ(present, (std::vector<bool>{!self, true, !self}));
        SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(0), 0.5, false);
        if (self) {
            m.Settle();
            EXPECT_EQ(m.Learned(), -1);
        } else {
            EXPECT_TRUE(m.DrainUntil([&] { return m.Learned() == 0; }));
        }
    }
}

TEST(CLearnPluginParameterAction, ParametersThePluginDoesNotLetHostsDriveAreNotLearned)
{
    SLearnModel m;
    // Both variants of the metadata rule a parameter out. They are attached before the mode goes
    // on, when the list of learners is filled.
    m.plugin->processor.At(1).GetInfo().AttachMetadata(&GetNotAutomatableParameterMetadata(true), false);
    m.plugin->processor.At(2).GetInfo().AttachMetadata(&GetNotAutomatableParameterMetadata(false), false);
    CLearnPluginParameterAction* action = m.MakeLearn();
    action->Execute();
    std::vector<bool> present;
    for (const auto* learner : action->GetLearners())
        present.push_back(learner != nullptr);
    EXPECT_EQ(present, (std::vector<bool>{true, false, false, true, true, true, true, true}));
    SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(1), 0.5, true);
    SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(2), 0.5, true);
    m.Settle();
    EXPECT_EQ(m.Learned(), -1);
    // A parameter behind the excluded ones is reported under its own index, 3, and not by its
    // place among the learnable ones, which would be 1.
    SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(3), 0.5, true);
    EXPECT_TRUE(m.DrainUntil([&] { return m.Learned() == 3; })) << m.Learned();
}

TEST(CLearnPluginParameterAction, ConnectNeedsTheSlotTheParameterIndexAndTheCaptureActions)
{
    struct Case
    {
        const char* attribute;
        const char* value;
        bool connected;
        std::vector<std::string> messages;
    };
    // A wrong identifier for the plug-in index is reported but leaves the action connected, while
    // the slot and the parameter index are required. An empty status identifier is accepted
    // without a message.
    const std::vector<Case> cases = {
        {"plugin_index_param_id", "nowhere", true, {"0:nowhere: Unknown identifier (object does not exist)."}},
        {"param_index_param_id", "nowhere", false, {"0:nowhere: Unknown identifier (object does not exist)."}},
        {"plugin_property_id", "status", false, {"0:status: Unknown object identifier (wrong object type)."}},
        {"learning_status_param_id", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        SLearnModel m;
        CLearnPluginParameterAction* action = m.MakeLearn({{c.attribute, c.value}});
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(m.connected, c.connected);
        EXPECT_EQ(m.log.messages, c.messages);
    }
    SLearnModel bare;
    // The attributes are all valid here; taking gui.EndCapture out of the model is enough to make
    // the connection fail.
    bare.model.RemoveObject("gui.EndCapture");
    bare.MakeLearn();
    EXPECT_FALSE(bare.connected);
}

TEST(CLearnPluginParameterAction, DisconnectSwitchesLearningOffAndStopsListening)
{
    SLearnModel m;
    CLearnPluginParameterAction* action = m.MakeLearn();
    action->Execute();
    action->Disconnect();
    EXPECT_FALSE(action->IsModeOn());
    EXPECT_EQ(SLearnModel::LiveLearners(*action), 0);
    // The plug-in is still loaded in the slot, so a touch that is not learned shows that the
    // listeners are gone, not the plug-in.
    SLearnModel::TouchFromAnotherThread(m.plugin->processor.At(1), 0.5, false);
    m.Settle();
    EXPECT_EQ(m.Learned(), -1);
    action->Execute();
    EXPECT_FALSE(action->IsModeOn()) << "without a slot a run does nothing";
}
