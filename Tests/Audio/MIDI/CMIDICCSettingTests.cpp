/*
 * Checks a MIDI controller setting of eight values: its defaults, its notifications, its storage
 * in a document, the reading of older document versions and its copies. Read, Write and
 * ExpectValues move all eight values at once through the interface, and most tests start from
 * kEdited. Loading follows two regimes: a complete document that lacks a value is a failure and
 * resets the curve, while a partial snapshot leaves alone what it does not hold. Each setting also
 * carries a default for its automation flag, which shows when a version 2 document is loaded.
 */
#include "Audio/MIDI/CMIDICCSetting.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "Audio/MIDI/CInputMIDICCSetting.h"
#include "Serialization/CIncrementalMemDataObject.h"
#include "Tests/Audio/MIDI/MIDISettingTestSupport.h"
#include <gtest/gtest.h>

using Corvel::Audio::Plugin::CInputMIDICCSetting;
using Corvel::Audio::Plugin::CMIDICCSetting;
using Corvel::Audio::Plugin::IMIDICCSetting;
using Corvel::Serialization::CIncrementalMemDataObject;
using Corvel::Test::CChangeCount;
using Corvel::Test::CRefusingWriteStream;
using Corvel::Test::LoadSetting;
using Corvel::Test::SaveSetting;
using Corvel::Test::SettingDocument;

namespace
{

// Filled by position in Read, in kEdited and in the expected lists, so the order of the fields
// must not change without changing those too.
struct Values
{
    int channel, number;
    bool midiEnabled, automationEnabled;
    double min, max;
    int curve, type;
};

Values Read(const IMIDICCSetting& s)
{
    return {s.GetChannel(), s.GetNumber(), s.IsMIDIEnabled(), s.IsAutomationEnabled(),
            s.GetMin(),     s.GetMax(),    s.GetCurve(),      s.GetType()};
}

// Goes through the setters and so can raise several notifications. Tests that count them create
// the counter after this call.
void Write(IMIDICCSetting& s, const Values& v)
{
    s.SetChannel(v.channel);
    s.SetNumber(v.number);
    s.SetMIDIEnabled(v.midiEnabled);
    s.SetAutomationEnabled(v.automationEnabled);
    s.SetMin(v.min);
    s.SetMax(v.max);
    s.SetCurve(v.curve);
    s.SetType(v.type);
}

// The doubles are compared exactly. That works because -12.5 and 0.125 have exact binary forms,
// and a NaN would fail here since it is not equal even to itself.
void ExpectValues(const IMIDICCSetting& s, const Values& v)
{
    const Values r = Read(s);
    EXPECT_EQ(r.channel, v.channel);
    EXPECT_EQ(r.number, v.number);
    EXPECT_EQ(r.midiEnabled, v.midiEnabled);
    EXPECT_EQ(r.automationEnabled, v.automationEnabled);
    EXPECT_EQ(r.min, v.min);
    EXPECT_EQ(r.max, v.max);
    EXPECT_EQ(r.curve, v.curve);
    EXPECT_EQ(r.type, v.type);
}

// Differs from the default setting in all fields but the automation flag. Curve 10 is stored as
// "Exp1" and type 2 as "Note", the texts that the documents below use.
const Values kEdited{3, 74, true, false, -12.5, 0.125, 10, 2};

} // namespace

TEST(CMIDICCSetting, DefaultsFollowTheDirection)
{
    // Only the automation flag depends on the direction: it is true for the input class and for a
    // setting constructed with true. Curve 6, the default, is the one stored as "Linear".
    ExpectValues(CMIDICCSetting(), {0, 0, false, false, 0.0, 0.0, 6, 0});
    ExpectValues(CMIDICCSetting(true), {0, 0, false, true, 0.0, 0.0, 6, 0});
    ExpectValues(CInputMIDICCSetting(), {0, 0, false, true, 0.0, 0.0, 6, 0});
}

