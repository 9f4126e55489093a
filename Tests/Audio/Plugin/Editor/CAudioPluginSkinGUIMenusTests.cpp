/*
 * Checks the text, order and effect of the native menus that the skin editor builds, by turning a
 * menu into lines and comparing them with an expected list. In those lines "-" is a separator,
 * "(off)" a disabled entry, "(x)" a checked one and a trailing ">" a sub-menu. The tests set
 * presets, links and channel on the base fixture, call Connect and then build into one menu member
 * that they share. Sub-menus are reached from the native handle of that same menu, so they have to
 * be read before the next build empties it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "GUI/CMenu.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeString.h"
#include "System/CClipboard.h"
#include "Tests/Audio/Plugin/Editor/EditorCommandsFixture.h"
#include "Tests/Audio/Plugin/Editor/MenuLines.h"

namespace Corvel::Test {
namespace {

using NativeUI::id;

id Item(id menu, long index) { return MenuItemAt(menu, index); }

std::vector<std::string> Lines(id menu) { return MenuLines(menu); }

// Asks the item for its child through the Objective-C runtime. The result is a native menu again,
// so it can go straight into Lines or Choose.
id SubMenu(id menu, long index) { return NativeUI::objc_msgSend<id>(Item(menu, index), NativeUI::sel_registerName("submenu")); }

id Native(GUI::IMenu& menu) { return static_cast<id>(menu.GetNativeMenu()); }

// Runs the item's action as if the user had picked it, without opening the menu. The index counts
// separators too.
void Choose(id menu, long index)
{
    NativeUI::objc_msgSend<void, long>(menu, NativeUI::sel_registerName("performActionForItemAtIndex:"), index);
}

// The lines from the first one to the first separator.
std::vector<std::string> UpToSeparator(const std::vector<std::string>& lines)
{
    // A list without a separator comes back whole, and one that starts with a separator gives an
    // empty head.
    std::vector<std::string> head;
    for (const std::string& line : lines) {
        if (line == "-")
            break;
        head.push_back(line);
    }
    return head;
}

class CEditorMenus : public CEditorCommandsTest
{
protected:
    // The clipboard is a single shared instance, so a preset copied by an earlier test would
    // enable Paste here unless it is emptied first.
    CEditorMenus() { System::CClipboard::GetInstance().Clear(); }
    std::vector<std::string> PresetsMenu()
    {
        // The member is reused, so the old entries must go first or a second call in the same test
        // would find its lines at other indexes.
        menu.RemoveAllItems(true);
        editor.BuildPresetsMenu(menu);
        return Lines(Native(menu));
    }
    GUI::CMenu menu{""};
};

// The ten lines that a linked state adds at the end of the presets menu. Paste stands at index 6
// of them, which the paste test relies on.
const std::vector<std::string> kFileEntries = {"Load...", "Revert (off)", "Save (off)", "Save As...", "-",
                                               "Copy",    "Paste (off)",  "-",          "Save As User Default",
                                               "Clear User Default"};

TEST_F(CEditorMenus, NoPresetsShowOneDisabledNoneThenTheOtherParts)
{
    Connect();
    std::vector<std::string> expected = {"(None) (off)", "-", "MIDI Program Change >", "-"};
    expected.insert(expected.end(), kFileEntries.begin(), kFileEntries.end());
    EXPECT_EQ(PresetsMenu(), expected);
}

TEST_F(CEditorMenus, PresetsAreRescannedBeforeTheMenuDecidesItIsEmpty)
{
    // The hook fills the list only while it is empty, so repeated refreshes still leave two
    // presets.
    presets.onRefresh = [this] {
        if (presets.factory.GetCount() == 0)
            presets.FillFactory(2);
    };
    Connect();
    // Taken after Connect, so that a refresh made while connecting does not count. Building the
    // menu must add exactly one.
    const int refreshesBefore = presets.refreshes;
    EXPECT_EQ(UpToSeparator(PresetsMenu()), (std::vector<std::string>{"Factory 0", "Factory 1"}));
    EXPECT_EQ(presets.refreshes, refreshesBefore + 1);
}

TEST_F(CEditorMenus, ProgramChangeNumbersTheFirst128FactoryPresetsOfBankZero)
{
    // Two more than the 128 program numbers: indexes 0 to 127 get a "000/" prefix, while 128 and
    // 129 keep their plain names.
    presets.FillFactory(130);
    presets.currentIndex = 5;
    channel.value = 0;
    Connect();
    const std::vector<std::string> head = UpToSeparator(PresetsMenu());
    ASSERT_EQ(head.size(), 130u);
    for (int i = 0; i < 128; ++i) {
        char expected[64];
        // The precision pads the number to three digits, so i = 5 gives "000/005 - Factory 5 (x)".
        std::snprintf(expected, sizeof expected, "000/%.3d - Factory %d%s", i, i, i == 5 ? " (x)" : "");
        EXPECT_EQ(head[i], expected);
    }
    EXPECT_EQ(head[128], "Factory 128");
    EXPECT_EQ(head[129], "Factory 129");
}

TEST_F(CEditorMenus, UserSubFoldersStartNewBanksAfterTheFactoryOnes)
{
    presets.FillFactory(1);
    // The user presets form one flat list and the tree refers to them by index: the folder holds 0
    // and 1, the root holds 2.
    for (const char* name : {"Rock 0", "Rock 1", "Loose"})
        presets.user.Add(name, &presets.calls);
    presets.userTree.SetSubFolderCount(1);
    CPresetTree& rock = presets.userTree.GetSubFolder(0);
    rock.SetName("Rock");
    rock.SetItemCount(2);
    rock.GetItem(0) = 0;
    rock.GetItem(1) = 1;
    presets.userTree.SetItemCount(1);
    presets.userTree.GetItem(0) = 2;
    presets.currentIndex = 2; // the second user preset, after the one factory preset
    channel.value = 3;
    Connect();
    const std::vector<std::string> lines = PresetsMenu();
    // The factory preset takes bank 0 and the folder bank 1, so the loose preset lands in bank 2.
    // The folder line shows its bank alone, as the program numbers are on the entries inside.
    EXPECT_EQ(UpToSeparator(lines), (std::vector<std::string>{"000/000 - Factory 0", "001 - Rock >", "002/000 - Loose"}));
    EXPECT_EQ(Lines(SubMenu(Native(menu), 1)), (std::vector<std::string>{"001/000 - Rock 0", "001/001 - Rock 1 (x)"}));
}

TEST_F(CEditorMenus, FactoryPresetsGoIntoASubMenuWhenTheLayoutAsks)
{
    presets.FillFactory(2);
    Audio::Plugin::CAudioPluginOptions options;
    options.factoryPresetsSubfolder = 0;
    links.SetOptions(options);
    Connect();
    EXPECT_EQ(UpToSeparator(PresetsMenu()), std::vector<std::string>{"Factory >"});
    EXPECT_EQ(Lines(SubMenu(Native(menu), 0)), (std::vector<std::string>{"Factory 0", "Factory 1"}));
}

TEST_F(CEditorMenus, ProgramChangeMenuListsEighteenChannelsWithTheCurrentChecked)
{
    channel.value = 4;
    Connect();
    const std::vector<std::string> lines = PresetsMenu();
    long at = -1;
    // The entry is found by its text, as its position depends on the presets before it. If it is
    // missing, at stays -1 and the assertion below stops the test before it serves as an index.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "MIDI Program Change >")
            at = static_cast<long>(i);
    ASSERT_GE(at, 0);
    std::vector<std::string> expected = {"Disabled", "All Channels"};
    // The stored value is the line index minus one: "Disabled" at index 0 is -1, and "Channel 4"
    // at index 5 is 4.
    for (int number = 1; number <= 16; ++number)
        expected.push_back("Channel " + std::to_string(number) + (number == 4 ? " (x)" : ""));
    id channels = SubMenu(Native(menu), at);
    EXPECT_EQ(Lines(channels), expected);
    Choose(channels, 0);
    EXPECT_EQ(channel.value, -1);
}

TEST_F(CEditorMenus, ChoosingAPresetLoadsItAsTheCurrentOne)
{
    presets.FillFactory(3);
    Connect();
    // Set beforehand so that the last check proves that loading a preset clears the flag.
    editor.SetChanged(true);
    PresetsMenu();
    // Drops what was recorded while connecting and building, so that the list holds the effect of
    // the choice alone.
    presets.calls.clear();
    Choose(Native(menu), 2);
    EXPECT_EQ(presets.calls, std::vector<std::string>{"preset:Factory 2"});
    EXPECT_FALSE(editor.IsChanged());
}

TEST_F(CEditorMenus, WithoutStateOrChannelLinksTheirEntriesGo)
{
    links.SetStateSerializable(nullptr);
    links.SetProgramChangeChannel(nullptr);
    presets.FillFactory(1);
    Connect();
    // The ten file entries go with the state, and the channel entry takes the separator after it
    // along.
    EXPECT_EQ(PresetsMenu(), (std::vector<std::string>{"Factory 0", "-"}));
}

TEST_F(CEditorMenus, PasteIsEnabledOnlyWhileTheClipboardHoldsThisProductsPreset)
{
    // "(None)", a separator, the channel menu and a separator come first.
    const std::size_t kPasteLine = 4 + 6;
    Connect();
    EXPECT_EQ(PresetsMenu()[kPasteLine], "Paste (off)");
    editor.CopyPreset();
    // The menu is built anew for each check, so each line reflects the clipboard at that moment.
    EXPECT_EQ(PresetsMenu()[kPasteLine], "Paste");
    System::CClipboard::GetInstance().Clear();
    EXPECT_EQ(PresetsMenu()[kPasteLine], "Paste (off)");
}

class CEditorMainMenu : public CEditorMenus
{
protected:
    // Uses the same member as PresetsMenu, so either call wipes what the other built. The returned
    // lines are text and stay valid.
    std::vector<std::string> MainMenu()
    {
        menu.RemoveAllItems(true);
        editor.BuildMainMenu(menu);
        return Lines(Native(menu));
    }
};

TEST_F(CEditorMainMenu, EntriesComeInOrderWithTheMakersUpdateCheck)
{
    // These two files bring in "User Manual" and "Legal Information". The next test makes neither
    // file and gets neither entry.
    scratch.MakeFile("factory/Manual.pdf");
    scratch.MakeFile("factory/Legal/licence.txt");
    Connect();
    EXPECT_EQ(MainMenu(), (std::vector<std::string>{"Presets >", "-", "Preset Skin >", "-", "-", "Preset Settings...",
                                                   "Global Settings...", "-", "User Manual", "Check for Updates", "-",
                                                   "Legal Information", "About"}));
}

TEST_F(CEditorMainMenu, MissingLinksAndFilesRemoveTheirEntries)
{
    struct SCase
    {
        const char* name;
        const char* maker;
        bool presetsManager;
        bool skinChoice;
        std::vector<std::string> expected;
    } cases[] = {
        {"another maker, no manual, no legal files", "Other Audio", true, true,
         {"Presets >", "-", "Preset Skin >", "-", "-", "Preset Settings...", "Global Settings...", "-", "About"}},
        {"no presets manager", "Ferrand Audio", false, true,
         {"Preset Skin >", "-", "-", "Preset Settings...", "Global Settings...", "-", "Check for Updates", "-",
          "About"}},
        {"no skin choice", "Ferrand Audio", true, false,
         {"Presets >", "-", "-", "Preset Settings...", "Global Settings...", "-", "Check for Updates", "-", "About"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataModel::Objects::CProductInfo maker(c.maker, "Ferrand's Strumfold", "1.31");
        links.SetProductInfo(&maker);
        links.SetPresetsManager(c.presetsManager ? &presets : nullptr);
        Audio::Plugin::CAudioPluginOptions options;
        options.skinSelection = c.skinChoice;
        links.SetOptions(options);
        Connect();
        EXPECT_EQ(MainMenu(), c.expected);
        // Disconnects the editor while maker still exists, since maker lives for one pass of the
        // loop only.
        editor.SetConnections(nullptr);
    }
}

TEST_F(CEditorMainMenu, SkinMenuListsTheSkinsAndFollowsTheGlobalSkin)
{
    scratch.MakeFile("factory/Skins/default.xml", "<SKIN/>");
    scratch.MakeFile("user/Skins/mine.xml", "<SKIN/>");
    Connect();
    ASSERT_TRUE(editor.IsUsingGlobalSkin());
    MainMenu();
    // Index 2 is "Preset Skin", after "Presets" and a separator. File names appear without
    // extension and with a capital, factory before user. "Use Global Skin" is both checked and
    // disabled because the editor already follows the global skin.
    EXPECT_EQ(Lines(SubMenu(Native(menu), 2)),
              (std::vector<std::string>{"Default", "-", "Mine", "-", "Use Global Skin (off) (x)", "Load...", "-",
                                        "Save As Global Skin (off)"}));
}

class CMenuRecorder : public NativeUI::INativeMenuTrackingHook
{
public:
    CMenuRecorder() { NativeUI::NativeUISetMenuTrackingHook(this); }
    // Sets the hook to null instead of putting an earlier one back, so two recorders must not
    // overlap.
    ~CMenuRecorder() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    // Stores the text at the moment of opening, so the record does not depend on how long the
    // native menu lives.
    void MenuOpened(id menu, unsigned long) override { shown.push_back(Lines(menu)); }
    std::vector<std::vector<std::string>> shown;
};

TEST_F(CEditorMainMenu, OpeningTheMenusShowsWhatTheyBuild)
{
    presets.FillFactory(1);
    Connect();
    // Both expected lists are kept as text, because building the presets menu empties the main
    // menu built just before.
    const std::vector<std::string> main = MainMenu();
    const std::vector<std::string> presetsOnly = PresetsMenu();
    CMenuRecorder recorder;
    editor.OpenMainMenu();
    editor.OpenPresetsMenu();
    EXPECT_EQ(recorder.shown, (std::vector<std::vector<std::string>>{main, presetsOnly}));
}

} // namespace
} // namespace Corvel::Test
