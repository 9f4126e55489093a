/*
 * Checks the two text actions on a slot whose plug-in has three parameters: one action writes a
 * parameter's value as text, the other reads text back into a position. Each test builds an
 * STextModel, lets it make and connect an action, then changes the index, position, string or slot
 * and looks at what the action did to the rest. With "sync" the actions follow changes by
 * themselves; without it they wait for Execute. Expected texts are mostly made by Rendering from
 * the plug-in's own descriptor, so the number format is not fixed here.
 */
#include "Audio/PluginHost/Actions/CPluginParameterStringToValueAction.h"
#include "Audio/PluginHost/Actions/CPluginParameterValueToStringAction.h"

#include "DataModel/IParamValueToText.h"
#include "Tests/Audio/PluginHost/Actions/PluginHostActionsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::Audio::PluginHost;
using namespace Corvel::Audio::PluginHost::TestSupport;

namespace {

const std::vector<SParamSpec> kSpecs = {
    {"Gain", "dB", -24.0, 24.0, false},
    {"Mix", "", 0.0, 100.0, false},
    {"Tone", "", 0.0, 1.0, false},
};

// Where a value lies on a linear range.
double ParamPositionFor(double minimum, double maximum, double value)
{
    // The ends must differ, or this divides by zero. For 10 on -24..24 it gives 34 / 48, about
    // 0.708.
    return (value - minimum) / (maximum - minimum);
}

// The plug-in's own rendering of its parameter at a position, built from its descriptor.
std::string Rendering(const PluginParameter& parameter, double position)
{
    const DataModel::Objects::IConstParamInfo& info = parameter.GetInfo();
    char* text = nullptr;
    // The converter hands its buffer back through the pointer and the caller frees it with
    // delete[]. Starting from null lets a converter that writes nothing count as an empty text.
    info.GetValueToText()->ValueToText(text, info.GetPositionMapper()->PositionToValue(position));
    std::string result = text != nullptr ? text : "";
    delete[] text;
    const std::string unit = info.GetUnit();
    return unit.empty() ? result : result + " " + unit;
}

// A slot holding the three-parameter plug-in, an index, a position on 0..10 and a string.
struct STextModel : SActionsModel
{
    // The index range reaches past both ends of the three parameters, so tests can ask for one
    // that does not exist. Position 5 on 0..10 is the plug-in position 0.5, and "stale" marks a
    // string that no action has written yet.
    STextModel()
    {
        slot = AddProperty("slot");
        index = AddParam("index", -10.0, 10.0, 0.0);
        position = AddParam("position", 0.0, 10.0, 5.0);
        text = AddString("text", "stale");
        plugin = new CNamedParamsPlugin(kSpecs);
        Load(*slot, plugin);
    }
    // Both factories take the same attributes, so one helper serves both actions. The tests
    // declare the action after the model and the factory, so it is destroyed before them.
    std::unique_ptr<AppEngine::ICustomAction> MakeText(AppEngine::ICustomActionFactory& factory, bool sync)
    {
        return Make(factory, {{"plugin_property_id", "slot"},
                              {"param_index_param_id", "index"},
                              {"param_position_param_id", "position"},
                              {"param_value_string_id", "text"},
                              {"sync", sync ? "true" : "false"}});
    }
    std::string Text() const { return text->GetValue(); }

    DataModel::Objects::ICaptureCustomProperty* slot;
    ICaptureParam* index;
    ICaptureParam* position;
    ICaptureString* text;
    // Loading something else into the slot makes this pointer out of date; a test that swaps
    // plug-ins has to set it again.
    CNamedParamsPlugin* plugin; // owned by the slot
};

} // namespace