TEST(CMIDICCSetting, SettersNotifyOnlyRealChangesAndNeverStoreNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::function<void(IMIDICCSetting&)> set;
        // Notifications expected from one setter call on a setting that already holds kEdited.
        int notifications;
    };
    // The values are relative to kEdited: channel 3 is already there, while 75 differs from 74.
    // Channel 40 and curve 13 are taken as they are, since the setters do not check ranges. A NaN
    // differs from every number, so a mere test for inequality would store it and notify, yet it
    // has to be ignored.
    const Case cases[] = {
        {"channel same", [](IMIDICCSetting& s) { s.SetChannel(3); }, 0},
        {"channel unvalidated", [](IMIDICCSetting& s) { s.SetChannel(40); }, 1},
        {"number", [](IMIDICCSetting& s) { s.SetNumber(75); }, 1},
        {"midi same", [](IMIDICCSetting& s) { s.SetMIDIEnabled(true); }, 0},
        {"automation", [](IMIDICCSetting& s) { s.SetAutomationEnabled(true); }, 1},
        {"curve", [](IMIDICCSetting& s) { s.SetCurve(13); }, 1},
        {"type same", [](IMIDICCSetting& s) { s.SetType(2); }, 0},
        {"min same", [](IMIDICCSetting& s) { s.SetMin(-12.5); }, 0},
        {"min NaN", [nan](IMIDICCSetting& s) { s.SetMin(nan); }, 0},
        {"max NaN", [nan](IMIDICCSetting& s) { s.SetMax(nan); }, 0},
        {"max", [](IMIDICCSetting& s) { s.SetMax(1.0); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDICCSetting setting;
        Write(setting, kEdited);
        CChangeCount count(setting);
        c.set(setting);
        EXPECT_EQ(count.Get(), c.notifications);
        EXPECT_FALSE(std::isnan(setting.GetMin()));
        EXPECT_FALSE(std::isnan(setting.GetMax()));
    }
}

TEST(CMIDICCSetting, RoundTripsThroughADocument)
{
    for (bool automationDefault : {false, true})
    {
        CMIDICCSetting written(automationDefault);
        Write(written, kEdited);
        bool ok = false;
        const std::string text = SaveSetting(written, &ok);
        EXPECT_TRUE(ok);

        // Built with the opposite automation default, so the flag must come from the document and
        // not from a default that both sides share.
        CMIDICCSetting read(!automationDefault);
        CChangeCount count(read);
        EXPECT_TRUE(LoadSetting(text, read)) << text;
        ExpectValues(read, kEdited);
        // Many fields change in this load, but listeners hear of it once, after which a reload of
        // the same text is silent.
        EXPECT_EQ(count.Get(), 1);
        // Nothing differs the second time.
        EXPECT_TRUE(LoadSetting(text, read));
        EXPECT_EQ(count.Get(), 1);
    }
}

TEST(CMIDICCSetting, EveryCurveAndTypeNameRoundTrips)
{
    // Covers the 13 curves and 3 types that have a stored name, 39 pairs in all.
    for (int curve = 0; curve <= 12; ++curve)
    {
        for (int type = 0; type <= 2; ++type)
        {
            CMIDICCSetting written;
            written.SetCurve(curve);
            written.SetType(type);
            CMIDICCSetting read;
            // Starts from another curve and type than the stored ones, so a load that skips a name
            // cannot pass by chance.
            read.SetCurve(curve == 0 ? 1 : 0);
            read.SetType(type == 0 ? 1 : 0);
            EXPECT_TRUE(LoadSetting(SaveSetting(written), read));
            EXPECT_EQ(read.GetCurve(), curve);
            EXPECT_EQ(read.GetType(), type);
        }
    }
}

TEST(CMIDICCSetting, StoredNamesAreTheDocumentedTexts)
{
    CMIDICCSetting setting;
    setting.SetCurve(4);
    setting.SetType(1);
    const std::string text = SaveSetting(setting);
    // These texts are what documents contain, so renaming one would make documents already saved
    // fail to load that value.
    EXPECT_NE(text.find("curve=\"Square Root\""), std::string::npos) << text;
    EXPECT_NE(text.find("type=\"NoteOnOff\""), std::string::npos) << text;
    EXPECT_NE(text.find("version=\"3\""), std::string::npos) << text;
}

TEST(CMIDICCSetting, OutOfRangeCurveOrTypeIsLeftOutAndReportsFailure)
{
    CMIDICCSetting badCurve;
    Write(badCurve, kEdited);
    // One past the last curve with a name. The setter takes it, and saving then leaves the curve
    // out and reports failure, but still writes the remaining values.
    badCurve.SetCurve(13);
    bool ok = true;
    std::string text = SaveSetting(badCurve, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text.find("curve="), std::string::npos) << text;
    EXPECT_NE(text.find("type="), std::string::npos) << text;

    CMIDICCSetting read;
    // 9 is neither the default nor the value that was saved, so ending at 6 proves that a missing
    // curve is reset and not kept. The number 74 is loaded in spite of the failure.
    read.SetCurve(9);
    EXPECT_FALSE(LoadSetting(text, read));
    EXPECT_EQ(read.GetCurve(), 6);
    EXPECT_EQ(read.GetNumber(), kEdited.number);

    CMIDICCSetting badType;
    Write(badType, kEdited);
    badType.SetType(3);
    ok = true;
    text = SaveSetting(badType, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text.find("type="), std::string::npos) << text;
    EXPECT_NE(text.find("max="), std::string::npos) << text;
}

TEST(CMIDICCSetting, RefusedWriteReportsFailure)
{
    // One value is refused at a time, so none of the nine writes, the version included, may have
    // its result ignored.
    for (const char* refused :
         {"channel", "version", "number", "midiEnabled", "automationEnabled", "curve", "min", "max", "type"})
    {
        SCOPED_TRACE(refused);
        CMIDICCSetting setting;
        CRefusingWriteStream stream(refused);
        EXPECT_FALSE(setting.Serialize(stream));
    }
}

TEST(CMIDICCSetting, OlderVersionsMigrate)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        bool inputSetting;
        // Whether the load reports success. The values after it are expected in either case, since
        // a failed load still applies what it could read.
        bool result;
        bool midiEnabled, automationEnabled;
        int type;
    };
    // Shared by all cases, so channel 4 and curve 7, the index of "Exp", are expected even where
    // the load fails.
    const std::string common = "channel=\"4\" number=\"20\" curve=\"Exp\" min=\"1\" max=\"2\" ";
    // In "v2 ignores v3 flags" the enabled value 0 turns MIDI off although midiEnabled says 1, and
    // automation becomes the output's default, false, although its flag says 1. The type is 1
    // before each load, so an expected 1 means that it was kept, whether because the version is
    // too old to have one or because the text is missing or unknown.
    const Case cases[] = {
        // The single flag of version 2 drives MIDI; automation takes the direction's default.
        {"v2 input", common + "version=\"2\" enabled=\"1\" type=\"Note\"", true, true, true, true, 2},
        {"v2 output", common + "version=\"2\" enabled=\"1\" type=\"Note\"", false, true, true, false, 2},
        {"v2 ignores v3 flags",
         common + "version=\"2\" enabled=\"0\" midiEnabled=\"1\" automationEnabled=\"1\" type=\"CC\"", false,
         true, false, false, 0},
        {"v2 without enabled", common + "version=\"2\" type=\"CC\"", true, false, false, true, 0},
        // Before version 2 there was no type: the current one stays.
        {"v1 keeps type", common + "version=\"1\" enabled=\"1\"", false, true, true, false, 1},
        {"no version is v0", common + "enabled=\"1\"", true, true, true, true, 1},
        {"v3 without type", common + "version=\"3\" midiEnabled=\"1\" automationEnabled=\"0\"", true, false,
         true, false, 1},
        {"v3 unknown type", common + "version=\"3\" midiEnabled=\"1\" automationEnabled=\"0\" type=\"Pitch\"",
         true, false, true, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDICCSetting output;
        CInputMIDICCSetting input;
        // The two candidates differ in their automation default, true for the input and false for
        // the output, which is what decides the flag for documents before version 3.
        CMIDICCSetting& setting = c.inputSetting ? static_cast<CMIDICCSetting&>(input) : output;
        setting.SetType(1);
        // Set to the opposite of the expected flag, so the load has to change it and cannot pass
        // by leaving it alone.
        setting.SetAutomationEnabled(!c.automationEnabled);
        EXPECT_EQ(LoadSetting(SettingDocument(c.attributes), setting), c.result);
        EXPECT_EQ(setting.IsMIDIEnabled(), c.midiEnabled);
        EXPECT_EQ(setting.IsAutomationEnabled(), c.automationEnabled);
        EXPECT_EQ(setting.GetType(), c.type);
        EXPECT_EQ(setting.GetChannel(), 4);
        EXPECT_EQ(setting.GetCurve(), 7);
    }
}

