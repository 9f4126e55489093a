/*
 * Checks how a parameter description is turned into an AAX parameter with steps, names, value,
 * taper and display text. CPublished builds the chain used here, from description through adapter
 * to parameter, and a recording automation delegate shows which value changes reach the host. The
 * taper and display delegates are also driven on their own against tables of expected results. In
 * the tests that watch the host, the delegate is set first and its record cleared, so that only
 * the calls of the step under test are compared. The last tests rename and publish from two
 * threads and count allocations on the update path.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CorvelExt/AAXPlugin/CAAXCustomTaperDelegate.h"
#include "CorvelExt/AAXPlugin/CAAXPluginDisplayDelegate.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamAdapter.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamInfo.h"
#include "Graphics/AbbreviateText.h"
#include "Platform/AAX/AAX_CHostServices.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"
#include "Tests/Support/CountingAllocator.h"

using namespace CorvelExt::AAXPlugin;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::kParamBinary;
using Corvel::DataModel::Objects::kParamBoolean;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;
using Corvel::Graphics::AbbreviateText;

namespace
{

// A description, its adapter and the AAX parameter over both.
struct CPublished
{
    // The adapter and the parameter are built over the member copy, not over info, so a caller may
    // pass a temporary such as Real("Gain").
    CPublished(const CParamInfo& info, const char* prefix = "", const char* identifier = nullptr)
        : description(info), adapter(description)
    {
        // The identifier is set before the parameter is made, because the parameter is registered
        // under it in its constructor. Without an explicit identifier the description's name
        // serves.
        adapter.SetIdentifier(identifier != nullptr ? identifier : description.GetName());
        parameter = std::make_unique<CAAXPluginParameter>(adapter, description, prefix);
    }

    // Members are built in this order and destroyed in reverse: the parameter goes first, while
    // the adapter and the description it was given still exist.
    CParamInfo description;
    CAAXPluginParamAdapter adapter;
    std::unique_ptr<CAAXPluginParameter> parameter;
};

// With the default range of 0 to 100 a normalised value is simply a percentage: 0.25 stands for
// 25.
CParamInfo Real(const char* name, const char* unit = "", double minimum = 0.0, double maximum = 100.0,
                double value = 0.0)
{
    return CParamInfo(kParamReal, name, unit, nullptr, nullptr, minimum, maximum, value);
}

// Reports of the assertion handler while it lives.
struct CHostServicesScope
{
    // The host services are one global pointer. The destructor clears it while services still
    // exists, and it sets null instead of an earlier value, so scopes must not be nested.
    CHostServicesScope() { AAX_CHostServices::Set(&services); }
    ~CHostServicesScope() { AAX_CHostServices::Set(nullptr); }
    AAXTest::CRecordingHostServices services;
};

} // namespace

// ---- construction -------------------------------------------------------------------------

TEST(CAAXPluginParameter, StepsAndTypeFollowTheValueType)
{
    struct Case
    {
        std::int32_t type;
        double minimum;
        double maximum;
        std::uint32_t steps;
        AAX_EParameterType parameterType;
    };
    // An integer has one step for each whole value, both ends included: -12 to 12 gives 12 + 12 +
    // 1 = 25. The range 8 to 1 is reversed and still gives 8, so the count must come from the
    // distance between the ends and not from its sign.
    const Case cases[] = {
        {kParamReal, 0.0, 100.0, 1024, AAX_eParameterType_Continuous},
        {kParamInteger, 1.0, 8.0, 8, AAX_eParameterType_Discrete},
        {kParamInteger, -12.0, 12.0, 25, AAX_eParameterType_Discrete},
        {kParamInteger, 8.0, 1.0, 8, AAX_eParameterType_Discrete},
        {kParamBoolean, 0.0, 1.0, 2, AAX_eParameterType_Discrete},
        {kParamBinary, 0.0, 1.0, 2, AAX_eParameterType_Discrete},
        // Types above binary behave like reals.
        {7, 0.0, 1.0, 1024, AAX_eParameterType_Continuous},
    };
    for (const Case& c : cases)
    {
        CPublished published(CParamInfo(c.type, "P", "", nullptr, nullptr, c.minimum, c.maximum, c.minimum));
        EXPECT_EQ(published.parameter->GetNumberOfSteps(), c.steps) << c.type << " " << c.minimum;
        EXPECT_EQ(published.parameter->GetType(), c.parameterType) << c.type;
    }
}

TEST(CAAXPluginParameter, StartsAtTheDefaultBoundToItsAdapter)
{
    CPublished published(Real("Gain", "dB", -24.0, 24.0, 6.0));
    // Building the parameter is enough to bind it to its adapter; CPublished makes no separate
    // call for that.
    EXPECT_EQ(published.adapter.GetParameter(), published.parameter.get());
    EXPECT_STREQ(published.parameter->Identifier(), "Gain");
    EXPECT_DOUBLE_EQ(published.parameter->GetValue(), 6.0);
    EXPECT_DOUBLE_EQ(published.parameter->GetDefaultValue(), 6.0);
    EXPECT_TRUE(published.parameter->Automatable());
}

TEST(CAAXPluginParameter, AnIdentifierOf40CharactersIsRegisteredUnderItsFirst31)
{
    // The scope has to stand before the parameter is made, because the one report counted below
    // comes while the long identifier is registered.
    CHostServicesScope scope;
    // 26 capitals and 14 small letters make 40 characters, so the 31 that are kept end with "e".
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    CPublished published(Real("Long"), "", forty.c_str());
    EXPECT_EQ(std::string(published.parameter->Identifier()), forty.substr(0, 31));
    EXPECT_EQ(scope.services.reports.size(), 1u);
}

// ---- names --------------------------------------------------------------------------------

TEST(CAAXPluginParameter, AnOutputIsNamedWithItsPrefixAndShortNamesOfBothForms)
{
    CPublished published(Real("Compressor Gain Reduction"), "OUT:");
    const std::string full = "OUT:Compressor Gain Reduction";
    EXPECT_EQ(published.parameter->Name().StdString(), full);
    // The 16-character form is cut from the prefixed name, but the 8- and 4-character forms come
    // from the bare name. With the prefix, "OUT:" would use up half or all of their room. A length
    // of -1 asks for the full name.
    EXPECT_EQ(published.parameter->ShortenedName(16).StdString(), AbbreviateText(full.c_str(), 16));
    EXPECT_EQ(published.parameter->ShortenedName(8).StdString(),
              AbbreviateText("Compressor Gain Reduction", 8));
    EXPECT_EQ(published.parameter->ShortenedName(4).StdString(),
              AbbreviateText("Compressor Gain Reduction", 4));
    EXPECT_EQ(published.parameter->ShortenedName(-1).StdString(), full);
}

TEST(CAAXPluginParameter, ShortenedNamePicksTheLongestStoredNameThatFits)
{
    CPublished published(Real("Treble Frequency")); // 16 characters
    const std::string four = AbbreviateText("Treble Frequency", 4);
    const std::string eight = AbbreviateText("Treble Frequency", 8);
    struct Case
    {
        std::int32_t length;
        std::string expected;
    };
    // A length between two stored forms gets the shorter one: 15 yields the 8-character form and 5
    // the 4-character form. Below 4 nothing fits, and the shortest form is returned although it is
    // longer than asked, so a caller can't rely on the length as a hard limit.
    const Case cases[] = {
        {5, four},
        {2, four},
        {0, four},
        {8, eight},
        {15, eight},
        {16, "Treble Frequency"},
        {40, "Treble Frequency"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(published.parameter->ShortenedName(c.length).StdString(), c.expected) << c.length;

    CPublished fourteen(Real("Presence Level")); // 14 characters
    EXPECT_EQ(fourteen.parameter->ShortenedName(40).StdString(), "Presence Level");
}

TEST(CAAXPluginParameter, ARenameLeavesNoShortNameOfTheOldName)
{
    CPublished published(Real("Compressor Threshold"));
    // The new name is shorter than every abbreviated form. A short form left over from "Compressor
    // Threshold" would show up at length 8 or 16, where a longer stored name wins over "Gate".
    published.parameter->SetNames("Gate", "");
    EXPECT_EQ(published.parameter->Name().StdString(), "Gate");
    for (std::int32_t length : {1, 2, 3, 4, 8, 16})
    {
        const std::string shortName = published.parameter->ShortenedName(length).StdString();
        EXPECT_EQ(shortName, "Gate") << length;
    }
    // Going back to a long name has to build the short forms anew, the 8-character one without the
    // prefix and the 16-character one with it.
    published.parameter->SetNames("Compressor Knee Width", "OUT:");
    EXPECT_EQ(published.parameter->ShortenedName(8).StdString(), AbbreviateText("Compressor Knee Width", 8));
    EXPECT_EQ(published.parameter->ShortenedName(16).StdString(),
              AbbreviateText("OUT:Compressor Knee Width", 16));
}

// ---- values --------------------------------------------------------------------------------

TEST(CAAXPluginParameter, HostUpdatesAreReportedUnlessSilent)
{
    CPublished published(Real("Mix"));
    AAXTest::CRecordingAutomation host;
    published.parameter->SetAutomationDelegate(&host);
    host.calls.clear();

    // An update coming from the host is answered with a single "current" call, without the touch
    // and release that surround an edit by the plug-in. On 0 to 100 the 0.25 arrives at the
    // adapter as 25.
    published.parameter->UpdateNormalizedValue(0.25);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"current Mix 0.250"}));
    EXPECT_DOUBLE_EQ(published.adapter.GetValue(), 25.0);

    host.calls.clear();
    published.parameter->UpdateNormalizedValueSilently(0.5);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_DOUBLE_EQ(published.parameter->GetValue(), 50.0);
    // Silence must not cost the connection: the same delegate is still in place after the silent
    // update.
    EXPECT_EQ(published.parameter->GetAutomationDelegate(), &host);
}

TEST(CAAXPluginParameter, CurrentAndDefaultValueAreSetWithoutNotification)
{
    CPublished published(CParamInfo(kParamInteger, "Voices", "", nullptr, nullptr, 1.0, 8.0, 1.0));
    AAXTest::CRecordingAutomation host;
    published.parameter->SetAutomationDelegate(&host);
    host.calls.clear();
    // The flag is raised first so that finding it false afterwards proves that the call cleared
    // it.
    published.parameter->SetNeedNotify(true);

    // The current value keeps the 4.4 as given, while the default goes through rounding for an
    // integer parameter and becomes 4.
    published.parameter->SetCurrentAndDefaultValue(4.4);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_DOUBLE_EQ(published.parameter->GetValue(), 4.4);
    EXPECT_DOUBLE_EQ(published.parameter->GetDefaultValue(), 4.0);
    EXPECT_FALSE(published.parameter->GetNeedNotify());
}

// ---- taper --------------------------------------------------------------------------------

TEST(CAAXCustomTaperDelegate, ConstrainSnapsRoundsAndClamps)
{
    struct Case
    {
        std::int32_t type;
        double value;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Booleans and binaries snap to the nearer end of the range, here 0 or 10 and not 0 or 1: 6
    // lies above the middle and gives 10, while 4 gives 0. Integers round before the range is
    // applied. NaN needs a case of its own, because every ordering comparison with it is false and
    // a plain clamp would let it through; it has to end at the minimum.
    const Case cases[] = {
        {kParamBoolean, 6.0, 10.0}, {kParamBoolean, 4.0, 0.0}, {kParamBinary, 7.0, 10.0},
        {kParamInteger, 3.4, 3.0},  {kParamInteger, 3.5, 4.0}, {kParamInteger, 12.0, 10.0},
        {kParamReal, 3.25, 3.25},   {kParamReal, -1.0, 0.0},   {kParamReal, 11.0, 10.0},
        {kParamReal, nan, 0.0},
    };
    for (const Case& c : cases)
    {
        CParamInfo description(c.type, "P", "", nullptr, nullptr, 0.0, 10.0, 0.0);
        CAAXPluginParamAdapter adapter(description);
        CAAXCustomTaperDelegate taper(adapter, description);
        EXPECT_DOUBLE_EQ(taper.ConstrainRealValue(c.value), c.expected) << c.type << " " << c.value;
        EXPECT_EQ(taper.GetMinimumValue(), 0.0);
        EXPECT_EQ(taper.GetMaximumValue(), 10.0);
    }
}

TEST(CAAXCustomTaperDelegate, MapsThroughThePositionMapper)
{
    // Each pair is checked in both directions. The last one is the geometric mean of the ends,
    // about 632.5 Hz, which lies at half the travel on a logarithmic scale; a linear map would put
    // it near 0.03.
    struct Case
    {
        double real;
        double normalized;
    };
    // Logarithmic from 20 Hz to 20 kHz: each decade a third of the travel.
    const Case cases[] = {{20.0, 0.0},
                          {200.0, 1.0 / 3.0},
                          {2000.0, 2.0 / 3.0},
                          {20000.0, 1.0},
                          {std::sqrt(20.0 * 20000.0), 0.5}};
    CParamInfo description(kParamReal, "Frequency", "Hz", nullptr, nullptr, 20.0, 20000.0, 1000.0,
                           new Corvel::DataModel::Objects::CLogPositionMapper(kParamReal, 20.0, 20000.0));
    CAAXPluginParamAdapter adapter(description);
    CAAXCustomTaperDelegate taper(adapter, description);
    // Clone hands over a raw pointer that the caller has to delete. The clone must keep the
    // mapper, or it would fall back to another curve and miss the same table.
    std::unique_ptr<AAX_ITaperDelegate<double>> clone(taper.Clone());
    for (const Case& c : cases)
    {
        EXPECT_NEAR(taper.RealToNormalized(c.real), c.normalized, 1e-9) << c.real;
        // The tolerance grows with the value, as the rounding error of the exponential does: 0.02
        // at 20000 and 0.00002 at 20.
        EXPECT_NEAR(taper.NormalizedToReal(c.normalized), c.real, 1e-6 * c.real) << c.normalized;
        EXPECT_NEAR(clone->RealToNormalized(c.real), c.normalized, 1e-9) << c.real;
    }
    // Values outside the range are held at its ends.
    EXPECT_DOUBLE_EQ(taper.RealToNormalized(40000.0), 1.0);
    EXPECT_DOUBLE_EQ(taper.RealToNormalized(10.0), 0.0);
}

// ---- display ------------------------------------------------------------------------------

TEST(CAAXPluginDisplayDelegate, TextIsTheConvertersFollowedByTheUnit)
{
    struct Case
    {
        const char* unit;
        double value;
        const char* expected;
    };
    const Case cases[] = {{"dB", -6.0, "-6.00 dB"}, {"", 0.5, "0.50"}, {"Hz", 440.0, "440.00 Hz"}};
    for (const Case& c : cases)
    {
        // The delegate is given a clone of the converter, so the description keeps its own.
        const CParamInfo description = Real("P", c.unit);
        CAAXPluginDisplayDelegate display(description.GetValueToText()->Clone(), description.GetUnit());
        AAX_CString text("untouched");
        EXPECT_TRUE(display.ValueToString(c.value, &text));
        EXPECT_EQ(text.StdString(), c.expected);
        std::unique_ptr<AAX_IDisplayDelegate<double>> clone(display.Clone());
        AAX_CString cloned;
        EXPECT_TRUE(clone->ValueToString(c.value, &cloned));
        EXPECT_EQ(cloned.StdString(), c.expected);
        AAX_CString shortened;
        // The limit applies to the finished text with its unit, so "-6.00 dB" is shortened as a
        // whole and not only its number.
        EXPECT_TRUE(display.ValueToString(c.value, 5, &shortened));
        EXPECT_EQ(shortened.StdString(), AbbreviateText(c.expected, 5));
    }
}

TEST(CAAXPluginDisplayDelegate, ParsesThroughTheConverterAndNeedsOne)
{
    const CParamInfo description = Real("P", "dB");
    CAAXPluginDisplayDelegate display(description.GetValueToText()->Clone(), "dB");
    // The -1 marks the value as unwritten: after "loud" fails to parse it must still be there.
    double value = -1.0;
    EXPECT_TRUE(display.StringToValue(AAX_CString("12.5"), &value));
    EXPECT_DOUBLE_EQ(value, 12.5);
    value = -1.0;
    EXPECT_FALSE(display.StringToValue(AAX_CString("loud"), &value));
    EXPECT_EQ(value, -1.0);

    // Without a converter, formatting still reports success but leaves the text alone, while
    // parsing reports failure. A null target for the text is accepted as well.
    CAAXPluginDisplayDelegate none(nullptr, "dB");
    AAX_CString text("untouched");
    EXPECT_TRUE(none.ValueToString(1.0, &text));
    EXPECT_EQ(text.StdString(), "untouched");
    EXPECT_FALSE(none.StringToValue(AAX_CString("1"), &value));
    EXPECT_TRUE(display.ValueToString(1.0, nullptr));
}

// ---- threads and the audio thread -------------------------------------------------------------

TEST(CAAXPluginParameter, NamesMayChangeWhileTheHostReadsThem)
{
    CPublished published(Real("Compressor Threshold"));
    const std::string names[] = {"Compressor Threshold", "Gain"};
    // A reader may see the old or the new name, but no mixture of the two, so every read has to
    // equal one of these whole strings.
    const std::string eights[] = {AbbreviateText(names[0].c_str(), 8), "Gain"};
    std::atomic<bool> done{false};
    std::thread renamer(
        [&]
        {
            // The count is even, so the last round has k = 1999 and leaves "Gain", which the check
            // after the join expects.
            for (int k = 0; k < 2000; ++k)
                published.parameter->SetNames(names[k % 2].c_str(), "");
            done.store(true);
        });
    int reads = 0;
    // At least 100 reads are made even when the renaming thread finishes before this loop gets
    // going.
    while (!done.load() || reads < 100)
    {
        const std::string name = published.parameter->Name().StdString();
        EXPECT_TRUE(name == names[0] || name == names[1]) << name;
        const std::string eight = published.parameter->ShortenedName(8).StdString();
        EXPECT_TRUE(eight == eights[0] || eight == eights[1]) << eight;
        ++reads;
    }
    renamer.join();
    EXPECT_EQ(published.parameter->Name().StdString(), names[1]);
}

TEST(CAAXPluginParameter, OutputUpdatesAndHostValuesAllocateNothing)
{
    // The logarithmic mapper puts the position conversion on the measured path as well.
    CPublished published(
        CParamInfo(kParamReal, "Level", "dB", nullptr, nullptr, 20.0, 20000.0, 1000.0,
                   new Corvel::DataModel::Objects::CLogPositionMapper(kParamReal, 20.0, 20000.0)));
    AAXTest::CRecordingAutomation host;
    published.parameter->SetAutomationDelegate(&host);
    host.calls.clear();
    // The counter starts after the setup, which may allocate, so only the loop is measured. A call
    // recorded by the host could allocate too, and none is expected.
    Corvel::Test::CAllocationCounter counter;
    for (int k = 0; k < 1000; ++k)
    {
        published.adapter.UpdateFromPlugin(100.0 + k);
        published.adapter.OnHostValue(0.001 * k);
    }
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_TRUE(host.calls.empty());
}

TEST(CAAXPluginParameter, SilentUpdatesFromTwoThreadsKeepTheHostConnected)
{
    CPublished published(Real("Meter"));
    AAXTest::CRecordingAutomation host;
    published.parameter->SetAutomationDelegate(&host);
    host.calls.clear();
    // The audio thread and the core's thread both publish output values.
    auto publish = [&](double offset)
    {
        // One thread publishes 0 to 49 and the other 50 to 99, so all values stay inside the range
        // of 0 to 100.
        for (int k = 0; k < 5000; ++k)
            published.adapter.UpdateFromPlugin(offset + (k % 50));
    };
    std::thread audio(publish, 0.0);
    std::thread loop(publish, 50.0);
    audio.join();
    loop.join();
    // This would fail if silence were made by taking the delegate away and putting it back: one
    // thread could read the null left by the other and restore that for good.
    EXPECT_EQ(published.parameter->GetAutomationDelegate(), &host);
    EXPECT_TRUE(host.calls.empty());
    // Still connected: the plug-in's next edit goes to the host.
    published.adapter.SetValue(12.5);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"touch Meter", "request Meter 0.125", "release Meter"}));
}
