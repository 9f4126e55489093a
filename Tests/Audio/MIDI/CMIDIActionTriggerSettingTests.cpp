/*
 * Checks a MIDI setting made of a type, a channel, a number and an enabled flag: when it notifies,
 * how it is saved and loaded, and how it is copied. Edit fills a setting with known values and
 * ExpectEdited compares against the same values, so a test can tell what a load, a failed load or
 * a copy has left behind. Setters notify one by one, while a load gives a single notification for
 * all the fields it changes, and none if nothing differs.
 */
#include "Audio/MIDI/CMIDIActionTriggerSetting.h"

#include <string>

#include "Serialization/CIncrementalMemDataObject.h"
#include "Tests/Audio/MIDI/MIDISettingTestSupport.h"

#include <gtest/gtest.h>

using Corvel::Audio::Plugin::CMIDIActionTriggerSetting;
using Corvel::Audio::Plugin::IMIDIActionTriggerSetting;
using Corvel::Serialization::CIncrementalMemDataObject;
using Corvel::Test::CChangeCount;
using Corvel::Test::CRefusingWriteStream;
using Corvel::Test::LoadSetting;
using Corvel::Test::SaveSetting;
using Corvel::Test::SettingDocument;

namespace
{

// Channel, number and flag get values that differ from a new setting's, so a default left in place
// by mistake shows up. The numbers must match those in ExpectEdited.
void Edit(IMIDIActionTriggerSetting& s, int type)
{
    s.SetType(type);
    s.SetChannel(9);
    s.SetNumber(33);
    s.SetMIDIEnabled(true);
}

void ExpectEdited(const IMIDIActionTriggerSetting& s, int type)
{
    EXPECT_EQ(s.GetType(), type);
    EXPECT_EQ(s.GetChannel(), 9);
    EXPECT_EQ(s.GetNumber(), 33);
    EXPECT_TRUE(s.IsMIDIEnabled());
}

} // namespace

TEST(CMIDIActionTriggerSetting, StartsOff)
{
    CMIDIActionTriggerSetting setting;
    EXPECT_EQ(setting.GetType(), 0);
    EXPECT_EQ(setting.GetChannel(), 0);
    EXPECT_EQ(setting.GetNumber(), 0);
    EXPECT_FALSE(setting.IsMIDIEnabled());
}

TEST(CMIDIActionTriggerSetting, SettersNotifyOnlyRealChanges)
{
    CMIDIActionTriggerSetting setting;
    CChangeCount count(setting);
    Edit(setting, 1);
    // Type 1, channel 9, number 33 and the flag each differ from the initial 0, 0, 0 and false,
    // which makes four notifications. The second Edit repeats the values and adds none.
    EXPECT_EQ(count.Get(), 4);
    Edit(setting, 1);
    EXPECT_EQ(count.Get(), 4);
}

TEST(CMIDIActionTriggerSetting, EveryTypeRoundTripsUnderItsStoredText)
{
    // Indexed by type, so the order of the texts is itself the mapping under test.
    const char* const texts[] = {"type=\"CC\"", "type=\"NoteOn\"",
                                 "type=\"{953AB8FA-6848-432F-8E73-D4F694BF659F}\""};
    for (int type = 0; type <= 2; ++type)
    {
        SCOPED_TRACE(type);
        CMIDIActionTriggerSetting written;
        Edit(written, type);
        bool ok = false;
        const std::string text = SaveSetting(written, &ok);
        EXPECT_TRUE(ok);
        EXPECT_NE(text.find(texts[type]), std::string::npos) << text;

        CMIDIActionTriggerSetting read;
        // Starts from another type than the stored one, 0 for type 1 and 1 for the others, so the
        // load really has to set it.
        read.SetType(type == 1 ? 0 : 1);
        CChangeCount count(read);
        EXPECT_TRUE(LoadSetting(text, read));
        ExpectEdited(read, type);
        // All four fields differ from the document, yet the load reports them as one change.
        // Loading the same text again finds no difference, and the count stays at 1.
        EXPECT_EQ(count.Get(), 1);
        EXPECT_TRUE(LoadSetting(text, read));
        EXPECT_EQ(count.Get(), 1);
    }
}