// An undo snapshot holds only what changed: everything it leaves out keeps its
// value, the response curve included.
TEST(CMIDICCSetting, PartialSnapshotKeepsWhatItLeavesOut)
{
    CIncrementalMemDataObject snapshot(nullptr, true, nullptr);
    // The rest depends on this: in a partial object a missing value means unchanged, whereas in a
    // complete one it is an error.
    ASSERT_TRUE(snapshot.IsPartial());
    snapshot.WriteDouble("max", 9.0);

    CMIDICCSetting setting;
    Write(setting, kEdited);
    CChangeCount count(setting);
    EXPECT_TRUE(setting.DeSerialize(snapshot));
    // Only max may move, from 0.125 to 9, and that gives the single notification.
    Values expected = kEdited;
    expected.max = 9.0;
    ExpectValues(setting, expected);
    EXPECT_EQ(count.Get(), 1);

    // A complete document without the curve resets it to linear.
    EXPECT_FALSE(LoadSetting(SettingDocument("version=\"3\" max=\"9\""), setting));
    EXPECT_EQ(setting.GetCurve(), 6);
}

TEST(CMIDICCSetting, PartialSnapshotWithANewCurveTakesIt)
{
    CIncrementalMemDataObject snapshot(nullptr, true, nullptr);
    // "Log1" is curve 2. A snapshot that does hold a curve must replace the old one, here 10, and
    // still leave the other fields as they were.
    snapshot.WriteString("curve", "Log1");
    CMIDICCSetting setting;
    Write(setting, kEdited);
    EXPECT_TRUE(setting.DeSerialize(snapshot));
    EXPECT_EQ(setting.GetCurve(), 2);
    EXPECT_TRUE(setting.IsMIDIEnabled());
}

