/*
 * Drives a plug-in slot's menu action with X11 clicks and keys, through its preset panels, its
 * popup menu and its rename field. The fixture fills a model with the slot's parameters, creates
 * the action from attributes naming them, connects it, and then puts a plug-in that records loaded
 * and saved paths into the slot. The preset tests build the menu into a recording one and execute
 * an entry while their steps work the panel; the other two execute the action or an entry directly
 * and send the input themselves. The working folder is switched for each test and put back at its
 * end.
 */
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/IFileLoader.h"
#include "DataModel/IFileSaver.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Platform/NativeUI/OpenPanelDriver.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "Tests/System/TemporaryFolder.h"
#include "X11/CLayerInputTest.h"
#include "X11/MenuClicks.h"

// The whole suite's suppressions (one definition per program).
extern "C" const char* __lsan_default_suppressions()
{
    // The panels measure their text: fontconfig's caches are linked by encoded offsets the
    // checker cannot follow, and cairo keeps a record of each X connection it drew on.
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

// ThreadSanitizer's runtime finds this function by its unmangled name, hence the C linkage.
extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;
using NativeUI::id;

// What one shown panel looked like.
struct CPanelSeen
{
    // These stay empty when Choose does not find the menu item, since no panel is opened then.
    std::string title;
    std::string folder;
    std::string name;
};

class CLoadAudioPluginActionX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // checked here. GoogleTest still calls TearDown afterwards, which is why TearDown copes
        // with a missing action and an empty previous folder.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* name : {"Clean.preset", "Lead.preset"})
            m_Folder.MakeFile(name);
        // A panel without a remembered file opens in the current folder.
        m_PreviousFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_Folder.Path());
        // The attributes below refer to these entries by their ids, so the strings must match on
        // both sides. slot.undo starts at 1.0, which lets the menu test see one click switch undo
        // tracking off.
        m_Model.AddParam("alive", 1.0);
        m_Model.AddOpaque("global");
        m_Model.AddParam("dsp.sample_rate", 44100.0, 1.0e6);
        m_Model.AddParam("slot.undo", 1.0);
        m_pName = &m_Model.AddString("slot.name");
        m_pCustomName = &m_Model.AddString("slot.custom_name");
        m_Model.AddWidget();
        auto& slot = m_Model.AddCustomProperty("dsp.input_property0");
        Containers::CNamedAttributes attributes;
        attributes.SetValue("plugin_property_id", "dsp.input_property0");
        attributes.SetValue("track_plugin_undo_param_id", "slot.undo");
        attributes.SetValue("plugin_name_string_id", "slot.name");
        attributes.SetValue("plugin_custom_name_string_id", "slot.custom_name");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        m_pAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(attributes)));
        // Has to be set before a menu is built: Choose looks into the Presets submenu through
        // AsRecording, which needs a recording menu there.
        m_pAction->SetSubMenuFactory(&CRecordingMenu::Create);
        m_pAction->Connect(m_Model);
        // The plug-in enters the slot after the action is connected, and by the time a test body
        // runs slot.name reads "Hosted". The fixture keeps a plain pointer to inspect the recorded
        // paths and does not delete the plug-in.
        m_pPlugin = new CPresetFilePlugin;
        slot.SetValue(*MakeSlotValue(m_pPlugin));
    }

    void TearDown() override
    {
        // The action is disconnected and destroyed here, while the model it was connected to still
        // exists.
        if (m_pAction != nullptr)
            m_pAction->Disconnect();
        m_pAction.reset();
        // The current folder belongs to the whole process, so without this the next test would
        // start in this one's folder. An empty path means SetUp returned before switching.
        if (!m_PreviousFolder.empty())
            std::filesystem::current_path(m_PreviousFolder);
        CLayerInputTest::TearDown();
    }

    // Chooses the item of the Presets submenu with the steps run in its panel.
    CPanelSeen Choose(const char* item, const Corvel::Test::OpenPanelSteps& steps)
    {
        // The menu is built afresh for each choice, so it reflects the slot as the previous choice
        // left it.
        CRecordingMenu menu;
        m_pAction->BuildMenu(menu);
        auto* presets = AsRecording(FindMenuItem(menu, "Presets")->subMenu);
        const MenuItem* entry = presets != nullptr ? FindMenuItem(*presets, item) : nullptr;
        CPanelSeen seen;
        // A missing item is recorded as a non-fatal failure, because GoogleTest's fatal assertions
        // cannot be used in a function that returns a value.
        if (entry == nullptr)
        {
            ADD_FAILURE() << "no item " << item;
            return seen;
        }
        // The second callable opens the panel by executing the entry; the first runs on the shown
        // panel, notes how it looks and then hands over to the test's steps.
        Corvel::Test::WithOpenPanelSteps(m_Input,
                                 [&](id panel, Corvel::Test::COpenPanelDriver& driver) {
                                     const char* title =
                                         NativeUI::objc_msgSend<const char*>(panel, NativeUI::sel_registerName("title"));
                                     seen.title = title != nullptr ? title : "";
                                     seen.folder = NativeUI::NativeUIOpenPanelFolder(panel);
                                     const char* name = NativeUI::objc_msgSend<const char*>(
                                         NativeUI::NativeUIOpenPanelNameField(panel),
                                         NativeUI::sel_registerName("stringValue"));
                                     seen.name = name != nullptr ? name : "";
                                     // The steps come last because they accept or cancel the
                                     // panel; the title, folder and name noted above are therefore
                                     // those it opened with.
                                     steps(panel, driver);
                                 },
                                 [&] {
                                     entry->action->Execute();
                                     return true;
                                 });
        return seen;
    }

    Corvel::Test::CTemporaryFolder m_Folder;
    std::filesystem::path m_PreviousFolder;
    CSlotTestModel m_Model;
    std::unique_ptr<CLoadAudioPluginAction> m_pAction;
    CPresetFilePlugin* m_pPlugin = nullptr;
    DataModel::Objects::CCaptureString* m_pName = nullptr;
    DataModel::Objects::CCaptureString* m_pCustomName = nullptr;
};