TEST(CMIDIActionTriggerSetting, OutOfRangeTypeIsLeftOutAndReportsFailure)
{
    CMIDIActionTriggerSetting setting;
    // The setter accepts 3, one past the last type that has a text. The failure appears only on
    // saving, where the other values are still written.
    Edit(setting, 3);
    // Starts as true, so the false expected below has to come from SaveSetting.
    bool ok = true;
    const std::string text = SaveSetting(setting, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text.find("type="), std::string::npos) << text;
    EXPECT_NE(text.find("midiEnabled="), std::string::npos) << text;
}

// Every value that cannot be stored or restored is reported, not only the type.
TEST(CMIDIActionTriggerSetting, RefusedWriteReportsFailure)
{
    for (const char* refused : {"channel", "number", "midiEnabled", "type"})
    {
        SCOPED_TRACE(refused);
        CMIDIActionTriggerSetting setting;
        // One value is refused in each pass, so a failure of any of the four has to reach the
        // result of Serialize by itself.
        CRefusingWriteStream stream(refused);
        EXPECT_FALSE(setting.Serialize(stream));
    }
}

TEST(CMIDIActionTriggerSetting, BadOrMissingValuesKeepTheFieldAndReportFailure)
{
    struct Case
    {
        const char* name;
        const char* attributes;
        int type;
        int channel;
    };
    // The setting starts with type 1. Where the expected type is 0, the "CC" was taken over
    // although another value failed, so one bad value does not stop the rest from loading. Where
    // the type itself is missing or unknown, 1 stays.
    const Case cases[] = {
        {"type of the controller settings",
         "channel=\"9\" number=\"33\" midiEnabled=\"1\" type=\"NoteOnOff\"", 1, 9},
        {"lower-case identifier",
         "channel=\"9\" number=\"33\" midiEnabled=\"1\" type=\"{953ab8fa-6848-432f-8e73-d4f694bf659f}\"", 1,
         9},
        {"no type", "channel=\"9\" number=\"33\" midiEnabled=\"1\"", 1, 9},
        {"no channel", "number=\"33\" midiEnabled=\"1\" type=\"NoteOn\"", 1, 9},
        {"text channel", "channel=\"x\" number=\"33\" midiEnabled=\"1\" type=\"CC\"", 0, 9},
        {"no number", "channel=\"9\" midiEnabled=\"1\" type=\"CC\"", 0, 9},
        {"no flag", "channel=\"9\" number=\"33\" type=\"CC\"", 0, 9},
        {"empty", "", 1, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMIDIActionTriggerSetting setting;
        Edit(setting, 1);
        EXPECT_FALSE(LoadSetting(SettingDocument(c.attributes), setting));
        ExpectEdited(setting, c.type);
    }
}

TEST(CMIDIActionTriggerSetting, PartialSnapshotKeepsWhatItLeavesOut)
{
    // A snapshot with only a number loads successfully, whereas a document lacking a value is
    // reported as a failure. Type 2 and channel 9 stay, and the number going from 33 to 40 is the
    // one change.
    CIncrementalMemDataObject snapshot(nullptr, true, nullptr);
    snapshot.WriteInt32("number", 40);
    CMIDIActionTriggerSetting setting;
    Edit(setting, 2);
    CChangeCount count(setting);
    EXPECT_TRUE(setting.DeSerialize(snapshot));
    EXPECT_EQ(setting.GetNumber(), 40);
    EXPECT_EQ(setting.GetType(), 2);
    EXPECT_EQ(setting.GetChannel(), 9);
    EXPECT_EQ(count.Get(), 1);
}

TEST(CMIDIActionTriggerSetting, CopiesTakeAllFourValuesSilently)
{
    CMIDIActionTriggerSetting source;
    Edit(source, 2);
    CMIDIActionTriggerSetting target;
    CChangeCount count(target);
    target.CopyFrom(source);
    ExpectEdited(target, 2);
    EXPECT_EQ(count.Get(), 0);
    // The cast selects the constructor that takes the interface instead of the copy constructor,
    // so both ways of copying, this one and CopyFrom, are covered.
    CMIDIActionTriggerSetting constructed(static_cast<const IMIDIActionTriggerSetting&>(source));
    ExpectEdited(constructed, 2);
}
