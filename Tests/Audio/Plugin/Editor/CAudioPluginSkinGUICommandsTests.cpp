/*
 * Runs the editor's commands for presets, clipboard, control settings, help and the about box, and
 * checks what reaches the outside. Scripted dialogs supply the user's answers, while the fixture's
 * fakes record preset calls, alerts and preference writes and return the results a test sets. The
 * editor's changed flag is the state most preset tests turn on: it is raised first, and must drop
 * when the command succeeds and stay when it fails. The fakes live for a whole test, so loops over
 * cases reset the records they compare before running the next command.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/Plugin/CMIDIController.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "System/CClipboard.h"
#include "Tests/Audio/Plugin/Editor/EditorCommandsFixture.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/FontLibrarySuppressions.h"

// The suite's alerts measure their text. Fontconfig links its patterns by encoded offsets,
// which the leak checker cannot follow: its caches, made once per process, would count as
// leaks.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker finds this hook by its unmangled C name. Each line of the text is a rule of
    // the form type:pattern, and this one drops leaks that have a libfontconfig.so frame in their
    // allocation stack.
    return "leak:libfontconfig.so\n";
}

// The alerts draw text: see the font libraries' note.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

namespace Corvel::Test {
namespace {

using AppEngine::GUIActions::Test::CRecordingProcessRunner;
using AppEngine::GUIActions::Test::CScriptedDialogs;

class CEditorCommands : public CEditorCommandsTest
{
protected:
    CEditorCommands()
    {
        // The clipboard is one instance for the process, so a preset copied by an earlier test
        // would otherwise still be there and change what CanPaste answers.
        System::CClipboard::GetInstance().Clear();
        Connect();
        // Drops whatever connecting recorded, so tests that compare the whole call list see just
        // the calls of their own command.
        presets.calls.clear();
    }
    // Joins by plain concatenation, so the folder path must already end with a separator for the
    // result to name a file inside it.
    std::string UserPreset(const std::string& name) const { return paths.GetUserPresetsFolderPath() + name; }
};

TEST_F(CEditorCommands, FailedLoadFromTheDialogAlertsOnceAndKeepsThePresetModified)
{
    // Raised by hand, because a flag that was false from the start could not show whether the
    // failed load kept it.
    editor.SetChanged(true);
    presets.loadResult = false;
    CScriptedDialogs dialogs({"accept /elsewhere/broken.preset"});
    editor.LoadPreset();
    // Comparing the whole list, not searching it, is what proves that there was a single alert.
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Load Preset Error: Could not load preset file. Invalid preset file. (critical)"});
    EXPECT_EQ(presets.calls, std::vector<std::string>{"load:/elsewhere/broken.preset|"});
    EXPECT_TRUE(editor.IsChanged());
    EXPECT_FALSE(editor.GetSkinWidget().GetSkinData().IsCaptured());
}

TEST_F(CEditorCommands, LoadDialogProposesTheUserPresetsFolderAndClearsTheFlagOnSuccess)
{
    editor.SetChanged(true);
    CScriptedDialogs dialogs({"accept /elsewhere/good.preset"});
    editor.LoadPreset();
    EXPECT_EQ(dialogs.CallsStartingWith("SetTitle"), std::vector<std::string>{"SetTitle Load Preset"});
    EXPECT_EQ(dialogs.CallsStartingWith("SetFileTypes"), std::vector<std::string>{"SetFileTypes *.preset"});
    // The proposed name carries no extension; the file type filter is set separately.
    EXPECT_EQ(dialogs.CallsStartingWith("SetInitialFile"),
              std::vector<std::string>{"SetInitialFile " + UserPreset("Preset File")});
    EXPECT_TRUE(Alerts().empty());
    EXPECT_FALSE(editor.IsChanged());
}

TEST_F(CEditorCommands, CancelledLoadDialogChangesNothing)
{
    editor.SetChanged(true);
    CScriptedDialogs dialogs({"cancel"});
    editor.LoadPreset();
    // An empty list shows that cancelling stops the command before the preset manager is asked to
    // load anything.
    EXPECT_TRUE(presets.calls.empty());
    EXPECT_TRUE(editor.IsChanged());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(CEditorCommands, PresetLoadsClearTheChangedFlagOnlyWhenTheyLoaded)
{
    struct SCase
    {
        const char* name;
        std::function<void(Audio::Plugin::CAudioPluginSkinGUI&)> run;
        std::string call;
        std::vector<std::string> failureAlerts;
    };
    // Revert loads the current preset's path again, so this one string serves both as the current
    // preset and in the call expected from that case.
    const std::string current = UserPreset("current.preset");
    const SCase cases[] = {
        {"next", [](auto& e) { e.LoadNextPreset(); }, "next", {}},
        {"previous", [](auto& e) { e.LoadPreviousPreset(); }, "previous", {}},
        {"revert", [](auto& e) { e.RevertPreset(); }, "load:" + current + "|",
         {"Load Preset Error: Could not load preset file. (critical)"}},
    };
    for (const SCase& c : cases) {
        for (const bool loads : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (loads ? " loads" : " fails"));
            // Made current again in each pass, and before the records are cleared, so that nothing
            // it causes is counted as the command's own call.
            MakeCurrent(current);
            presets.calls.clear();
            alerts.boxes.clear();
            // Both results are set because the commands take different routes: revert is recorded
            // as a load, the other two as next and previous.
            presets.loadResult = loads;
            presets.selectResult = loads;
            editor.SetChanged(true);
            c.run(editor);
            EXPECT_EQ(presets.calls, std::vector<std::string>{c.call});
            // With loads true the flag must have dropped to false; with loads false it must still
            // be true.
            EXPECT_EQ(editor.IsChanged(), !loads);
            // A failed next or previous stays silent, as their empty failureAlerts say, while a
            // failed revert tells the user.
            EXPECT_EQ(Alerts(), loads ? std::vector<std::string>{} : c.failureAlerts);
        }
    }
}

TEST_F(CEditorCommands, SaveClearsTheChangedFlagOnlyWhenTheFileWasWritten)
{
    const std::string file = UserPreset("mine.preset");
    for (const bool writes : {true, false}) {
        SCOPED_TRACE(writes ? "written" : "not written");
        MakeCurrent(file);
        presets.calls.clear();
        alerts.boxes.clear();
        presets.saveResult = writes;
        editor.SetChanged(true);
        // No answers are scripted; the object is here to record any dialog that opens.
        CScriptedDialogs dialogs;
        editor.SavePreset();
        EXPECT_EQ(presets.calls, std::vector<std::string>{"save:" + file});
        EXPECT_TRUE(dialogs.calls.empty()) << "a user preset is saved over without asking";
        EXPECT_EQ(editor.IsChanged(), !writes);
        EXPECT_EQ(Alerts(), writes ? std::vector<std::string>{}
                                   : std::vector<std::string>{"Save Preset Error: Could not save preset file. (critical)"});
    }
}

TEST_F(CEditorCommands, SaveOverAFileOutsideTheUserPresetsAsksWhereToSave)
{
    const std::string outside = scratch.MakeFile("downloads/shared.preset");
    MakeCurrent(outside);
    // Makes sure the editor does have a save path. The dialog that follows is then due to where
    // the file lies, not to a missing path.
    ASSERT_EQ(std::string(editor.GetCurrentPresetSavePath()), outside);
    CScriptedDialogs dialogs({"accept " + UserPreset("copy.preset")});
    editor.SavePreset();
    EXPECT_EQ(dialogs.CallsStartingWith("SetTitle"), std::vector<std::string>{"SetTitle Save Preset As"});
    // The single entry also shows that the file outside the user folder was not saved over on the
    // way.
    EXPECT_EQ(presets.calls, std::vector<std::string>{"save:" + UserPreset("copy.preset")});
}

TEST_F(CEditorCommands, SaveAsProposesTheUserFolderWithThePresetsNameAndKeepsFailuresModified)
{
    presets.currentName = "Warm Neck";
    // Changing the name in the fake is not enough; the editor takes it over in this refresh, and
    // the dialog's proposal below is built from it.
    editor.RefreshPresetInfo();
    for (const bool writes : {true, false}) {
        SCOPED_TRACE(writes ? "written" : "not written");
        presets.calls.clear();
        alerts.boxes.clear();
        presets.saveResult = writes;
        editor.SetChanged(true);
        CScriptedDialogs dialogs({"accept " + UserPreset("Warm Neck.preset")});
        editor.SavePresetAs();
        // The proposal is the preset's name without extension, and the extension goes to the
        // dialog as its default. The scripted answer then returns the full name, Warm Neck.preset.
        EXPECT_EQ(dialogs.CallsStartingWith("SetInitialFile"),
                  std::vector<std::string>{"SetInitialFile " + UserPreset("Warm Neck")});
        EXPECT_EQ(dialogs.CallsStartingWith("SetDefaultExtension"),
                  std::vector<std::string>{"SetDefaultExtension preset"});
        EXPECT_EQ(presets.calls, std::vector<std::string>{"save:" + UserPreset("Warm Neck.preset")});
        EXPECT_EQ(editor.IsChanged(), !writes);
        EXPECT_EQ(Alerts().size(), writes ? 0u : 1u);
    }
}

TEST_F(CEditorCommands, UserDefaultClearsTheFlagOnlyWhenStored)
{
    for (const bool stores : {true, false}) {
        SCOPED_TRACE(stores ? "stored" : "not stored");
        presets.calls.clear();
        // Storing the user default reports through the same result as saving a file.
        presets.saveResult = stores;
        editor.SetChanged(true);
        editor.SaveAsUserDefault();
        EXPECT_EQ(presets.calls, std::vector<std::string>{"save default"});
        EXPECT_EQ(editor.IsChanged(), !stores);
    }
    editor.ClearUserDefault();
    // Looks at the last entry alone, since the list still holds the save from the second pass.
    EXPECT_EQ(presets.calls.back(), "reset default");
}

TEST_F(CEditorCommands, PasteIsOfferedOnlyForPresetsOfTheSameProduct)
{
    // A second editor with its own paths, state and links plays another product. Both editors
    // share the process-wide clipboard, so what one copies the other sees.
    CTemporaryFolder otherScratch;
    CScratchPaths otherPaths(otherScratch.Path(), "Other Maker_Other Product_");
    CNumberState otherState;
    Audio::Plugin::CGUIConnections otherLinks;
    otherLinks.SetFilePaths(&otherPaths);
    otherLinks.SetStateSerializable(&otherState);
    Audio::Plugin::CAudioPluginSkinGUI other;
    other.SetConnections(&otherLinks);

    // The clipboard type contains the maker and product, which is how a preset from the other
    // editor is told apart without reading its content.
    EXPECT_EQ(editor.GetPresetClipboardType(), "Preset_Ferrand Audio_Ferrand's Strumfold_");
    EXPECT_FALSE(editor.CanPaste()) << "an empty clipboard";
    other.CopyPreset();
    EXPECT_FALSE(editor.CanPaste()) << "another product's preset";
    EXPECT_TRUE(other.CanPaste());
    // The number is 42 when copied and 7 when pasted. Getting 42 back shows that the clipboard
    // held the state as it was at the copy and that pasting really replaced the current one.
    state.number = 42;
    editor.CopyPreset();
    EXPECT_TRUE(editor.CanPaste());
    EXPECT_TRUE(editor.GetActions().paste.IsEnabled());
    state.number = 7;
    editor.PastePreset();
    EXPECT_EQ(state.number, 42);
    EXPECT_TRUE(Alerts().empty());
    other.SetConnections(nullptr);
}

TEST_F(CEditorCommands, PasteOfSomethingElseAlerts)
{
    System::CClipboard::GetInstance().Clear();
    // Called without asking CanPaste first, so the command itself has to notice that there is no
    // preset and report it.
    editor.PastePreset();
    EXPECT_EQ(Alerts(), std::vector<std::string>{"Paste Preset Error: Could not paste preset from clipboard. (critical)"});
}

TEST_F(CEditorCommands, ProgramChangeChannelReachesThePreferencesOnlyInTheApplication)
{
    // The channel takes effect in every format listed, but App alone stores it: there 5 replaces
    // the initial -1 with one save, while in VST3 and AU the stored value stays -1 with no save.
    struct SCase
    {
        const char* format;
        std::int32_t storedChannel;
        int preferenceWrites;
    } cases[] = {{"App", 5, 1}, {"VST3", -1, 0}, {"AU", -1, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.format);
        defaults.programChangeChannel = -1;
        defaults.saves = 0;
        channel.value = -1;
        links.SetFormatName(c.format);
        // The format name is set before connecting, so the editor starts each pass with the format
        // of that case.
        Connect();
        editor.SetProgramChangeChannel(5);
        EXPECT_EQ(channel.value, 5);
        EXPECT_EQ(defaults.programChangeChannel, c.storedChannel);
        EXPECT_EQ(defaults.saves, c.preferenceWrites);
    }
}

TEST_F(CEditorCommands, UsingTheGlobalControlSettingsCopiesBothSidesAndSetsBothFlags)
{
    // Controller and history are locals and end before the fixture's editor does, which is why the
    // test must detach the editor itself at the end.
    Audio::Plugin::CMIDIController controller(3, 2);
    CCountingHistory history;
    links.SetMIDIController(&controller);
    links.SetHistoryManager(&history);
    Connect();
    // The flags start out different, so a command that toggled them, or set just one, would fail
    // the checks below.
    useGlobalInput.value = false;
    useGlobalOutput.value = true;
    editor.UseGlobalControlSettings();
    EXPECT_EQ(defaults.inputReads, 1);
    EXPECT_EQ(defaults.outputReads, 1);
    EXPECT_TRUE(useGlobalInput.value);
    EXPECT_TRUE(useGlobalOutput.value);
    // Both sides change, yet the user gets one history step for the whole command.
    EXPECT_EQ(history.steps, 1);
    editor.SetConnections(nullptr); // before the links go
}

TEST_F(CEditorCommands, SavingAsGlobalControlSettingsSkipsTheSidesThatFollowTheGlobalOnes)
{
    Audio::Plugin::CMIDIController controller(3, 2);
    links.SetMIDIController(&controller);
    Connect();
    struct SCase
    {
        bool inputFollowsGlobal;
        bool outputFollowsGlobal;
        int inputWrites;
        int outputWrites;
    } cases[] = {{false, false, 1, 1}, {true, false, 0, 1}, {false, true, 1, 0}, {true, true, 0, 0}};
    // A side that follows the global settings is not written back to them. With input following
    // and output not, the case {true, false, 0, 1} expects no input write and one output write.
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputFollowsGlobal) + std::to_string(c.outputFollowsGlobal));
        defaults.inputWrites = defaults.outputWrites = defaults.saves = 0;
        useGlobalInput.value = c.inputFollowsGlobal;
        useGlobalOutput.value = c.outputFollowsGlobal;
        editor.SaveAsGlobalControlSettings();
        EXPECT_EQ(defaults.inputWrites, c.inputWrites);
        EXPECT_EQ(defaults.outputWrites, c.outputWrites);
        // The save is expected even when both sides are skipped, as in the last case.
        EXPECT_EQ(defaults.saves, 1) << "the preferences file is written";
    }
    editor.SetConnections(nullptr); // before the links go
}

TEST_F(CEditorCommands, TakingThePresetOffTheGlobalControlSettingsClearsItsFlag)
{
    useGlobalInput.value = true;
    useGlobalOutput.value = true;
    // The flags are cleared one at a time so that each command is seen to leave the other side
    // alone.
    editor.ClearUseGlobalInput();
    EXPECT_FALSE(useGlobalInput.value);
    EXPECT_TRUE(useGlobalOutput.value);
    editor.ClearUseGlobalOutput();
    EXPECT_FALSE(useGlobalOutput.value);
}

TEST_F(CEditorCommands, HelpCommandsOpenTheirFilesAndPagesWithTheSystem)
{
    struct SCase
    {
        const char* name;
        std::function<void(Audio::Plugin::CAudioPluginSkinGUI&)> run;
        std::string target;
    };
    const SCase cases[] = {
        {"manual", [](auto& e) { e.OpenManual(); }, paths.GetManualFilePath()},
        {"legal", [](auto& e) { e.OpenLegalInfo(); }, paths.GetLegalFolderPath()},
        {"product page", [](auto& e) { e.OpenProductPage(); }, "https://www.ferrand-audio.com/products/strumfold"},
        {"skins page", [](auto& e) { e.OpenSkinsPage(); }, "https://www.ferrand-audio.com/skins"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the comparison below demands exactly one started process,
        // with the file path or page address as its target.
        CRecordingProcessRunner runner;
        c.run(editor);
        EXPECT_EQ(runner.runs, (CRecordingProcessRunner::Runs{{"xdg-open", c.target}}));
    }
}

TEST_F(CEditorCommands, AboutWithoutAnAboutSkinTellsNameVersionAndMaker)
{
    editor.ShowAbout();
    // Asserted, because the checks below index the first box.
    ASSERT_EQ(alerts.boxes.size(), 1u);
    EXPECT_EQ(alerts.boxes[0].title, "About Ferrand's Strumfold");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(alerts.boxes[0].text.rfind("Ferrand's Strumfold (v1.31), by Ferrand Audio\n", 0), 0u) << alerts.boxes[0].text;
    EXPECT_NE(alerts.boxes[0].text.find("\nCopyright 2026 Ferrand Audio"), std::string::npos);
}

TEST_F(CEditorCommands, AboutWithoutAnAboutSkinNamesTheLoadedSkinBeforeTheCopyright)
{
    struct SCase
    {
        const char* root;
        const char* lines;
    };
    // A skin that gives no author or comment must lose those lines entirely, not show them with
    // empty values, as the second case checks.
    const SCase cases[] = {
        {"<SKIN name=\"Dark\" author=\"Ann\" comment=\"Night\"/>",
         "\nSkin: Dark\nSkin design: Ann\nSkin comment: Night\nTSKML engine version: 2.7.4\n\nCopyright "},
        {"<SKIN name=\"Dark\"/>", "\nSkin: Dark\nTSKML engine version: 2.7.4\n\nCopyright "},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.root);
        editor.GetSkinWidget().UnloadSkin();
        // On failure the message shows the last alert's text, which may say why the skin was
        // refused.
        ASSERT_TRUE(editor.GetSkinWidget().LoadSkin(c.root, false, 1.0))
            << (alerts.boxes.empty() ? std::string() : alerts.boxes.back().text);
        alerts.boxes.clear();
        editor.ShowAbout();
        ASSERT_EQ(alerts.boxes.size(), 1u);
        EXPECT_NE(alerts.boxes[0].text.find(std::string("Ferrand Audio") + c.lines), std::string::npos)
            << alerts.boxes[0].text;
    }
    // Unloading must take the skin lines away again; text kept from the last loaded skin would be
    // found below.
    editor.GetSkinWidget().UnloadSkin();
    alerts.boxes.clear();
    editor.ShowAbout();
    ASSERT_EQ(alerts.boxes.size(), 1u);
    EXPECT_EQ(alerts.boxes[0].text.find("Skin"), std::string::npos) << alerts.boxes[0].text;
}

TEST_F(CEditorCommands, CommandsWithoutTheirLinksDoNothing)
{
    Audio::Plugin::CAudioPluginSkinGUI bare;
    // Accepting answers lie ready, so a dialog opened by mistake would be carried through and show
    // up in the recorded calls.
    CScriptedDialogs dialogs({"accept /x.preset", "accept /y.preset"});
    bare.LoadPreset();
    bare.SavePresetAs();
    bare.SavePreset();
    bare.RevertPreset();
    bare.LoadNextPreset();
    bare.CopyPreset();
    bare.PastePreset();
    bare.UseGlobalControlSettings();
    bare.SaveAsGlobalControlSettings();
    bare.SetProgramChangeChannel(3);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(alerts.boxes.empty());
    EXPECT_FALSE(bare.CanPaste());
}

} // namespace
} // namespace Corvel::Test