TEST(CPluginParameterValueToStringAction, TheIndexRoundsHalvesAwayFromZero)
{
    struct Case
    {
        double index;
        int parameter; // -1: the string empties
    };
    // 1.5 becomes 2, which is Tone, while 2.5 becomes 3, one past the last parameter, and empties
    // the string; rounding halves to even would give 2 there. On the other side -0.4 still becomes
    // 0, but -0.6 becomes -1.
    const std::vector<Case> cases = {{1.5, 2}, {-0.4, 0}, {-0.6, -1}, {0.49, 0}, {2.5, -1}, {1.2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // A new model for each case starts the text at "stale" again, so an empty string proves
        // that the action wrote it.
        STextModel m;
        CPluginParameterValueToStringActionFactory factory;
        auto action = m.MakeText(factory, false);
        ASSERT_TRUE(m.connected) << ::testing::PrintToString(m.log.messages);
        m.index->SetValue(c.index);
        action->Execute();
        const std::string expected = c.parameter < 0 ? "" : Rendering(m.plugin->processor.At(c.parameter), 0.5);
        EXPECT_EQ(m.Text(), expected);
    }
}

TEST(CPluginParameterValueToStringAction, AUnitFollowsOneSpaceAndNoUnitAddsNothing)
{
    STextModel m;
    CPluginParameterValueToStringActionFactory factory;
    auto action = m.MakeText(factory, false);
    for (const int parameter : {0, 2}) {
        m.index->SetValue(parameter);
        action->Execute();
        const DataModel::Objects::IConstParamInfo& info = m.plugin->processor.At(parameter).GetInfo();
        char* bare = nullptr;
        info.GetValueToText()->ValueToText(bare, info.GetPositionMapper()->PositionToValue(0.5));
        // The unit is spelled out here instead of calling Rendering, so the single space is
        // checked against a fixed text.
        const std::string expected = parameter == 0 ? std::string(bare) + " dB" : std::string(bare);
        delete[] bare;
        EXPECT_EQ(m.Text(), expected);
    }
}

TEST(CPluginParameterValueToStringAction, AnEmptySlotLeavesTheStringAlone)
{
    STextModel m;
    // An empty slot value takes the place of the loaded one, so m.plugin is not used from here on.
    SActionsModel::Load(*m.slot, nullptr);
    CPluginParameterValueToStringActionFactory factory;
    auto action = m.MakeText(factory, true);
    action->Execute();
    EXPECT_EQ(m.Text(), "stale");
}

TEST(CPluginParameterValueToStringAction, WithSyncEveryFollowedChangeRewritesTheText)
{
    // One thing to change, with the parameter and the plug-in position the text must show
    // afterwards.
    struct Change
    {
        const char* what;
        std::function<void(STextModel&)> apply;
        int parameter;
        double position;
    };
    const std::vector<Change> changes = {
        {"index", [](STextModel& m) { m.index->SetValue(1.0); }, 1, 0.5},
        {"position", [](STextModel& m) { m.position->SetValue(2.0); }, 0, 0.2},
        {"plug-in", [](STextModel& m) {
             // The index stays at 0, so after the swap it means Drive. m.plugin is set as well
             // because the expected text is read from it.
             m.plugin = new CNamedParamsPlugin({{"Drive", "%", 0.0, 10.0, false}});
             SActionsModel::Load(*m.slot, m.plugin);
         }, 0, 0.5},
    };
    for (const bool sync : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + (sync ? " with sync" : " without sync"));
            STextModel m;
            CPluginParameterValueToStringActionFactory factory;
            auto action = m.MakeText(factory, sync);
            // With sync the text is already written when the action connects, before anything has
            // changed.
            EXPECT_EQ(m.Text(), sync ? Rendering(m.plugin->processor.At(0), 0.5) : "stale");
            // Putting "stale" back makes the next rewrite visible, even where the new text equals
            // the first one.
            m.text->SetValue("stale");
            change.apply(m);
            EXPECT_EQ(m.Text(), sync ? Rendering(m.plugin->processor.At(change.parameter), change.position) : "stale");
        }
    }
}

TEST(CPluginParameterStringToValueAction, AReadableTextMovesThePosition)
{
    STextModel m;
    CPluginParameterStringToValueActionFactory factory;
    auto action = m.MakeText(factory, false);
    ASSERT_TRUE(m.connected) << ::testing::PrintToString(m.log.messages);
    m.index->SetValue(1.0);
    m.text->SetValue("25");
    action->Execute();
    // 25 of Mix's 0..100 is position 0.25, which is 2.5 on the position's 0..10.
    EXPECT_DOUBLE_EQ(m.position->GetValue(), 2.5);
    EXPECT_EQ(m.Text(), "25") << "without sync the user's text stays";
}

TEST(CPluginParameterStringToValueAction, AnUnreadableTextKeepsThePositionAndSyncRewritesIt)
{
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        STextModel m;
        CPluginParameterStringToValueActionFactory factory;
        auto action = m.MakeText(factory, sync);
        m.index->SetValue(1.0);
        // 4 on 0..10 is position 0.4, so with sync the unreadable word gives way to the text for
        // 40 on Mix's 0..100.
        m.position->SetValue(4.0);
        m.text->SetValue("loud");
        action->Execute();
        EXPECT_DOUBLE_EQ(m.position->GetValue(), 4.0);
        EXPECT_EQ(m.Text(), sync ? Rendering(m.plugin->processor.At(1), 0.4) : "loud");
    }
}

TEST(CPluginParameterStringToValueAction, AnIndexOutOfRangeOrAnEmptySlotChangesNothing)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        STextModel m;
        if (empty)
            SActionsModel::Load(*m.slot, nullptr);
        CPluginParameterStringToValueActionFactory factory;
        auto action = m.MakeText(factory, true);
        // Index 3 is one past the last parameter. The empty slot is tried with index 0, which
        // would be valid with a plug-in, so only the missing plug-in can stop the action.
        m.index->SetValue(empty ? 0.0 : 3.0);
        m.text->SetValue("50");
        action->Execute();
        // 5 is the start position. Sync is on, so an unwanted rewrite of the string would show up
        // in the next check too.
        EXPECT_DOUBLE_EQ(m.position->GetValue(), 5.0);
        EXPECT_EQ(m.Text(), "50");
    }
}

TEST(CPluginParameterStringToValueAction, WithSyncTypingIsOneGestureOnThePosition)
{
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        STextModel m;
        CPluginParameterStringToValueActionFactory factory;
        auto action = m.MakeText(factory, sync);
        // Capturing the string must capture the position as well, so that a host sees the typing
        // as one edit with a start and an end.
        m.text->BeginCapture();
        EXPECT_EQ(m.position->IsCaptured(), sync);
        // The index is still 0, so "10" is read on Gain: 34 / 48 is about 0.708, or about 7.08 on
        // the position's 0..10.
        m.text->SetValue("10");
        m.text->EndCapture();
        EXPECT_FALSE(m.position->IsCaptured());
        // Typing runs the action through the string's change only with sync.
        EXPECT_DOUBLE_EQ(m.position->GetValue(), sync ? ParamPositionFor(-24.0, 24.0, 10.0) * 10.0 : 5.0);
    }
}
