/*
 * Checks the default settings of a plugin: controller assignments for input and output parameters,
 * skin file, refresh rate, program change channel and the MIDI output switch. The fixture builds a
 * path layout in a temporary home; Make creates settings over it, hands them the parameter
 * descriptions and then loads the preferences file if there is one. That order matters, since the
 * number of assignments and their limits come from the parameters. Tests change settings through
 * copied vectors, save or write the file by hand, and read it with another object. Others cover
 * unusable files, failed saves and notifications.
 */
#include "Audio/Plugin/CAudioPluginDefaultSettings.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include <tinyxml2.h>

#include "Audio/Plugin/CAudioPluginDllFilePaths.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/CSharedAudioPluginFilePaths.h"
#include "Audio/Plugin/PluginFolders.h"
#include "Containers/TCollection.h"
#include "Core/CMemMessageLog.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/Plugin/TemporaryHome.h"
#include "Tests/Support/TakeText.h"
#include "Tests/System/CFunctionCommand.h"

#include <gtest/gtest.h>

using namespace Corvel::Audio::Plugin;
using Corvel::CoreUtilities::CMemMessageLog;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::IParamPositionMapper;
using Corvel::Test::CFunctionCommand;
using Corvel::Test::TakeText;

namespace {

using Params = Corvel::CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

// Runs backwards over its range, so that the assignment's limits show whether they came
// from the mapper's ends or from the descriptor's minimum and maximum.
class CReversedMapper : public IParamPositionMapper
{
public:
    CReversedMapper(double atStart, double atEnd) : m_AtStart(atStart), m_AtEnd(atEnd) {}
    // The two ends must differ, because their distance is the divisor. With ends 10 and 2, value 4
    // lies at (4 - 10) / (2 - 10) = 0.75.
    double ValueToPosition(double value) const override { return (value - m_AtStart) / (m_AtEnd - m_AtStart); }
    double PositionToValue(double position) const override { return m_AtStart + position * (m_AtEnd - m_AtStart); }
    // Returns a newly allocated copy, which whoever calls this has to delete.
    IParamPositionMapper* Clone() const override { return new CReversedMapper(*this); }

private:
    double m_AtStart;
    double m_AtEnd;
};

// n real parameters; parameter i runs from -i to i + 1.
std::unique_ptr<Params> MakeParams(int count)
{
    // The ranges differ per parameter so that a limit gives away its index: parameter 2 runs from
    // -2 to 3, and limits taken from a neighbour would not match.
    auto params = std::make_unique<Params>();
    for (int i = 0; i < count; ++i)
        params->Add(new CParamInfo(Corvel::DataModel::Objects::kParamReal, "p", nullptr, nullptr, nullptr, -i, i + 1.0,
                                   0.0));
    return params;
}

CMIDICCSettings Copy(const IAudioPluginDefaultSettings& settings, int count, bool inputs)
{
    // The vector is sized here because the getters fill what they are given. The result is
    // independent of the settings: changes to it count only after it is passed back through a
    // setter.
    CMIDICCSettings copy(count);
    if (inputs)
        settings.GetInputCCSettings(copy);
    else
        settings.GetOutputCCSettings(copy);
    return copy;
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The folder may not exist yet, and opening a stream does not create one. The temporary stream
    // closes at the end of its statement, so the text is in the file before a test loads it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

class DefaultSettings : public Corvel::Test::CTemporaryHomeTest
{
protected:
    // The base class goes first, because the layout creates its folders when built and needs the
    // temporary home in place by then. For the same reason m_Paths is not built by an initialiser.
    void SetUp() override
    {
        CTemporaryHomeTest::SetUp();
        m_Paths = std::make_unique<CAudioPluginDllFilePaths>(&m_Package);
    }

    // Settings over the product's paths with the given parameter counts, loaded.
    std::unique_ptr<CAudioPluginDefaultSettings> Make(int inputs, int outputs, bool load = true)
    {
        auto settings = std::make_unique<CAudioPluginDefaultSettings>(m_Paths.get());
        // The parameter collections are destroyed at the end of this statement, so the settings
        // must take what they need during the call; later loads and resets cannot go back to them.
        settings->SetParamInfos(*MakeParams(inputs), *MakeParams(outputs));
        // Without the load a test sees the plain defaults, or can set its own default rate before
        // calling Load itself.
        if (load)
            settings->Load();
        return settings;
    }

    std::string PreferencesFile() const { return m_Paths->GetPreferencesFilePath(); }
    std::string DataFolder() const { return TakeText(GetPluginDataFolderPath()); }

    const CPackageInfo m_Package{"Ferrand Audio", "Ferrand's Strumfold", ""};
    std::unique_ptr<CAudioPluginDllFilePaths> m_Paths;
};

TEST_F(DefaultSettings, GlobalPrefRoundTrips)
{
    // No file has been written at this point, so the next four checks show the built-in defaults.
    auto written = Make(3, 2);
    EXPECT_EQ(TakeText(written->GetSkinFile()), m_Paths->GetDefaultSkinFilePath());
    EXPECT_EQ(written->GetProgramChangeChannel(), -1);
    EXPECT_FALSE(written->IsMidiOutForInputParamsEnabled());
    EXPECT_EQ(written->GetOutputRefreshRate(), 50.0);

    // One input and one output are changed and the rest are left alone, which also shows that
    // unchanged assignments survive the file.
    CMIDICCSettings inputs = Copy(*written, 3, true);
    inputs[1].SetChannel(5);
    inputs[1].SetNumber(20);
    inputs[1].SetMIDIEnabled(true);
    inputs[1].SetCurve(9);
    written->SetInputCCSettings(inputs);
    CMIDICCSettings outputs = Copy(*written, 2, false);
    outputs[0].SetMax(0.25);
    outputs[0].SetType(2);
    written->SetOutputCCSettings(outputs);
    written->SetSkinFile("/srv/skins/custom.xml");
    written->SetOutputRefreshRate(25.0);
    written->SetProgramChangeChannel(3);
    written->SetMidiOutForInputParamsEnabled(true);
    ASSERT_TRUE(written->Save());

    // The file is opened with the XML library directly, so that element and attribute names are
    // checked too; a reader and a writer that were wrong in the same way would still agree with
    // each other.
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(PreferencesFile().c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "GlobalSettings");
    EXPECT_EQ(root->IntAttribute("version"), 4);
    const tinyxml2::XMLElement* inputsElement = root->FirstChildElement("inputCCSettings");
    ASSERT_NE(inputsElement, nullptr);
    EXPECT_EQ(inputsElement->IntAttribute("itemCount"), 3);
    // Items are numbered from 0, so "item1" holds inputs[1], the entry that was given number 20.
    ASSERT_NE(inputsElement->FirstChildElement("item1"), nullptr);
    EXPECT_EQ(inputsElement->FirstChildElement("item1")->IntAttribute("number"), 20);
    ASSERT_NE(root->FirstChildElement("outputCCSettings"), nullptr);
    EXPECT_EQ(root->FirstChildElement("outputCCSettings")->IntAttribute("itemCount"), 2);

    // A second object starts from defaults, so the values checked below can only have come from
    // the file.
    auto read = Make(3, 2);
    EXPECT_EQ(TakeText(read->GetSkinFile()), "/srv/skins/custom.xml");
    EXPECT_EQ(read->GetOutputRefreshRate(), 25.0);
    EXPECT_EQ(read->GetProgramChangeChannel(), 3);
    EXPECT_TRUE(read->IsMidiOutForInputParamsEnabled());
    const CMIDICCSettings readInputs = Copy(*read, 3, true);
    EXPECT_EQ(readInputs[1].GetChannel(), 5);
    EXPECT_EQ(readInputs[1].GetNumber(), 20);
    EXPECT_TRUE(readInputs[1].IsMIDIEnabled());
    EXPECT_EQ(readInputs[1].GetCurve(), 9);
    // This entry was not changed; its number is still the default, which equals its index.
    EXPECT_EQ(readInputs[2].GetNumber(), 2);
    const CMIDICCSettings readOutputs = Copy(*read, 2, false);
    EXPECT_EQ(readOutputs[0].GetMax(), 0.25);
    EXPECT_EQ(readOutputs[0].GetType(), 2);
}

TEST_F(DefaultSettings, SkinFileIsStoredRelativeOnlyInsideTheDataFolder)
{
    struct Case
    {
        std::string skin;
        std::string stored;
    };
    // A skin below the data folder is stored without the folder and its slash. Matching the bare
    // folder name would be too loose: the last path would be cut to "2/custom.xml" and come back
    // as a file inside the data folder.
    const Case cases[] = {
        {DataFolder() + "/Skins/custom.xml", "Skins/custom.xml"},
        {"/srv/skins/custom.xml", "/srv/skins/custom.xml"},
        // A neighbour whose name merely begins like the data folder is outside it.
        {DataFolder() + "2/custom.xml", DataFolder() + "2/custom.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skin);
        auto written = Make(1, 1);
        written->SetSkinFile(c.skin.c_str());
        ASSERT_TRUE(written->Save());
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.LoadFile(PreferencesFile().c_str()), tinyxml2::XML_SUCCESS);
        EXPECT_STREQ(document.RootElement()->Attribute("skinFile"), c.stored.c_str());
        // Whatever form is stored, a new object has to return the full path that was set.
        EXPECT_EQ(TakeText(Make(1, 1)->GetSkinFile()), c.skin);
    }
}

TEST_F(DefaultSettings, DefaultAssignmentsCountThroughControllersAndChannels)
{
    struct Expected
    {
        int index, channel, number;
    };
    struct Case
    {
        bool inputs;
        int count;
        std::vector<Expected> expected;
    };
    // With 128 or more inputs, input i gets number i % 128 and channel (i / 128) % 16 + 1: 2047
    // gives channel 16 and number 127, and 2048 wraps round to channel 1 and number 0. Outputs use
    // i + 1 in the same formula, so output 127 is already on channel 2 with number 0.
    const Case cases[] = {
        // Fewer than 128 inputs: one controller each, any channel.
        {true, 127, {{0, 0, 0}, {126, 0, 126}}},
        {true, 128, {{0, 1, 0}, {1, 1, 1}, {127, 1, 127}}},
        {true, 2049, {{128, 2, 0}, {2047, 16, 127}, {2048, 1, 0}}},
        // Outputs start at controller 1 whatever their number.
        {false, 3, {{0, 1, 1}, {2, 1, 3}}},
        {false, 129, {{126, 1, 127}, {127, 2, 0}, {128, 2, 1}}},
        {false, 2048, {{2046, 16, 127}, {2047, 1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE((c.inputs ? "inputs " : "outputs ") + std::to_string(c.count));
        // Only the side under test gets parameters, and nothing is loaded, so the assignments are
        // the computed defaults.
        auto settings = Make(c.inputs ? c.count : 0, c.inputs ? 0 : c.count, false);
        const CMIDICCSettings assigned = Copy(*settings, c.count, c.inputs);
        for (const Expected& e : c.expected)
        {
            SCOPED_TRACE(e.index);
            EXPECT_EQ(assigned[e.index].GetChannel(), e.channel);
            EXPECT_EQ(assigned[e.index].GetNumber(), e.number);
            EXPECT_FALSE(assigned[e.index].IsMIDIEnabled());
            // Inputs start with automation enabled and outputs do not, while MIDI starts disabled
            // for both.
            EXPECT_EQ(assigned[e.index].IsAutomationEnabled(), c.inputs);
            // The limits are the range that MakeParams gave to this index, for example -126 to 127
            // for index 126.
            EXPECT_EQ(assigned[e.index].GetMin(), -e.index);
            EXPECT_EQ(assigned[e.index].GetMax(), e.index + 1.0);
        }
    }
}

TEST_F(DefaultSettings, AssignmentLimitsAreTheEndsOfTheParametersTravel)
{
    Params inputs;
    // The descriptor says 0 to 100 but the mapper runs from 10 to 2. The assignment takes the
    // values at positions 0 and 1, so its minimum may be larger than its maximum.
    inputs.Add(new CParamInfo(Corvel::DataModel::Objects::kParamReal, "reversed", nullptr, nullptr, nullptr, 0.0,
                              100.0, 0.0, new CReversedMapper(10.0, 2.0)));
    CAudioPluginDefaultSettings settings(m_Paths.get());
    settings.SetParamInfos(inputs, *MakeParams(0));
    const CMIDICCSettings assigned = Copy(settings, 1, true);
    EXPECT_EQ(assigned[0].GetMin(), 10.0);
    EXPECT_EQ(assigned[0].GetMax(), 2.0);

    // A reset over a longer vector stops at the last parameter.
    CMIDICCSettings longer(3);
    // Marks an entry that has no parameter behind it. The number 99 must survive, since the reset
    // has only one parameter to go by and must not read beyond it.
    longer[2].SetNumber(99);
    settings.ResetInputCCSettings(longer);
    EXPECT_EQ(longer[0].GetMin(), 10.0);
    EXPECT_EQ(longer[2].GetNumber(), 99);
}

TEST_F(DefaultSettings, OlderFilesGetDefaultsForWhatTheyCannotHold)
{
    struct Case
    {
        int version;
        double rate;
        int programChangeChannel;
    };
    // Every file holds a rate of 20 and channel 5; a default rate of 30 applies.
    const Case cases[] = {{2, 30.0, -1}, {3, 20.0, -1}, {4, 20.0, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // The item counts are 0 and no parameters are set, so the version alone decides what is
        // read.
        WriteFile(PreferencesFile(), "<GlobalSettings version=\"" + std::to_string(c.version) +
                                         "\" skinFile=\"a.xml\" outputRefreshRate=\"20\" "
                                         "programChangeChannel=\"5\"><inputCCSettings itemCount=\"0\"/>"
                                         "<outputCCSettings itemCount=\"0\"/></GlobalSettings>");
        auto settings = Make(0, 0, false);
        // Has to come before Load, which falls back to this rate when the file is too old to hold
        // one.
        settings->SetDefaultOutputRefreshRate(30.0);
        // Loading a file of version 2 or 3 must replace this channel with -1. That differs from a
        // load without a file, which keeps the channel.
        settings->SetProgramChangeChannel(7);
        settings->Load();
        EXPECT_EQ(settings->GetOutputRefreshRate(), c.rate);
        EXPECT_EQ(settings->GetProgramChangeChannel(), c.programChangeChannel);
        // A relative skin name is completed with the data folder, in the old versions as well.
        EXPECT_EQ(TakeText(settings->GetSkinFile()), DataFolder() + "/a.xml");
    }
}

TEST_F(DefaultSettings, DeserializeReportsWhatIsMissing)
{
    // Builds one stored assignment. The index goes into the tag name, and the reader finds the
    // entry by it.
    const auto itemOf = [](int index, int channel, int number) {
        return "<item" + std::to_string(index) + " channel=\"" + std::to_string(channel) + "\" version=\"3\" number=\"" +
               std::to_string(number) +
               "\" midiEnabled=\"1\" automationEnabled=\"1\" curve=\"Linear\" min=\"0\" max=\"1\" type=\"CC\"/>";
    };
    const std::string item = itemOf(0, 4, 9);
    // One item for each of the three inputs, on channel 4 with numbers 9, 10 and 11. These differ
    // from the defaults, channel 0 and numbers 0 to 2, so it is clear whether an item was read.
    const std::string all = item + itemOf(1, 4, 10) + itemOf(2, 4, 11);
    const std::string complete = "version=\"4\" skinFile=\"a.xml\" outputRefreshRate=\"20\" programChangeChannel=\"2\"";
    struct Case
    {
        const char* name;
        std::string attributes;
        std::string inputs;
        bool result;
    };
    // Each row after the first leaves out one thing. The result must then be false, although the
    // remaining data is still applied.
    const Case cases[] = {
        {"complete", complete, all, true},
        // The stored count is not used: missing items are.
        {"fewer items", complete, item, false},
        {"no version", "skinFile=\"a.xml\" outputRefreshRate=\"20\" programChangeChannel=\"2\"",
         all, false},
        {"no skin file", "version=\"4\" outputRefreshRate=\"20\" programChangeChannel=\"2\"",
         all, false},
        {"no program change channel", "version=\"4\" skinFile=\"a.xml\" outputRefreshRate=\"20\"",
         all, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto settings = Make(3, 0);
        Corvel::Serialization::CXmlDataObject document("GlobalSettings");
        // The root is called "Prefs" although the document was created for "GlobalSettings", so
        // reading must not depend on the root's name. The empty output element is enough because
        // there are no output parameters.
        ASSERT_TRUE(document.LoadFromString(("<Prefs " + c.attributes + "><inputCCSettings itemCount=\"3\">" +
                                             c.inputs + "</inputCCSettings><outputCCSettings/></Prefs>")
                                                .c_str()));
        EXPECT_EQ(settings->DeSerialize(document), c.result);
        const CMIDICCSettings assigned = Copy(*settings, 3, true);
        // Checked in the failing cases too: a missing attribute or a missing later item must not
        // keep the first one from being read.
        EXPECT_EQ(assigned[0].GetChannel(), 4);
        EXPECT_EQ(assigned[0].GetNumber(), 9);
        // Picks out the row with a single item, where inputs 1 and 2 have nothing stored.
        if (c.inputs == item)
        {
            // Settings without an item keep their defaults.
            EXPECT_EQ(assigned[1].GetChannel(), 0);
            EXPECT_EQ(assigned[2].GetNumber(), 2);
            EXPECT_TRUE(assigned[2].IsAutomationEnabled());
        }
    }
}

TEST_F(DefaultSettings, UnusableFilesLeaveTheDefaults)
{
    // The text is split around the rate, so the last five files are well formed and differ from a
    // usable one only in that value.
    const std::string rateOf = "<GlobalSettings version=\"4\" skinFile=\"/x.xml\" outputRefreshRate=\"";
    const std::string rest = "\" programChangeChannel=\"2\"><inputCCSettings/><outputCCSettings/></GlobalSettings>";
    const std::string files[] = {
        "",
        "not xml at all",
        "<?xml version=\"1.0\"?>",
        "<GlobalSettings version=\"4\"",
        // A rate that is not a positive number would stop or flood the editor's refresh.
        rateOf + "0" + rest,
        rateOf + "-25" + rest,
        rateOf + "nan" + rest,
        rateOf + "inf" + rest,
        rateOf + "1e999" + rest,
    };
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        WriteFile(PreferencesFile(), file);
        auto settings = Make(1, 1, false);
        // The rate of 40 differs from the built-in 50, so the check below shows that the fallback
        // is the default set here. It also differs from the rates in the files.
        settings->SetDefaultOutputRefreshRate(40.0);
        settings->Load();
        EXPECT_EQ(settings->GetOutputRefreshRate(), 40.0);
        EXPECT_EQ(Copy(*settings, 1, true)[0].GetNumber(), 0);
    }
}

TEST_F(DefaultSettings, LoadRestoresTheDefaultsButKeepsTheMIDIChoices)
{
    auto settings = Make(2, 0);
    // Input 1 has number 1 by default; 64 is a value the load must undo.
    CMIDICCSettings changed = Copy(*settings, 2, true);
    changed[1].SetNumber(64);
    settings->SetInputCCSettings(changed);
    settings->SetSkinFile("/srv/skin.xml");
    settings->SetOutputRefreshRate(10.0);
    settings->SetProgramChangeChannel(7);
    settings->SetMidiOutForInputParamsEnabled(true);

    // Nothing is saved in this test, so Load only resets. Assignments, skin and rate go back to
    // their defaults, but the program change channel and the MIDI output switch stay as they were
    // set.
    settings->Load(); // no file
    EXPECT_EQ(Copy(*settings, 2, true)[1].GetNumber(), 1);
    EXPECT_EQ(TakeText(settings->GetSkinFile()), m_Paths->GetDefaultSkinFilePath());
    EXPECT_EQ(settings->GetOutputRefreshRate(), 50.0);
    EXPECT_EQ(settings->GetProgramChangeChannel(), 7);
    EXPECT_TRUE(settings->IsMidiOutForInputParamsEnabled());
}

TEST_F(DefaultSettings, FailedWritesAreReportedToTheLog)
{
    const CPackageInfo pickup("Ferrand Audio", "Ferrand's Strumfold", "Pickup");
    // The flag is off so that the component folders are not created, which leaves the name
    // "Components" free for the file that gets in the way.
    const CSharedAudioPluginFilePaths componentPaths(&pickup, false);
    const std::string preferencesFolder = componentPaths.GetPreferencesFolderPath();
    // The folder path ends with a slash, so the first parent_path only removes that slash and the
    // second removes the component's name. What is left is the "Components" folder.
    const std::string components = std::filesystem::path(preferencesFolder).parent_path().parent_path().string();

    struct Case
    {
        const char* name;
        const IAudioPluginDataPath* paths;
        std::function<void()> block;
        std::string reported;
    };
    // The two obstacles lie at different places, one in the component's preferences path and one
    // at the product's preferences file, so the first can stay while the second case runs.
    const Case cases[] = {
        // A file where the folder "Components" should be.
        {"folder", &componentPaths, [&] { WriteFile(components, "in the way"); }, components},
        // A folder where the file should be.
        {"file", m_Paths.get(), [&] { std::filesystem::create_directories(PreferencesFile()); }, PreferencesFile()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The obstacle is put in place just before the save, after both layouts have been built
        // and have created their own folders.
        c.block();
        CAudioPluginDefaultSettings settings(c.paths);
        settings.SetParamInfos(*MakeParams(1), *MakeParams(1));
        EXPECT_FALSE(settings.Save()); // no log: still refused, never a crash

        // A new log for each case, attached after the first refused save, so the expected single
        // message belongs to the second save alone.
        CMemMessageLog log;
        settings.SetMessageLog(&log);
        EXPECT_FALSE(settings.Save());
        // Stops the test if the count is wrong, because the next line reads the text of message 0.
        ASSERT_EQ(log.CountMessages(0), 1u);
        EXPECT_NE(std::string(log.GetMessageText(0)).find(c.reported), std::string::npos) << log.GetMessageText(0);
    }

    // A successful save reports nothing and makes the component's folder.
    std::filesystem::remove(components);
    CMemMessageLog log;
    // No parameters are handed over here; settings without assignments must still be saved.
    CAudioPluginDefaultSettings settings(&componentPaths);
    settings.SetMessageLog(&log);
    EXPECT_TRUE(settings.Save());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(std::filesystem::is_regular_file(componentPaths.GetPreferencesFilePath()));
}

TEST_F(DefaultSettings, ChangesNotifyTheirOwnEvents)
{
    CFunctionCommand inputs, outputs, reserved, rate, midiOut;
    // Make has already loaded by the time the commands are connected, so only the calls below are
    // counted.
    auto settings = Make(1, 1);
    settings->GetInputCCSettingsEvent().Connect(inputs);
    settings->GetOutputCCSettingsEvent().Connect(outputs);
    settings->GetReservedEvent().Connect(reserved);
    settings->GetOutputRefreshRateEvent().Connect(rate);
    settings->GetMidiOutForInputParamsEvent().Connect(midiOut);

    // The values are the ones already held, yet the event fires. Assignments notify on each set,
    // while the rate and the MIDI output switch notify only when the value changes.
    settings->SetInputCCSettings(Copy(*settings, 1, true));
    settings->SetOutputCCSettings(Copy(*settings, 1, false));
    settings->SetOutputRefreshRate(50.0); // unchanged
    settings->SetOutputRefreshRate(60.0);
    settings->SetMidiOutForInputParamsEnabled(false); // unchanged
    settings->SetMidiOutForInputParamsEnabled(true);
    // None of these last four calls may add a run to the connected commands. Load in particular
    // resets and rereads the rate and the assignments, so it must do that without notifying.
    settings->SetProgramChangeChannel(4);
    settings->SetSkinFile("/x.xml");
    settings->Save();
    settings->Load();

    EXPECT_EQ(inputs.GetRuns(), 1);
    EXPECT_EQ(outputs.GetRuns(), 1);
    EXPECT_EQ(reserved.GetRuns(), 0);
    EXPECT_EQ(rate.GetRuns(), 1);
    EXPECT_EQ(midiOut.GetRuns(), 1);
}

} // namespace