TEST(CMIDICCSetting, HostileDocumentsFailWithoutCorruptingTheSetting)
{
    struct Case
    {
        const char* name;
        std::string attributes;
        // The only field that may differ from kEdited afterwards: 6 where the curve text is
        // missing or unknown, 10 where it is readable and something else is wrong.
        int curve;
    };
    // Repeats the values of kEdited, so each document below that uses it has a single bad entry.
    const std::string rest =
        "version=\"3\" channel=\"3\" number=\"74\" midiEnabled=\"1\" automationEnabled=\"0\" ";
    // Names are matched exactly, including case. The curve given as "10" is not read as an index:
    // that would give kEdited's own curve, but the result is the reset to 6. A bad type, channel
    // or limit keeps its old value instead of being reset.
    const Case cases[] = {
        {"curve case differs", rest + "curve=\"linear\" min=\"-12.5\" max=\"0.125\" type=\"Note\"", 6},
        {"empty curve", rest + "curve=\"\" min=\"-12.5\" max=\"0.125\" type=\"Note\"", 6},
        {"curve by index", rest + "curve=\"10\" min=\"-12.5\" max=\"0.125\" type=\"Note\"", 6},
        {"type case differs", rest + "curve=\"Exp1\" min=\"-12.5\" max=\"0.125\" type=\"note\"", 10},
        {"NaN min", rest + "curve=\"Exp1\" min=\"nan\" max=\"0.125\" type=\"Note\"", 10},
        {"NaN max", rest + "curve=\"Exp1\" min=\"-12.5\" max=\"NAN\" type=\"Note\"", 10},
        {"text channel",
         "version=\"3\" channel=\"abc\" number=\"74\" midiEnabled=\"1\" automationEnabled=\"0\" "
         "curve=\"Exp1\" min=\"-12.5\" max=\"0.125\" type=\"Note\"",
         10},
        {"nothing at all", "", 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDICCSetting setting;
        Write(setting, kEdited);
        EXPECT_FALSE(LoadSetting(SettingDocument(c.attributes), setting));
        Values expected = kEdited;
        expected.curve = c.curve;
        ExpectValues(setting, expected);
    }
}

TEST(CMIDICCSetting, CopiesCarryTheAutomationDefault)
{
    // A version 2 document has no automation flag of its own, so loading it brings out the default
    // that a setting carries.
    const std::string v2 = SettingDocument("version=\"2\" channel=\"1\" number=\"2\" enabled=\"1\" "
                                           "curve=\"Linear\" min=\"0\" max=\"0\" type=\"CC\"");
    CInputMIDICCSetting input;
    // Turns the automation flag off while the default of the input class stays true. A true after
    // the load can therefore only come from the carried default, not from the copied flag.
    Write(input, kEdited);

    CMIDICCSetting copied(input);
    ExpectValues(copied, kEdited);
    EXPECT_TRUE(LoadSetting(v2, copied));
    EXPECT_TRUE(copied.IsAutomationEnabled());

    CMIDICCSetting assigned;
    CChangeCount count(assigned);
    // The target was built with a default of false, so CopyFrom must replace that default along
    // with the eight values, and it does so without a notification.
    assigned.CopyFrom(input);
    EXPECT_EQ(count.Get(), 0);
    ExpectValues(assigned, kEdited);
    EXPECT_TRUE(LoadSetting(v2, assigned));
    EXPECT_TRUE(assigned.IsAutomationEnabled());

    // Through the interface the default is not reachable: it becomes false.
    CMIDICCSetting viewed(static_cast<const IMIDICCSetting&>(input));
    ExpectValues(viewed, kEdited);
    EXPECT_TRUE(LoadSetting(v2, viewed));
    EXPECT_FALSE(viewed.IsAutomationEnabled());
}