TEST_F(CLoadAudioPluginActionX11, AChosenPresetFileIsLoadedAndTheNextPanelsStartAtIt)
{
    const CPanelSeen first = Choose("Load Preset...", [](id panel, Corvel::Test::COpenPanelDriver& driver) {
        // The listing fixes the row numbers: Clean.preset is row 0 and Lead.preset row 1, so the
        // click on row 1 below picks Lead.preset. No key follows, so the click itself has to
        // accept the panel.
        ASSERT_EQ((std::vector<std::string>{"Clean.preset", "Lead.preset"}), NativeUI::NativeUIOpenPanelEntries(panel));
        ASSERT_TRUE(driver.ClickRow(1, 2));
    });
    EXPECT_EQ("Open Preset File", first.title);
    const std::string lead = m_Folder / "Lead.preset";
    EXPECT_EQ((std::vector<std::string>{lead}), m_pPlugin->loaded);

    // Return alone is typed, so the second load of Lead.preset can come only from what the panel
    // was opened with.
    const CPanelSeen again = Choose("Load Preset...", [](id, Corvel::Test::COpenPanelDriver& driver) {
        ASSERT_TRUE(driver.Type(XK_Return));
    });
    EXPECT_EQ(m_Folder.Path(), again.folder);
    EXPECT_EQ("Lead.preset", again.name);
    EXPECT_EQ((std::vector<std::string>{lead, lead}), m_pPlugin->loaded);

    // Loading and saving share the remembered file: nothing has been saved yet, and still the save
    // panel offers Lead.preset.
    const CPanelSeen save = Choose("Save Preset As...", [](id, Corvel::Test::COpenPanelDriver& driver) {
        ASSERT_TRUE(driver.Type(XK_Return));
    });
    EXPECT_EQ("Save Preset File", save.title);
    EXPECT_EQ("Lead.preset", save.name);
    EXPECT_EQ((std::vector<std::string>{lead}), m_pPlugin->saved);
}

