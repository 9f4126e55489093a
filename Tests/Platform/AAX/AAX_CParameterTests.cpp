/*
 * Checks a single parameter without a manager: its stored names, its constrained default, its
 * conversion to and from text, and its talk with the automation delegate. The fixture installs a
 * recording host service around each test, so that assertion reports are collected instead of
 * lost. The tests with automation compare the double's whole log, which catches calls that are
 * missing, extra or out of order. With a delegate attached, SetValue only sends a request and
 * UpdateNormalizedValue stores the value; without one, SetValue stores it at once.
 */
#include "Platform/AAX/AAX_CHostServices.h"
#include "Platform/AAX/AAX_CParameter.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using AAXTest::CRecordingAutomation;
using AAXTest::CRecordingHostServices;
using AAXTest::CTestParameter;

namespace
{

class AAX_CParameterTest : public ::testing::Test
{
protected:
    void SetUp() override { AAX_CHostServices::Set(&mServices); }
    // The service is reached through a static setting that outlives the fixture, so it has to be
    // cleared before mServices is destroyed.
    void TearDown() override { AAX_CHostServices::Set(nullptr); }

    CRecordingHostServices mServices;
};

TEST_F(AAX_CParameterTest, KeepsAtMost31IdentifierCharactersAndReportsTheCut)
{
    struct SCase
    {
        std::size_t length;
        std::size_t kept;
        std::size_t reports;
    };
    // The cases stand on both sides of the limit: 31 characters fit without a report, while 32
    // lose one character and give exactly one report, as do 40.
    const SCase cases[] = {{1, 1, 0}, {30, 30, 0}, {31, 31, 0}, {32, 31, 1}, {40, 31, 1}};
    for (const SCase& c : cases)
    {
        // Cleared before the parameter is made, because the constructor is what reports the cut.
        mServices.reports.clear();
        std::string identifier;
        // The letters start again after z, so 40 characters end in n and a wrongly placed cut
        // shows in the comparison.
        for (std::size_t i = 0; i < c.length; ++i)
            identifier += static_cast<char>('a' + i % 26);
        CTestParameter parameter(identifier.c_str());
        EXPECT_EQ(std::string(parameter.Identifier()), identifier.substr(0, c.kept)) << c.length;
        EXPECT_EQ(mServices.reports.size(), c.reports) << c.length;
    }
}

TEST_F(AAX_CParameterTest, ShortenedNamePicksTheLongestStoredNameThatFits)
{
    CTestParameter parameter("gain");
    parameter.SetName("Input Gain Level 20");   // 19 characters
    // The length is a wish, not a limit: without stored short names even 4 gives all 19
    // characters.
    EXPECT_EQ(parameter.ShortenedName(4), AAX_CString("Input Gain Level 20")) << "no short names stored";

    parameter.AddShortenedName("Input Gain Level");   // 16
    parameter.AddShortenedName("InGain 8");           // 8
    parameter.AddShortenedName("InGn");               // 4
    struct SCase
    {
        std::int32_t length;
        const char* expected;
    };
    // A negative length asks for the full name. Lengths 0 and 2 are below the shortest stored name
    // and still give that one. Between two stored lengths the shorter wins: 15 gives the name of
    // 8, and 18 the name of 16. From 19 on the full name fits.
    const SCase cases[] = {{-1, "Input Gain Level 20"}, {0, "InGn"},         {2, "InGn"},
                           {4, "InGn"},                 {5, "InGn"},         {8, "InGain 8"},
                           {15, "InGain 8"},            {16, "Input Gain Level"}, {18, "Input Gain Level"},
                           {19, "Input Gain Level 20"}, {40, "Input Gain Level 20"}};
    for (const SCase& c : cases)
        EXPECT_EQ(parameter.ShortenedName(c.length), AAX_CString(c.expected)) << c.length;
}

TEST_F(AAX_CParameterTest, ReplacesTheStoredShortNameItWouldGive)
{
    CTestParameter parameter("gain");
    parameter.SetName("A rather long name");
    parameter.AddShortenedName("Rather long name");
    parameter.AddShortenedName("Rthr lng");
    // At 40 the full name of 18 characters fits. It is not one of the stored short names, so there
    // is no index to give.
    EXPECT_EQ(parameter.FindShortenedNameIndex(40), -1);
    const std::int32_t index = parameter.FindShortenedNameIndex(8);
    ASSERT_EQ(index, 1);
    EXPECT_TRUE(parameter.ReplaceShortenedName(index, "New 8"));
    EXPECT_EQ(parameter.ShortenedName(8), AAX_CString("New 8"));
    EXPECT_EQ(parameter.ShortenedName(16), AAX_CString("Rather long name"));
    // Two names are stored, so 2 is the first index past the end.
    EXPECT_FALSE(parameter.ReplaceShortenedName(2, "x"));
    EXPECT_FALSE(parameter.ReplaceShortenedName(-1, "x"));
}

TEST_F(AAX_CParameterTest, DefaultIsConstrainedByTheTaper)
{
    // A default of 12 in a range of 0 to 10 becomes 10, and the parameter starts at that
    // constrained value, not at the one passed in.
    CTestParameter parameter("gain", 0.0, 10.0, 12.0);
    EXPECT_DOUBLE_EQ(parameter.GetDefaultValue(), 10.0);
    EXPECT_DOUBLE_EQ(parameter.GetValue(), 10.0);
    parameter.SetDefaultValue(-3.0);
    EXPECT_DOUBLE_EQ(parameter.GetDefaultValue(), 0.0);
}

TEST_F(AAX_CParameterTest, UpdateReportsToTheHostOnlyChangesOrDueNotifications)
{
    struct SCase
    {
        const char* name;
        double normalized;
        bool needNotify;
        std::vector<std::string> expected;
    };
    // The parameter starts at 5 of 0..10 (normalised 0.5).
    const std::vector<SCase> cases = {
        {"unchanged", 0.5, false, {}},
        {"unchanged but due", 0.5, true, {"current gain 0.500"}},
        {"changed", 0.8, false, {"current gain 0.800"}},
        {"changed and due", 0.2, true, {"current gain 0.200"}},
    };
    for (const SCase& c : cases)
    {
        CRecordingAutomation automation;
        CTestParameter parameter("gain", 0.0, 10.0, 5.0);
        parameter.SetAutomationDelegate(&automation);
        // Attaching the delegate has just logged a register call; it is dropped so that the log
        // holds only what the update causes.
        automation.calls.clear();
        parameter.SetNeedNotify(c.needNotify);
        // A value different from 0.5, or a due notification, each gives one report. Both together
        // still give only one.
        parameter.UpdateNormalizedValue(c.normalized);
        EXPECT_EQ(automation.calls, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(parameter.GetValue(), 10.0 * c.normalized) << c.name;
        // The flag must be down after every update, or the next one would report again without a
        // change.
        EXPECT_FALSE(parameter.GetNeedNotify()) << c.name;
        parameter.SetAutomationDelegate(nullptr);
    }
}

TEST_F(AAX_CParameterTest, SetValueGoesThroughTheHostWhenItAutomates)
{
    CRecordingAutomation automation;
    CTestParameter parameter("gain", 0.0, 10.0, 5.0);
    parameter.SetAutomationDelegate(&automation);
    // In the range 0 to 10, 2.0 is sent as the normalised 0.200, and the parameter itself stays at
    // 5.
    parameter.SetValue(2.0);
    EXPECT_DOUBLE_EQ(parameter.GetValue(), 5.0) << "the host applies the request later";
    // Beyond the range, so it is constrained to 10 before it is sent: the host sees 1.000 and
    // never 2.000.
    parameter.SetValue(20.0);
    EXPECT_EQ(automation.calls, (std::vector<std::string>{"register gain", "request gain 0.200", "request gain 1.000"}));

    parameter.SetAutomationDelegate(nullptr);
    parameter.SetValue(2.0);
    EXPECT_DOUBLE_EQ(parameter.GetValue(), 2.0) << "no host: taken at once";
    EXPECT_TRUE(parameter.SetValueWithDouble(7.0));
    EXPECT_DOUBLE_EQ(parameter.GetValue(), 7.0);
    EXPECT_EQ(automation.calls.back(), "unregister gain");
}

TEST_F(AAX_CParameterTest, SilentDelegateSwapNeitherRegistersNorReports)
{
    CRecordingAutomation automation;
    CTestParameter parameter("gain", 0.0, 10.0, 5.0);
    parameter.SetAutomationDelegate(&automation);
    automation.calls.clear();
    // The exchange gives back the delegate it replaces, so a caller can mute a parameter and
    // restore it later. The update to 0.9 is a change and would be reported if a delegate were
    // attached; the empty log shows that neither swap nor update called one.
    AAX_IAutomationDelegate* previous = parameter.ExchangeAutomationDelegate(nullptr);
    parameter.UpdateNormalizedValue(0.9);
    EXPECT_EQ(parameter.ExchangeAutomationDelegate(previous), nullptr);
    EXPECT_EQ(previous, &automation);
    EXPECT_TRUE(automation.calls.empty());
    EXPECT_DOUBLE_EQ(parameter.GetValue(), 9.0);
}

TEST_F(AAX_CParameterTest, TouchAndReleaseReachTheHost)
{
    CTestParameter parameter("gain");
    parameter.Touch();   // no host: nothing to tell
    parameter.Release();
    CRecordingAutomation automation;
    parameter.SetAutomationDelegate(&automation);
    parameter.Touch();
    parameter.Release();
    EXPECT_EQ(automation.calls, (std::vector<std::string>{"register gain", "touch gain", "release gain"}));
}

TEST_F(AAX_CParameterTest, TextRoundTripsThroughTheDisplayDelegate)
{
    CTestParameter parameter("gain", 0.0, 10.0, 2.5);
    AAX_CString text;
    ASSERT_TRUE(parameter.GetValueString(&text));
    EXPECT_EQ(text, AAX_CString("2.5"));
    // The first argument limits the length of the text, so "2.5" is cut to one character.
    ASSERT_TRUE(parameter.GetValueString(1, &text));
    EXPECT_EQ(text, AAX_CString("2"));
    // Outside 0 to 1, so a conversion that succeeds without writing its result is noticed.
    double normalized = -1.0;
    ASSERT_TRUE(parameter.GetNormalizedValueFromString("7.5", &normalized));
    EXPECT_DOUBLE_EQ(normalized, 0.75);
    // The number 99 is read, constrained to 10 and then normalised to 1.0. Text out of range is
    // accepted; only text that is no number is refused.
    ASSERT_TRUE(parameter.GetNormalizedValueFromString("99", &normalized));
    EXPECT_DOUBLE_EQ(normalized, 1.0) << "constrained";
    EXPECT_FALSE(parameter.GetNormalizedValueFromString("loud", &normalized));
    EXPECT_FALSE(parameter.GetValueString(nullptr));
}

} // namespace
