/*
 * Checks how plug-in values, AAX parameters and the automation host stay in step through the
 * adapter between them. Values run both ways: an edit on the adapter goes to the host as a
 * request, or straight into the parameter when no host is connected, while a host value arrives
 * through the parameter and ends in the adapter. Most tests share a fixture that binds one adapter
 * to one parameter and logs the host calls as text, so the order of calls can be compared exactly.
 * Event counters beside it show that a change is announced once and a repeat not at all. The
 * remaining tests cover unique identifiers, text conversion and the lifetime of the binding.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginParamAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Containers/TCollection.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParameter.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamsAdapter.h"
#include "DataModel/CParamInfo.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"
#include "Tests/Support/CEventCounter.h"

using namespace CorvelExt::AAXPlugin;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::kParamReal;

namespace
{

using CDescriptions = Corvel::CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

// Returns a raw new object; the tests pass it straight to a collection's Add and never delete it
// themselves.
CParamInfo* MakeReal(const char* name, double minimum = 0.0, double maximum = 100.0, double value = 50.0)
{
    return new CParamInfo(kParamReal, name, "", nullptr, nullptr, minimum, maximum, value);
}

// One adapter over a real parameter from 0 to 100 with its AAX parameter, optionally
// connected to a recording host.
struct CBoundParameter
{
    explicit CBoundParameter(bool connected, double defaultValue = 50.0)
        : description(kParamReal, "Gain", "", nullptr, nullptr, 0.0, 100.0, defaultValue),
          adapter(description)
    {
        // The identifier is set before the parameter is built from the adapter, and it is the name
        // that shows up in the host log, as in "touch Gain".
        adapter.SetIdentifier("Gain");
        parameter = std::make_unique<CAAXPluginParameter>(adapter, description, "");
        if (connected)
        {
            parameter->SetAutomationDelegate(&host);
            // Drops whatever connecting may have logged, so a test compares only the calls its own
            // actions cause.
            host.calls.clear();
        }
    }

    // Declaration order matters here: the adapter is constructed from the description, and members
    // are destroyed in reverse, so the parameter goes first, while the adapter and host it refers
    // to still exist.
    CParamInfo description;
    CAAXPluginParamAdapter adapter;
    AAXTest::CRecordingAutomation host;
    std::unique_ptr<CAAXPluginParameter> parameter;
};

} // namespace

// ---- identifiers ----------------------------------------------------------------------

TEST(CAAXPluginParamAdapter, IdentifiersAreCutToTheHostsLengthAndStayUnique)
{
    struct Case
    {
        std::vector<std::string> taken;
        std::string name;
        std::string expected;
    };
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // Lengths are in bytes. In the clash case 41 characters are cut to 31, which is taken, so the
    // name shrinks to 29 plus the two of "~2", again 31. In the last case 30 letters and a
    // two-byte character make 32 bytes before the "b"; a plain cut at 31 would leave half a
    // character, so 30 remain. The "b" is a separate literal because it would otherwise be read as
    // another hex digit of the escape.
    const Case cases[] = {
        {{}, "Gain", "Gain"},
        {{}, "", ""},
        {{}, forty, forty.substr(0, 31)},
        {{"Gain"}, "Gain", "Gain~2"},
        {{"Gain", "Gain~2"}, "Gain", "Gain~3"},
        // After the cut two names would meet: the second makes room for its suffix.
        {{forty.substr(0, 31)}, forty + "X", forty.substr(0, 29) + "~2"},
        // A two-byte character at the cut is dropped whole.
        {{},
         std::string(30, 'a') + "\xC3\xA9"
                                "b",
         std::string(30, 'a')},
    };
    for (const Case& c : cases)
    {
        const std::set<std::string> taken(c.taken.begin(), c.taken.end());
        // The callback answers whether a candidate is already in use. With "Gain" and "Gain~2"
        // taken, the first free candidate is "Gain~3".
        const Corvel::Core::CCharString result = CAAXPluginParamAdapter::MakeIdentifier(
            c.name.c_str(), [&](const char* text) { return taken.count(text) != 0; });
        EXPECT_EQ(std::string(result.GetString()), c.expected) << c.name;
        EXPECT_LE(result.GetLength(), CAAXPluginParamAdapter::kMaxIdentifierLength);
    }
}

TEST(CAAXPluginParamsAdapter, FillMakesOneAdapterPerDescriptionInOrder)
{
    // The two "Drive" entries clash as they stand, the two long names only once cut, since they
    // share their first 31 characters.
    CDescriptions descriptions;
    descriptions.Add(MakeReal("Bypass", 0.0, 1.0, 0.0));
    descriptions.Add(MakeReal("Drive", 0.0, 10.0, 3.0));
    descriptions.Add(MakeReal("Drive", 0.0, 10.0, 4.0));
    descriptions.Add(MakeReal("A very long parameter name beyond the host's limit"));
    descriptions.Add(MakeReal("A very long parameter name beyond the host's limit, again"));

    CAAXPluginParamsAdapter inputs;
    inputs.Fill(descriptions);
    CAAXPluginConstParamsAdapter outputs;
    outputs.Fill(descriptions);

    ASSERT_EQ(inputs.GetCount(), 5);
    ASSERT_EQ(outputs.GetCount(), 5);
    const char* const inputIDs[] = {"Bypass", "Drive", "Drive~2", "A very long parameter name beyo",
                                    "A very long parameter name be~2"};
    // The prefix counts towards the limit: "OUT:" takes 4 of the 31 characters and leaves 27 for
    // the name, or 25 when a "~2" must fit as well.
    const char* const outputIDs[] = {"OUT:Bypass", "OUT:Drive", "OUT:Drive~2",
                                     "OUT:A very long parameter name ", "OUT:A very long parameter nam~2"};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        EXPECT_STREQ(inputs.GetAdapter(i).GetIdentifier(), inputIDs[i]);
        EXPECT_STREQ(outputs.GetAdapter(i).GetIdentifier(), outputIDs[i]);
        EXPECT_TRUE(inputs.HasIdentifier(inputIDs[i]));
        EXPECT_FALSE(inputs.HasIdentifier(outputIDs[i]));
        // Each adapter is a copy of its description and starts at its default.
        EXPECT_STREQ(inputs.GetAdapter(i).GetInfo().GetName(), descriptions.GetAt(i).GetName());
        EXPECT_EQ(inputs.GetAdapter(i).GetValue(), descriptions.GetAt(i).GetDefaultValue());
        // Both accessors must lead to the same object; the cast gives the adapter's address the
        // interface type, so like is compared with like.
        EXPECT_EQ(&inputs.GetAt(i),
                  static_cast<Corvel::Audio::Plugin::IPluginGUIConnections::IParam*>(&inputs.GetAdapter(i)));
        // Filling creates adapters only; a parameter binds itself later, when it is constructed
        // with the adapter.
        EXPECT_EQ(outputs.GetAdapter(i).GetParameter(), nullptr);
    }
}

// ---- values from the plug-in ------------------------------------------------------------

TEST(CAAXPluginParamAdapter, AnEditWithTheHostConnectedPostsOneTouchRequestAndRelease)
{
    CBoundParameter bound(true);
    // Counting starts after the fixture is complete, so nothing from its setup is included.
    Corvel::Test::CEventCounter changes(bound.adapter.GetValueChangedEvent());

    bound.adapter.BeginCapture();
    bound.adapter.SetValue(75.0);
    bound.adapter.EndCapture();

    // The outer touch is the edit's, the inner pair the request's own.
    const std::vector<std::string> expected = {"touch Gain", "touch Gain", "request Gain 0.750",
                                               "release Gain", "release Gain"};
    // The host works with normalised values: 75 in the range 0 to 100 is logged as 0.750.
    EXPECT_EQ(bound.host.calls, expected);
    EXPECT_EQ(bound.adapter.GetValue(), 75.0);
    EXPECT_EQ(changes.Count(), 1);
    // The host has not applied the request yet.
    EXPECT_DOUBLE_EQ(bound.parameter->GetValue(), 50.0);
}

TEST(CAAXPluginParamAdapter, SettingTheSameValueOrWithoutParameterDoesNothing)
{
    CBoundParameter bound(true);
    bound.adapter.SetValue(50.0);
    EXPECT_TRUE(bound.host.calls.empty());

    // This adapter never gets a parameter, so all three ways of setting a value must leave the
    // default 0.5 and raise no event.
    CParamInfo description(kParamReal, "Loose", "", nullptr, nullptr, 0.0, 1.0, 0.5);
    CAAXPluginParamAdapter unbound(description);
    Corvel::Test::CEventCounter changes(unbound.GetValueChangedEvent());
    unbound.SetValue(0.25);
    unbound.UpdateFromPlugin(0.25);
    unbound.OnHostValue(0.25);
    EXPECT_EQ(unbound.GetValue(), 0.5);
    EXPECT_EQ(changes.Count(), 0);
}

TEST(CAAXPluginParamAdapter, WithoutAHostTheParameterTakesTheValueAtOnce)
{
    CBoundParameter bound(false);
    Corvel::Test::CEventCounter changes(bound.adapter.GetValueChangedEvent());
    bound.adapter.SetValue(20.0);
    EXPECT_DOUBLE_EQ(bound.parameter->GetValue(), 20.0);
    EXPECT_EQ(bound.adapter.GetValue(), 20.0);
    // Exactly one event: the value's way through the parameter must not be announced as a second
    // change.
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_FALSE(bound.parameter->GetNeedNotify());
}

TEST(CAAXPluginParamAdapter, AnOutputUpdateReachesTheParameterWithoutTheHost)
{
    CBoundParameter bound(true);
    Corvel::Test::CEventCounter changes(bound.adapter.GetValueChangedEvent());
    bound.adapter.UpdateFromPlugin(10.0);
    EXPECT_TRUE(bound.host.calls.empty());
    EXPECT_DOUBLE_EQ(bound.parameter->GetValue(), 10.0);
    EXPECT_EQ(changes.Count(), 1);
    // The host stays connected afterwards.
    EXPECT_EQ(bound.parameter->GetAutomationDelegate(), &bound.host);
    // Repeating the current value is no change, so the count stays at 1.
    bound.adapter.UpdateFromPlugin(10.0);
    EXPECT_EQ(changes.Count(), 1);
}

TEST(CAAXPluginParamAdapter, CapturesAreNotNested)
{
    CBoundParameter bound(true);
    Corvel::Test::CEventCounter begun(bound.adapter.GetCaptureBegunEvent());
    Corvel::Test::CEventCounter ended(bound.adapter.GetCaptureEndedEvent());
    // Ending without an open capture does nothing. The second begin below is ignored rather than
    // counted, so the first end already closes the capture and the last one has no effect: one
    // touch and one release in total.
    bound.adapter.EndCapture();
    bound.adapter.BeginCapture();
    bound.adapter.BeginCapture();
    EXPECT_TRUE(bound.adapter.IsCaptured());
    bound.adapter.EndCapture();
    bound.adapter.EndCapture();
    EXPECT_FALSE(bound.adapter.IsCaptured());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(bound.host.calls, (std::vector<std::string>{"touch Gain", "release Gain"}));
    EXPECT_EQ(begun.Count(), 1);
    EXPECT_EQ(ended.Count(), 1);
}

// ---- values from the host -----------------------------------------------------------------

TEST(CAAXPluginParamAdapter, TheHostsEchoOfAPostedValueKeepsThePluginsExactValue)
{
    struct Case
    {
        double pluginValue; // set by the plug-in
        double hostNormalized;
        double expected;
    };
    const Case cases[] = {
        // Normalised 0.30000000001: the echo 0.3 is the same at the host's resolution.
        {30.000000001, 0.3, 30.000000001},
        // A real change from the host.
        {30.0, 0.6, 60.0},
        // The host clamps: beyond 1 is the same as 1 for the host and for the plug-in.
        {100.0, 1.5, 100.0},
    };
    for (const Case& c : cases)
    {
        // Without a host the plug-in's value lands in the parameter at once, and the direct call
        // to UpdateNormalizedValue below plays the host's part.
        CBoundParameter bound(false);
        bound.adapter.SetValue(c.pluginValue);
        // Created after SetValue, so only the reaction to the host's value is counted.
        Corvel::Test::CEventCounter changes(bound.adapter.GetValueChangedEvent());
        bound.parameter->UpdateNormalizedValue(c.hostNormalized);
        EXPECT_DOUBLE_EQ(bound.adapter.GetValue(), c.expected) << c.hostNormalized;
        // An event is due only if the value really moves: 0.6 turns 30 into 60 and counts once,
        // while 1.5 clamps to 1, which is the 100 already held.
        EXPECT_EQ(changes.Count(), c.expected == c.pluginValue ? 0 : 1) << c.hostNormalized;
    }
}

TEST(CAAXPluginParamAdapter, TextGoesThroughTheDescription)
{
    CParamInfo description(kParamReal, "Level", "dB", nullptr, nullptr, -60.0, 12.0, 0.0);
    CAAXPluginParamAdapter adapter(description);
    adapter.SetIdentifier("Level");
    // A parameter is bound because an adapter without one does not take new values.
    CAAXPluginParameter parameter(adapter, description, "");
    // The text is a newly allocated array that the caller owns, hence the array form of
    // unique_ptr.
    std::unique_ptr<char[]> text(adapter.GetValueAsText());
    EXPECT_STREQ(text.get(), "0.00 dB");
    // The unit may be left out on input. Text that is not a number, as below, is refused and the
    // previous value stays.
    EXPECT_TRUE(adapter.SetValueFromText("-6"));
    EXPECT_DOUBLE_EQ(adapter.GetValue(), -6.0);
    EXPECT_FALSE(adapter.SetValueFromText("loud"));
    EXPECT_DOUBLE_EQ(adapter.GetValue(), -6.0);
}

TEST(CAAXPluginParamAdapter, ADestroyedParameterUnbindsItself)
{
    CParamInfo description(kParamReal, "Gain", "", nullptr, nullptr, 0.0, 1.0, 0.5);
    CAAXPluginParamAdapter adapter(description);
    auto first = std::make_unique<CAAXPluginParameter>(adapter, description, "");
    EXPECT_EQ(adapter.GetParameter(), first.get());
    // Constructing a second parameter on the same adapter takes over the binding while the first
    // is still alive. If the first one's destructor then cleared the binding unconditionally, the
    // adapter would lose its live parameter.
    auto second = std::make_unique<CAAXPluginParameter>(adapter, description, "");
    EXPECT_EQ(adapter.GetParameter(), second.get());
    // Only the bound parameter unbinds.
    first.reset();
    EXPECT_EQ(adapter.GetParameter(), second.get());
    second.reset();
    // The pointer must be cleared here, or the adapter would go on to use a destroyed parameter in
    // the SetValue that follows.
    EXPECT_EQ(adapter.GetParameter(), nullptr);
    adapter.SetValue(0.75); // no parameter left to reach
    EXPECT_EQ(adapter.GetValue(), 0.5);
}