// Clicks the menu's last item once the menu is drawn, keeping the titles it showed.
class CLastItemClicker : public NativeUI::INativeMenuTrackingHook
{
public:
    // There is one hook at a time, and the destructor clears it instead of restoring an earlier
    // one, so two clickers must not overlap.
    explicit CLastItemClicker(Display* input) : m_Input(input) { NativeUI::NativeUISetMenuTrackingHook(this); }
    ~CLastItemClicker() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    // Runs from within the action's Execute while the menu is open; its results are therefore kept
    // in members for the test to check afterwards.
    void MenuOpened(id menu, unsigned long) override
    {
        const long count = NativeUI::objc_msgSend<long>(menu, NativeUI::sel_registerName("numberOfItems"));
        for (long i = 0; i < count; ++i)
        {
            id item = NativeUI::objc_msgSend<id, long>(menu, NativeUI::sel_registerName("itemAtIndex:"), i);
            // A menu item's title is an object that has to be asked for its characters, unlike the
            // panel's title in Choose, which is read directly as a C string.
            id title = NativeUI::objc_msgSend<id>(item, NativeUI::sel_registerName("title"));
            const char* text =
                title != nullptr ? NativeUI::objc_msgSend<const char*>(title, NativeUI::sel_registerName("UTF8String"))
                                 : nullptr;
            titles.emplace_back(text != nullptr ? text : "");
        }
        // The count is tested first so that an empty menu does not ask for item -1; with 7 items
        // the click goes to index 6.
        clicked = count > 0 && Corvel::Test::ClickMenuItem(m_Input, menu, count - 1);
        // Ends the tracking when the click failed, so that Execute can return and the test can
        // report it through clicked.
        if (!clicked)
            NativeUI::NativeUICancelMenuTracking();
    }
    std::vector<std::string> titles;
    bool clicked = false;

private:
    Display* m_Input;
};

TEST_F(CLoadAudioPluginActionX11, ExecuteShowsTheSlotMenuAndRunsTheChosenCommand)
{
    // Has to exist before Execute, which opens the menu and calls the hook before it returns.
    CLastItemClicker clicker(m_Input);
    m_pAction->Execute();
    // Checked first, since the undo state below means something only if the last item, Track Undo,
    // was really clicked.
    ASSERT_TRUE(clicker.clicked);
    ASSERT_FALSE(clicker.titles.empty());
    EXPECT_EQ("Show Editor", clicker.titles.front());
    EXPECT_EQ("Track Undo", clicker.titles.back());
    EXPECT_FALSE(m_pAction->IsTrackingUndo());
}

TEST_F(CLoadAudioPluginActionX11, RenameEditsTheCustomNameAndWithItTheSlotsName)
{
    // With no custom name given yet, the slot shows the plug-in's own name.
    EXPECT_STREQ("Hosted", m_pName->GetValue());
    CRecordingMenu menu;
    m_pAction->BuildMenu(menu);
    const MenuItem* rename = FindMenuItem(menu, "Rename...");
    ASSERT_NE(nullptr, rename);
    // Returns with the popup still open, so the test goes on to pump events and type into it.
    rename->action->Execute();
    // The edit gesture runs while the popup is open.
    ASSERT_TRUE(PumpUntil([&] { return m_pCustomName->IsCaptured(); }));
    Drain();
    for (unsigned long key : {XK_l, XK_e, XK_a, XK_d, XK_Return})
        ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, key));
    // The released capture marks the end of the edit; reading the strings before it could still
    // find the old name.
    EXPECT_TRUE(PumpUntil([&] { return !m_pCustomName->IsCaptured(); }));
    EXPECT_STREQ("lead", m_pCustomName->GetValue());
    EXPECT_STREQ("lead", m_pName->GetValue());
}

TEST_F(CLoadAudioPluginActionX11, ACancelledPresetPanelLoadsAndSavesNothing)
{
    for (const char* item : {"Load Preset...", "Save Preset As..."})
    {
        // Names the menu item in a failure message, as both passes run the same assertion.
        SCOPED_TRACE(item);
        Choose(item, [](id, Corvel::Test::COpenPanelDriver& driver) {
            ASSERT_TRUE(driver.ClickPart(NativeUI::kOpenPanelCancelButton));
        });
    }
    EXPECT_TRUE(m_pPlugin->loaded.empty());
    EXPECT_TRUE(m_pPlugin->saved.empty());
}

} // namespace
} // namespace Corvel::Audio::PluginHost
