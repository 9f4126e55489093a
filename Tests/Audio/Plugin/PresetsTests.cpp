/*
 * Checks how the plug-in internals scan, select, load and save presets, using real files. The
 * fixture gives each test its own factory and user folder; WritePreset fills them through a
 * short-lived CInstance, and the CInstance under test lists what it finds when it is built, so
 * files come first. One combined index runs through both lists, factory presets before user
 * presets, and -1 means that none is selected. Many tests set P0 to a value held by no file before
 * they load, so the host adapter's value tells whether a preset was applied. The last two tests do
 * this work on several threads at once.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/Plugin/IAudioPluginDataPath.h"
#include "Audio/Plugin/IPresetsManager.h"
#include "Audio/Plugin/TAudioPluginConfig.h"
#include "Core/CMemMessageLog.h"
#include "Core/ICommand.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::Plugin::PresetsTests
{
namespace
{

namespace fs = std::filesystem;
using TestSupport::CHostParamAdapter;
using TestSupport::CInternalsTestFilter;

class CTestInternals : public CAudioPluginInternalsBase
{
public:
    using CAudioPluginInternalsBase::CAudioPluginInternalsBase;
    // Shuts down here, while the object is still complete. In the base class's destructor, virtual
    // calls would no longer reach this class.
    ~CTestInternals() override { Shutdown(); }
};

// Counts the preset-changed events of an instance. The counter is atomic because some tests select
// and refresh presets on threads of their own.
class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { count.fetch_add(1); }
    std::atomic<int> count{0};
};

// One plug-in instance over a test filter (parameters P0..P2, range 0..10, default 1)
// with connected host adapters, reading its presets from the given folders.
class CInstance
{
public:
    // The two folders reach the internals through settings, the message loop through services.
    // Both are members of this object and already built when this body runs.
    CInstance(const std::string& factory, const std::string& user, bool saveState = true)
        : settings(factory, user)
    {
        CInternalsTestFilter::COptions filterOptions;
        CAudioPluginSetup setup;
        setup.mainFilter = new CInternalsTestFilter(filterOptions);
        setup.options.saveState = saveState;
        CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        internals = std::make_unique<CTestInternals>(setup, "VST3", settings, services);
        const auto& infos = internals->GetInputParamsInfo();
        // Makes one adapter for each input parameter, with the same info and the default as its
        // starting value, so host side and plug-in agree before they are connected.
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        {
            auto* adapter = new CHostParamAdapter();
            adapter->GetInfo().CopyFrom(infos.GetAt(i));
            adapter->StoreValue(infos.GetAt(i).GetDefaultValue());
            inputs.Add(adapter);
        }
        internals->ConnectHostAdapters(&inputs, &outputs, nullptr, nullptr);
        // Connected last, so events raised while the instance is being set up are not counted.
        internals->GetPresetChangedEvent().Connect(changes);
    }

    ~CInstance()
    {
        // The order matters. The command leaves the event while the internals still exist, then
        // the internals are destroyed by hand. Left to the members' own order, m_Loop would go
        // first, as it is declared after internals, and they would be left with a pointer to a
        // destroyed loop.
        internals->GetPresetChangedEvent().DisconnectAll(&changes);
        internals.reset();
    }

    // Filter parameter k (plug-in input k + 1: "Bypass" comes first).
    double Param(std::int32_t k) { return inputs.GetAt(k + 1).GetValue(); }
    // Writes to the host's adapter, so the value takes the same way as a change made by the host.
    // SetParam(0, 9.0) sets P0, which is input 1.
    void SetParam(std::int32_t k, double value) { inputs.GetAt(k + 1).SetValue(value); }

    // The internals return a new character array that the caller has to free, so the text is
    // copied before delete[]. A null result becomes "<null>", and delete[] on null does nothing.
    std::string Name() const
    {
        char* text = internals->GetCurrentPresetName();
        std::string result = text != nullptr ? text : "<null>";
        delete[] text;
        return result;
    }

    // Follows the same ownership rule as Name: copy, then free the array.
    std::string Path() const
    {
        char* text = internals->GetCurrentPresetFilePath();
        std::string result = text != nullptr ? text : "<null>";
        delete[] text;
        return result;
    }

    IPresetsManager& Presets() { return *internals; }

    // Declared before internals, so the folder settings handed to them outlive them.
    TAudioPluginConfig<TestSupport::CFolderPaths> settings;
    CoreUtilities::TCollection<CHostParamAdapter, IPluginGUIConnections::IParam,
                               Containers::IVector<IPluginGUIConnections::IParam>>
        inputs;
    CoreUtilities::TCollection<CHostParamAdapter, IPluginGUIConnections::IConstParam> outputs;
    CCountingCommand changes;
    std::unique_ptr<CTestInternals> internals;

private:
    // Never run: no timer fires behind a test's back.
    System::CMessageLoop m_Loop;
};

// Joins the names with commas in list order, so one string comparison checks content, order and
// count together.
std::string Names(const Containers::IConstVector<IPreset>& presets)
{
    std::string text;
    for (std::int32_t i = 0; i < presets.GetCount(); ++i)
        text += std::string(i > 0 ? "," : "") + presets.GetAt(i).GetName();
    return text;
}

// Writes a folder as its name and, in brackets, its own indexes followed by its sub-folders,
// recursively. A folder "Sub" that holds index 0 gives "Sub(0 )"; each index is followed by a
// space, also the last one.
std::string Describe(const Containers::IFolder<int>& folder)
{
    std::string text = std::string(folder.GetName()) + "(";
    for (std::int32_t i = 0; i < folder.GetItems().GetCount(); ++i)
        text += std::to_string(folder.GetItems().GetAt(i)) + " ";
    for (std::int32_t i = 0; i < folder.GetSubFolders().GetCount(); ++i)
        text += Describe(folder.GetSubFolders().GetAt(i));
    return text + ")";
}

// A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A fresh temporary folder with "factory" and "user" inside, removed afterwards.
class PresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place and therefore needs a writable buffer, which
        // pattern.data() gives. The name is unique, so tests that run at the same time do not
        // share files.
        std::string pattern = (fs::temp_directory_path() / "corvel-presets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        fs::create_directories(Factory());
        fs::create_directories(User());
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn a passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }

    // With the trailing "/" the file paths give.
    std::string Factory() const { return m_Root + "/factory/"; }
    std::string User() const { return m_Root + "/user/"; }
    std::string Root() const { return m_Root; }

    // Writes preset files whose P0 is the given value, through an instance of their own
    // that reads no presets. relative is under folder.
    void WritePreset(const std::string& folder, const std::string& relative, double p0)
    {
        // Plain concatenation: folder has to end in "/", as Factory() and User() do.
        const std::string path = folder + relative;
        // Saving does not create folders, so the path's parent must exist first.
        fs::create_directories(fs::path(path).parent_path());
        CInstance writer(Root() + "/none/", Root() + "/none/");
        writer.SetParam(0, p0);
        // A failed ASSERT leaves this helper only; the calling test records the failure and goes
        // on.
        ASSERT_TRUE(writer.Presets().SavePresetFile(path.c_str())) << path;
    }

    void WriteText(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and can be read as soon as the helper returns. The text is written with its
        // full length, zero bytes included.
        std::ofstream(path) << text;
    }

    // The documented user tree: Bass/ and Lead/ with presets, an empty Pads/, two
    // root files and two files that are no presets; three factory presets, one in a
    // sub-folder. Every preset's P0 is its own value.
    void MakeDocumentedTree()
    {
        // The combined indexes that the tests use come from this tree: Crunch 0, Clean 1, Default
        // 2, B1 3, B2 4, L1 5, A 6, My.Sound 7. A file added here moves the indexes after it and,
        // in a user folder, the bank limits too.
        WritePreset(Factory(), "Clean.preset", 1.5);
        WritePreset(Factory(), "Default.preset", 2.5);
        WritePreset(Factory(), "Sub/Crunch.preset", 3.5);
        WritePreset(User(), "Bass/B1.preset", 4.5);
        WritePreset(User(), "Bass/B2.preset", 5.5);
        WritePreset(User(), "Lead/L1.preset", 6.5);
        fs::create_directories(User() + "Pads");
        WritePreset(User(), "A.preset", 7.5);
        WritePreset(User(), "My.Sound.preset", 8.5);
        // The extension must match in case and stand at the end of the name. Neither of these two
        // files may show up in a list.
        WriteText(User() + "X.PRESET", "<Preset/>");
        WriteText(User() + "X.preset.bak", "<Preset/>");
    }

private:
    std::string m_Root;
};

TEST_F(PresetsTest, ScanGivesTheDocumentedListsTreesAndGroups)
{
    MakeDocumentedTree();
    CInstance plugin(Factory(), User());
    IPresetsManager& presets = plugin.Presets();

    // A folder's sub-folders (sorted) come before its own files (sorted).
    EXPECT_EQ(Names(presets.GetFactoryPresets()), "Crunch,Clean,Default");
    EXPECT_EQ(Names(presets.GetUserPresets()), "B1,B2,L1,A,My.Sound");
    EXPECT_EQ(Describe(presets.GetFactoryPresetsFolder()), "Factory Presets(1 2 Sub(0 ))");
    // The trees hold positions within their own list, so user folders start again at 0. The groups
    // checked next hold combined indexes instead: Bass 0 + 3 = 3, Lead 2 + 3 = 5. Pads has no
    // presets, so its start, 6, is also the start of the root files.
    EXPECT_EQ(Describe(presets.GetUserPresetsFolder()), "User Presets(3 4 Bass(0 1 )Lead(2 )Pads())");
    // Bass, Lead, the empty Pads, then the root files; indexes are combined (3 factory).
    EXPECT_EQ(plugin.internals->GetUserPresetGroups(), (std::vector<std::int32_t>{3, 5, 6, 6}));

    // Each preset knows its combined index and file.
    auto* b2 = dynamic_cast<CXMLPresetFile*>(&presets.GetUserPresets().GetAt(1));
    ASSERT_NE(b2, nullptr);
    // Second in the user list, position 1, after three factory presets: 1 + 3 = 4.
    EXPECT_EQ(b2->GetIndex(), 4);
    EXPECT_EQ(std::string(b2->GetFilePath()), User() + "Bass/B2.preset");
}

TEST_F(PresetsTest, MissingFoldersGiveNoPresets)
{
    CInstance plugin(Root() + "/nowhere/", "");
    EXPECT_EQ(plugin.Presets().GetFactoryPresets().GetCount(), 0);
    EXPECT_EQ(plugin.Presets().GetUserPresets().GetCount(), 0);
    EXPECT_EQ(Describe(plugin.Presets().GetUserPresetsFolder()), "User Presets()");
    EXPECT_TRUE(plugin.internals->GetUserPresetGroups().empty());
    // Nothing to load: the index is only selected.
    EXPECT_FALSE(plugin.Presets().SelectNextPreset());
    // The step starts from -1, no selection, and so arrives at 0 even though the lists are empty.
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 0);
    EXPECT_EQ(plugin.Name(), "Default Settings");
}

TEST_F(PresetsTest, ProgramChangeSelectsByBankAndProgram)
{
    MakeDocumentedTree();
    struct CCase
    {
        std::int32_t bank;
        std::int32_t program;
        std::int32_t index; // -1: nothing happens
        std::int32_t expectedBank;
        double p0;
    };
    // Bank 0 is the factory list and bank n the user group n - 1. Bank 1 starts at 3 and ends
    // before Lead's 5, so program 1 gives 3 + 1 = 4 and program 2 gives nothing, rather than
    // running on into Lead. Bank 3 is the empty Pads, where no program is valid. Bank 4 holds the
    // root files: 6 + 1 = 7. Bank 5 lies past the last group.
    const CCase cases[] = {
        {0, 0, 0, 0, 3.5},  {0, 2, 2, 0, 2.5},  {0, 3, -1, 0, 0},   {1, 0, 3, 1, 4.5},
        {1, 1, 4, 1, 5.5},  {1, 2, -1, 0, 0},   {2, 0, 5, 2, 6.5},  {3, 0, -1, 0, 0},
        {4, 1, 7, 4, 8.5},  {4, 2, -1, 0, 0},   {5, 0, -1, 0, 0},   {-1, 0, -1, 0, 0},
        {0, -1, -1, 0, 0},
    };
    for (const CCase& c : cases)
    {
        CInstance plugin(Factory(), User());
        // No preset in the tree has P0 at 9.0, so a value still at 9.0 proves that nothing was
        // loaded.
        plugin.SetParam(0, 9.0);
        plugin.internals->ApplyProgramChange(c.bank, c.program);
        SCOPED_TRACE("bank " + std::to_string(c.bank) + " program " + std::to_string(c.program));
        // A refused change must leave both the selection and the parameters as they were. The bank
        // is not checked in these rows, and their last two columns are placeholders.
        if (c.index < 0)
        {
            EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), -1);
            EXPECT_DOUBLE_EQ(plugin.Param(0), 9.0);
            continue;
        }
        EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), c.index);
        EXPECT_EQ(plugin.internals->GetCurrentPresetBank(), c.expectedBank);
        EXPECT_DOUBLE_EQ(plugin.Param(0), c.p0);
    }
}

TEST_F(PresetsTest, PlainProgramChangeChoosesWithinTheCurrentGroup)
{
    MakeDocumentedTree();
    CInstance plugin(Factory(), User());
    plugin.internals->GetProgramChangeChannel().SetValue(0);
    // Visits Lead first, so the test also shows that the group follows the latest selection. In
    // Bass, program 1 is 3 + 1 = 4; in Lead, which holds a single preset, it would select nothing.
    ASSERT_TRUE(plugin.internals->SelectPreset(5)); // Lead/L1: bank 2
    ASSERT_EQ(plugin.internals->GetCurrentPresetBank(), 2);
    ASSERT_TRUE(plugin.internals->SelectPreset(3)); // Bass/B1: bank 1

    MIDI::CMIDIEvent change;
    // 0xC0 is the MIDI status byte of a program change on the first channel. Such a message has
    // one data byte, the program, hence the size of 2.
    change.GetData()[0] = 0xC0;
    change.GetData()[1] = 1;
    change.SetSize(2);
    MIDICCRecord record;
    plugin.internals->HandleMIDIEvent(change, record);
    // Called by hand because the instance's message loop does not run. The test plays the timer's
    // part to have the received change carried out.
    plugin.internals->OnProgramChangeTimer();
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 4);
    EXPECT_EQ(plugin.Name(), "B2");
    EXPECT_DOUBLE_EQ(plugin.Param(0), 5.5);
}

TEST_F(PresetsTest, BankThatSelectsNothingLeavesTheNextPlainProgramChangeInTheCurrentGroup)
{
    MakeDocumentedTree();
    CInstance plugin(Factory(), User());
    plugin.internals->GetProgramChangeChannel().SetValue(0);
    // Each message is followed by its own timer call, so the bank message has been dealt with
    // before the program change arrives.
    ASSERT_TRUE(plugin.internals->SelectPreset(3)); // Bass/B1: bank 1
    auto send = [&](const MIDI::CMIDIEvent& event)
    {
        MIDICCRecord record;
        plugin.internals->HandleMIDIEvent(event, record);
        plugin.internals->OnProgramChangeTimer();
    };
    MIDI::CMIDIEvent change;
    change.GetData()[0] = 0xC0;
    change.SetSize(2);

    // The factory bank has three presets: program 5 selects nothing.
    send(TestSupport::ControlChange(1, 0, 0));
    change.GetData()[1] = 5;
    send(change);
    // Program 5 lies outside the factory bank's 0 to 2, so B1 stays selected.
    ASSERT_EQ(plugin.Presets().GetCurrentPresetIndex(), 3);

    // No bank message precedes this one. It must count within Bass, 3 + 1 = 4; if the factory bank
    // had remained in force, it would select index 1.
    change.GetData()[1] = 1;
    send(change);
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 4);
    EXPECT_EQ(plugin.Name(), "B2");
}

TEST_F(PresetsTest, SelectPresetWrapsAroundBothEnds)
{
    WritePreset(Factory(), "F0.preset", 1.25);
    WritePreset(Factory(), "F1.preset", 2.25);
    WritePreset(Factory(), "F2.preset", 3.25);
    WritePreset(User(), "U0.preset", 4.25);
    WritePreset(User(), "U1.preset", 5.25);
    struct CCase
    {
        std::int32_t start; // selected first; -1: none
        // With a step other than 0 the target is not used, and those rows simply carry a 0 there.
        int step;           // 0: SelectPreset(target), +1 next, -1 previous
        std::int32_t target;
        std::int32_t loaded;
        double p0;
        const char* name;
    };
    // Five presets give the indexes 0 to 4. Target -1 wraps to 4 and target 5 to 0. A step back
    // with nothing selected also lands on 4, the last preset, and the step from 2 to 3 crosses
    // from the factory list to the user list.
    const CCase cases[] = {
        {-1, 0, -1, 4, 5.25, "U1"}, {-1, 0, 5, 0, 1.25, "F0"},  {-1, 0, 3, 3, 4.25, "U0"},
        {4, +1, 0, 0, 1.25, "F0"},  {0, -1, 0, 4, 5.25, "U1"},  {-1, -1, 0, 4, 5.25, "U1"},
        {2, +1, 0, 3, 4.25, "U0"},
    };
    for (const CCase& c : cases)
    {
        CInstance plugin(Factory(), User());
        // The indexes in the table hold only for three factory and two user presets, so the test
        // stops here if the scan found anything else.
        ASSERT_EQ(plugin.Presets().GetFactoryPresets().GetCount(), 3);
        ASSERT_EQ(plugin.Presets().GetUserPresets().GetCount(), 2);
        if (c.start >= 0)
        {
            ASSERT_TRUE(plugin.internals->SelectPreset(c.start));
        }
        SCOPED_TRACE("start " + std::to_string(c.start) + " step " + std::to_string(c.step));
        const bool loaded = c.step == 0   ? plugin.internals->SelectPreset(c.target)
                            : c.step > 0 ? plugin.Presets().SelectNextPreset()
                                         : plugin.Presets().SelectPreviousPreset();
        EXPECT_TRUE(loaded);
        EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), c.loaded);
        EXPECT_EQ(plugin.Name(), c.name);
        EXPECT_DOUBLE_EQ(plugin.Param(0), c.p0);
    }
}

TEST_F(PresetsTest, UserRootDefaultWinsAndResetFallsBackToTheLastFactoryDefault)
{
    // Four presets share the name "Default" and differ in P0, so the value tells which one was
    // loaded. Combined indexes: Alpha's 0, factory root 1, Sub's 2, user root 3.
    WritePreset(Factory(), "Alpha/Default.preset", 2.0);
    WritePreset(Factory(), "Default.preset", 3.0);
    WritePreset(User(), "Default.preset", 4.0);
    WritePreset(User(), "Sub/Default.preset", 5.0);

    {
        CInstance plugin(Factory(), User());
        // Moves P0 away from the values in the files, so that 4.0 afterwards can only come from a
        // load.
        plugin.SetParam(0, 9.0);
        EXPECT_TRUE(plugin.Presets().LoadInitialState());
        EXPECT_DOUBLE_EQ(plugin.Param(0), 4.0);
        EXPECT_EQ(plugin.Name(), "Default");
        EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 3); // after Sub/Default
        EXPECT_EQ(plugin.Path(), User() + "Default.preset");

        // Removes the user's root file and brings the list up to date as well: the one name left
        // is that of Sub's preset.
        plugin.Presets().ResetDefaultPreset();
        EXPECT_FALSE(fs::exists(User() + "Default.preset"));
        EXPECT_EQ(Names(plugin.Presets().GetUserPresets()), "Default");
        // P0 is moved away again, as it still holds the 4.0 of the first load.
        plugin.SetParam(0, 9.0);
        EXPECT_TRUE(plugin.Presets().LoadInitialState());
        // The last factory "Default" is the root one, not Alpha's.
        EXPECT_DOUBLE_EQ(plugin.Param(0), 3.0);
        EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 1);
    }

    // Only a user "Default" in a sub-folder: the factory one still stands.
    CInstance plugin(Factory(), User());
    plugin.SetParam(0, 9.0);
    plugin.Presets().LoadInitialState();
    EXPECT_DOUBLE_EQ(plugin.Param(0), 3.0);
}

TEST_F(PresetsTest, WithoutADefaultTheInitialStateIsEveryDefault)
{
    // A factory preset under another name must not serve as a substitute for the missing default.
    WritePreset(Factory(), "Other.preset", 2.0);
    CInstance plugin(Factory(), User());
    plugin.SetParam(0, 9.0);
    plugin.SetParam(2, 7.0);
    // Going back to the parameters' own defaults counts as success. Two parameters are checked, P0
    // and P2, and no preset becomes current.
    EXPECT_TRUE(plugin.Presets().LoadInitialState());
    EXPECT_DOUBLE_EQ(plugin.Param(0), 1.0);
    EXPECT_DOUBLE_EQ(plugin.Param(2), 1.0);
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), -1);
}

TEST_F(PresetsTest, PreparationLoadsTheInitialStateOnlyWhenAsked)
{
    WritePreset(User(), "Default.preset", 4.0);
    // The same steps with and without the request: without it the host's 9.0 has to survive the
    // preparation.
    for (const bool applyDefaults : {false, true})
    {
        SCOPED_TRACE(applyDefaults);
        CInstance plugin(Factory(), User());
        plugin.SetParam(0, 9.0);
        DSP::CProcessSetup setup;
        setup.maxBlockSize = 64;
        setup.inputCount = 2;
        setup.outputCount = 2;
        setup.applyDefaults = applyDefaults;
        plugin.internals->PrepareProcessing(setup, 48000.0);
        EXPECT_DOUBLE_EQ(plugin.Param(0), applyDefaults ? 4.0 : 9.0);
        // There are no factory presets here, so the user's Default has the combined index 0.
        EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), applyDefaults ? 0 : -1);
    }
}

TEST_F(PresetsTest, SaveDefaultPresetWritesTheInitDocumentAndMakesItCurrent)
{
    WritePreset(Factory(), "Default.preset", 3.0);
    CInstance plugin(Factory(), User());
    plugin.SetParam(0, 6.0);
    ASSERT_TRUE(plugin.Presets().SaveDefaultPreset());

    // The default preset also stores its own name and its path, the latter without the user
    // folder. A file written by SavePresetFile carries no progName, as the round-trip test checks.
    const std::string text = ReadText(User() + "Default.preset");
    EXPECT_NE(text.find("progName=\"Default\""), std::string::npos) << text;
    EXPECT_NE(text.find("currentPresetFilePath=\"Default.preset\""), std::string::npos) << text;
    EXPECT_EQ(plugin.Name(), "Default");
    // The factory's Default has index 0, so the file just saved follows as 1. The list must have
    // been refreshed within the save for it to be found.
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 1);

    // A new instance starts from it.
    CInstance next(Factory(), User());
    next.Presets().LoadInitialState();
    // Both folders now hold a Default. The saved 6.0 shows that the user's one is taken before the
    // factory's 3.0.
    EXPECT_DOUBLE_EQ(next.Param(0), 6.0);
    EXPECT_EQ(next.Presets().GetCurrentPresetIndex(), 1);
}

TEST_F(PresetsTest, SaveAndLoadRoundTripThroughTheStateDocument)
{
    WritePreset(Factory(), "F0.preset", 1.5);
    CInstance plugin(Factory(), User());
    plugin.SetParam(0, 7.5);
    plugin.SetParam(1, 3.0);
    const std::string path = User() + "Bass/New.preset";
    // The folder has to be made first, because a save into a missing folder fails.
    fs::create_directories(User() + "Bass");
    const int before = plugin.changes.count.load();
    ASSERT_TRUE(plugin.Presets().SavePresetFile(path.c_str()));
    EXPECT_GT(plugin.changes.count.load(), before);
    // Saved inside the user folder: current with its user index after the refresh.
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 1);
    // The index is one factory preset plus position 0 in the user list. Bass is the first user
    // group, hence bank 1.
    EXPECT_EQ(plugin.internals->GetCurrentPresetBank(), 1);
    EXPECT_EQ(plugin.Name(), "New");
    EXPECT_EQ(plugin.Path(), path);
    // A preset file carries no current preset of its own.
    EXPECT_EQ(ReadText(path).find("progName"), std::string::npos);

    // The parameters are changed and another preset is selected, so the values checked after the
    // load can come only from the saved file.
    plugin.SetParam(0, 2.0);
    plugin.SetParam(1, 9.0);
    ASSERT_TRUE(plugin.internals->SelectPreset(0));
    EXPECT_DOUBLE_EQ(plugin.Param(0), 1.5);
    ASSERT_TRUE(plugin.Presets().LoadPresetFile(path.c_str()));
    EXPECT_DOUBLE_EQ(plugin.Param(0), 7.5);
    EXPECT_DOUBLE_EQ(plugin.Param(1), 3.0);
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 1);
    EXPECT_EQ(plugin.Name(), "New");

    // Saved elsewhere: no index, the name from the file name.
    const std::string elsewhere = Root() + "/Else.where.preset";
    ASSERT_TRUE(plugin.Presets().SavePresetFile(elsewhere.c_str()));
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), -1);
    // Only the ".preset" at the end is cut off; the dot inside the name stays.
    EXPECT_EQ(plugin.Name(), "Else.where");
    EXPECT_EQ(plugin.Path(), elsewhere);
}

TEST_F(PresetsTest, WithoutSaveStateTheFileHoldsOnlyTheRoot)
{
    // The third argument turns saveState off. The file then has its root element but no
    // inputParams, so the 7.5 set below is not written.
    CInstance plugin(Factory(), User(), false);
    plugin.SetParam(0, 7.5);
    const std::string path = User() + "Bare.preset";
    ASSERT_TRUE(plugin.Presets().SavePresetFile(path.c_str()));
    const std::string text = ReadText(path);
    EXPECT_NE(text.find("<Preset"), std::string::npos) << text;
    EXPECT_EQ(text.find("inputParams"), std::string::npos) << text;
    // A file with nothing but the root is still listed and becomes the current preset.
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 0);
}

TEST_F(PresetsTest, FailedSaveIsReportedAndKeepsTheCurrentPreset)
{
    WritePreset(User(), "Keep.preset", 4.0);
    CInstance plugin(Factory(), User());
    CoreUtilities::CMemMessageLog log;
    plugin.internals->SetPresetsMessageLog(&log);
    // Makes Keep current first, so that the failed save has a name, a path and an index it could
    // wrongly replace.
    ASSERT_TRUE(plugin.internals->SelectPreset(0));
    ASSERT_EQ(plugin.Name(), "Keep");

    // Neither "missing" nor "folder" exists. The save must not create them, and must therefore
    // fail.
    const std::string path = Root() + "/missing/folder/Lost.preset";
    EXPECT_FALSE(plugin.Presets().SavePresetFile(path.c_str()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(plugin.Name(), "Keep");
    EXPECT_EQ(plugin.Path(), User() + "Keep.preset");
    EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), 0);
    // One failed save gives exactly one message, and its text names the file concerned.
    ASSERT_EQ(log.CountMessages(0), 1u);
    EXPECT_NE(std::string(log.GetMessageText(0)).find(path), std::string::npos);

    // Without a user folder the default preset has nowhere to go.
    CInstance homeless(Factory(), "");
    EXPECT_FALSE(homeless.Presets().SaveDefaultPreset());
    EXPECT_EQ(homeless.Name(), "Default Settings");
    // A bare file name would be resolved against the working directory, so a stray file would turn
    // up there.
    EXPECT_FALSE(fs::exists("Default.preset"));
}

TEST_F(PresetsTest, LoadOfAFileThatDoesNotParseChangesNothing)
{
    WritePreset(User(), "Good.preset", 4.0);
    const std::string bad = User() + "Bad/";
    WriteText(bad + "Empty.preset", "");
    WriteText(bad + "Text.preset", "not a document at all");
    WriteText(bad + "Open.preset", "<Preset inputParams=");
    WriteText(bad + "Declaration.preset", "<?xml version=\"1.0\"?>");
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end. Three bytes before the nine characters of "<Preset/>" make 12.
    WriteText(bad + "Binary.preset", std::string("\0\xff\xfe<Preset/>", 12));
    // Besides the broken files, the list holds a file that does not exist and the folder itself.
    const std::string paths[] = {bad + "Empty.preset", bad + "Text.preset",   bad + "Open.preset",
                                 bad + "Declaration.preset", bad + "Binary.preset", bad + "Absent.preset",
                                 bad,                  ""};
    CInstance plugin(Factory(), User());
    // Files of sub-folders come before root files, so Good is the last user preset however many
    // files from Bad are listed. Without factory presets, its position in the user list is also
    // its combined index.
    ASSERT_TRUE(plugin.internals->SelectPreset(plugin.Presets().GetUserPresets().GetCount() - 1));
    ASSERT_EQ(plugin.Name(), "Good");
    // Differs from Good's own 4.0, so a reload of the current preset would be noticed as well as a
    // partial load.
    plugin.SetParam(0, 9.0);
    const int before = plugin.changes.count.load();
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(plugin.Presets().LoadPresetFile(path.c_str()));
        EXPECT_EQ(plugin.Name(), "Good");
        EXPECT_EQ(plugin.Path(), User() + "Good.preset");
        EXPECT_DOUBLE_EQ(plugin.Param(0), 9.0);
    }
    // Taken after all the failed loads: not one of them may have raised the preset-changed event.
    EXPECT_EQ(plugin.changes.count.load(), before);
    EXPECT_FALSE(plugin.Presets().LoadPresetFile(nullptr));
}

TEST_F(PresetsTest, CurrentPathLooksTheIndexUp)
{
    MakeDocumentedTree();
    CInstance plugin(Factory(), User());
    struct CCase
    {
        std::string path;
        std::int32_t index;
        const char* name;
        std::int32_t bank;
    };
    // A path found in the lists brings its index and the bank of its group, for example 5 and bank
    // 2 for L1. An unknown path keeps the name taken from the file name, but has index -1 and bank
    // 0.
    const CCase cases[] = {
        {Factory() + "Sub/Crunch.preset", 0, "Crunch", 0},
        {User() + "Lead/L1.preset", 5, "L1", 2},
        {User() + "My.Sound.preset", 7, "My.Sound", 4},
        {User() + "Lead/Gone.preset", -1, "Gone", 0},
        {Root() + "/elsewhere/Far.preset", -1, "Far", 0},
    };
    // All rows run on one instance, so the unknown paths must also clear the index and bank left
    // by the row before.
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        plugin.Presets().SetCurrentPresetFilePath(c.path.c_str());
        EXPECT_EQ(plugin.Presets().GetCurrentPresetIndex(), c.index);
        EXPECT_EQ(plugin.Name(), c.name);
        EXPECT_EQ(plugin.internals->GetCurrentPresetBank(), c.bank);
    }
}

TEST_F(PresetsTest, FactorySubfolderOptionFollowsTheLastFactoryDefault)
{
    struct CCase
    {
        const char* defaultPreset; // under the factory folder
        std::int32_t option;
    };
    // The option is 1 when the default lies in a sub-folder such as "Factory Presets" or
    // "FactoryOld", so the folder's name need not match one exact text. A default in the root or
    // in "Other" gives 0, as does a preset of another name in the right folder.
    const CCase cases[] = {
        {"Factory Presets/Default.preset", 1},
        {"FactoryOld/Default.preset", 1},
        {"Default.preset", 0},
        {"Other/Default.preset", 0},
        {"Factory Presets/NotDefault.preset", 0},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.defaultPreset);
        // Emptied for each row, so the one preset written below is the only factory preset.
        fs::remove_all(Factory());
        fs::create_directories(Factory());
        WritePreset(Factory(), c.defaultPreset, 2.0);
        CInstance plugin(Factory(), User());
        EXPECT_EQ(plugin.internals->GetPluginOptions().factoryPresetsSubfolder, c.option);
    }
}

TEST_F(PresetsTest, ConnectionsOfferThePresetsManager)
{
    CInstance plugin(Factory(), User());
    // Compares addresses: the connections must offer this very instance, so that a change made
    // through them is a change to the same lists and selection.
    EXPECT_EQ(plugin.internals->GetConnections().GetPresetsManager(), &plugin.Presets());
}

// Refreshes and selections on two threads while a third reads the current preset.
TEST_F(PresetsTest, ConcurrentRefreshSelectionAndReadsStayConsistent)
{
    WritePreset(Factory(), "F0.preset", 1.0);
    WritePreset(User(), "U0.preset", 2.0);
    WritePreset(User(), "U1.preset", 3.0);
    CInstance plugin(Factory(), User());
    std::atomic<bool> stop{false};
    // Rebuilds the lists again and again while the stepper loads from them, which exposes a list
    // replaced in the middle of a selection.
    std::thread refresher([&] {
        for (int i = 0; i < 40; ++i)
            plugin.Presets().RefreshPresets();
    });
    std::thread stepper([&] {
        for (int i = 0; i < 40; ++i)
            plugin.Presets().SelectNextPreset();
    });
    std::thread reader([&] {
        while (!stop.load())
        {
            const std::string name = plugin.Name();
            // The reader may come before the first selection, so "Default Settings" is allowed
            // too. Any other text would be a name read while it was being changed.
            EXPECT_TRUE(name == "F0" || name == "U0" || name == "U1" || name == "Default Settings") << name;
        }
    });
    // The two loops end by themselves after 40 rounds. The reader ends only once stop is set, so
    // it has to be joined after that; joined earlier, it would keep the test waiting forever.
    refresher.join();
    stepper.join();
    stop.store(true);
    reader.join();
    const std::int32_t index = plugin.Presets().GetCurrentPresetIndex();
    // Three presets allow the indexes 0 to 2, and after 40 steps -1 is no longer accepted.
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 3);
}

// A bank program change refreshes the user presets, which destroys every user preset
// object; one that loads on another thread meanwhile must stay alive until it is done.
TEST_F(PresetsTest, BankChangeOnAnotherThreadWaitsForAUserPresetThatLoads)
{
    WritePreset(User(), "Bass/B1.preset", 4.5);
    WritePreset(User(), "Bass/B2.preset", 5.5);
    CInstance plugin(Factory(), User());
    // Valid only until the refresh on the other thread, which destroys the object behind it. The
    // reference is not used again after Load has returned.
    IPreset& b2 = plugin.Presets().GetUserPresets().GetAt(1);

    // When B2's values reach the host adapters its load is under way: the program-change
    // thread starts then, and first sees whether it could refresh at that moment.
    std::atomic<bool> started{false};
    // -1 until the lock has been tried, then 0 if it was held and 1 if it was free.
    std::atomic<int> couldRefresh{-1};
    std::thread bankChange;
    Corvel::Test::CLambdaCommand duringLoad(
        [&]
        {
            // The bank change loads B1 and so changes P0 again, which runs this command a second
            // time, now on the new thread. It has to return at once: assigning to bankChange while
            // that thread is joinable would end the program.
            if (started.exchange(true))
                return;
            bankChange = std::thread(
                [&]
                {
                    System::CCriticalSection& lock = plugin.internals->GetPresetsLock();
                    const bool free = lock.TryLock();
                    if (free)
                        lock.Unlock();
                    // Must come before ApplyProgramChange. The loading thread waits for this value
                    // inside its load, and the program change waits for that load, so in the
                    // opposite order both would wait for each other.
                    couldRefresh.store(free ? 1 : 0);
                    plugin.internals->ApplyProgramChange(1, 0);
                });
            // Keeps the load under way until the other thread has tried the lock; otherwise the
            // load might be over before the attempt.
            while (couldRefresh.load() < 0)
                std::this_thread::yield();
        });
    // Input 1 is P0, as "Bypass" comes first. B2 sets it to 5.5, which differs from the default 1,
    // so its load raises the event.
    plugin.inputs.GetAt(1).GetValueChangedEvent().Connect(duringLoad);
    b2.Load();
    // Without the event no thread was started, and join on an empty thread would throw.
    ASSERT_TRUE(started.load());
    bankChange.join();
    // Disconnected after the join, since the bank change still raises this event, and before
    // duringLoad is destroyed at the end of the test.
    plugin.inputs.GetAt(1).GetValueChangedEvent().DisconnectAll(&duringLoad);

    // The lock was held while the preset loaded, which is what makes the refresh wait.
    EXPECT_EQ(couldRefresh.load(), 0);
    // The bank change came after: bank 1, program 0.
    EXPECT_EQ(plugin.Name(), "B1");
    EXPECT_DOUBLE_EQ(plugin.Param(0), 4.5);
}

} // namespace
} // namespace Corvel::Audio::Plugin::PresetsTests
