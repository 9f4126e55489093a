/*
 * Runs the open and save panels against a temporary folder and checks which entries they list and
 * which path comes back. The fixture's Show hands a callback to WithOpenPanelSteps, which gets the
 * panel and a driver to click and type with while the dialog is up. What the callback reads is
 * stored in locals and mostly compared after the dialog has closed.
 */
#include "GUI/CFileDialog.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include "GUI/CFileOpenDialog.h"
#include "GUI/CFileSaveDialog.h"
#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Platform/NativeUI/OpenPanelDriver.h"
#include "Tests/System/TemporaryFolder.h"
#include "X11/CLayerInputTest.h"

using Corvel::GUI::Dialogs::CFileDialog;
using Corvel::GUI::Dialogs::CFileOpenDialog;
using Corvel::GUI::Dialogs::CFileSaveDialog;
using Corvel::Test::COpenPanelDriver;
using Corvel::Test::CTemporaryFolder;
using namespace NativeUI;

namespace {

using Corvel::Test::PanelPictureFolder;

// Dark pixels inside a rectangle of a saved picture of the panel.
int CountInk(const std::string& picture, const CGRect& r)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(picture.c_str());
    const int ink = Corvel::Test::CountPanelInk(image, r);
    cairo_surface_destroy(image);
    return ink;
}

std::string NameFieldText(id panel)
{
    // A null string becomes a visible marker, because building a std::string from null is
    // undefined.
    const char* text = objc_msgSend<const char*>(NativeUIOpenPanelNameField(panel), sel_registerName("stringValue"));
    return text != nullptr ? text : "<none>";
}

class CFileDialogX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // All three are folders, including the two whose names look like files: "Amp.vst3" stands
        // for a package, and "my.presets" comes close to the "*.preset" filter without matching
        // it.
        for (const char* name : {"my.presets", "Kits", "Amp.vst3"})
            m_Folder.MakeFolder(name);
        // "Lead.PRESET" tests that the filter ignores case, and "notes.txt" that it leaves other
        // files out.
        for (const char* name : {"Clean.preset", "Lead.PRESET", "notes.txt", "Kits/Rock.preset"})
            m_Folder.MakeFile(name);
    }
    // The path Show gave, "<cancelled>" when it gave none.
    std::string Show(CFileDialog& dialog, const Corvel::Test::OpenPanelSteps& steps)
    {
        char* path = nullptr;
        const bool accepted =
            Corvel::Test::WithOpenPanelSteps(m_Input, steps, [&] { return dialog.Show(nullptr, &path); });
        // A path must be set exactly when the dialog was accepted. It belongs to the caller, who
        // frees it with delete[] after copying it.
        EXPECT_EQ(accepted, path != nullptr);
        const std::string shown = path != nullptr ? path : "<cancelled>";
        delete[] path;
        return shown;
    }

    CTemporaryFolder m_Folder;
};

} // namespace

TEST_F(CFileDialogX11, ANameTypedInTheSavePanelWithReturnComesBackWithTheDefaultExtension)
{
    const struct
    {
        const char* folder;
        std::vector<std::string> listed;
    } cases[] = {
        {"", {"Amp.vst3", "Clean.preset", "Kits", "Lead.PRESET", "my.presets"}},
        {"my.presets", {}},
    };
    for (const auto& c : cases) {
        CFileSaveDialog dialog;
        dialog.SetFileTypes("*.preset");
        dialog.SetDefaultExtension("preset");
        dialog.SetTitle("Export Preset");
        dialog.SetInitialFolder((m_Folder / c.folder).c_str());
        std::vector<std::string> listed;
        // Stays at -1 if the steps stop early, which fails the check for more than 20 dark pixels.
        int nameInk = -1;
        const std::string path = Show(dialog, [&](id panel, COpenPanelDriver& driver) {
            listed = NativeUIOpenPanelEntries(panel);
            ASSERT_TRUE(driver.Type("Lead"));
            EXPECT_EQ(NameFieldText(panel), "Lead");
            // The number of entries keeps the pictures of the two cases apart: save-panel-5.png
            // and save-panel-0.png.
            const std::string picture = PanelPictureFolder() + "/save-panel-" + std::to_string(listed.size()) + ".png";
            ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, driver.Window(), picture));
            nameInk = CountInk(picture, NativeUIOpenPanelPartRect(panel, kOpenPanelNameField));
            ASSERT_TRUE(driver.Type(XK_Return));
        });
        // The slash is added only for the subfolder; with the empty name, m_Folder / c.folder is
        // expected to end in one already. The typed "Lead" gains the default extension and becomes
        // "Lead.preset".
        EXPECT_EQ(path, m_Folder / c.folder + (*c.folder != '\0' ? "/" : "") + "Lead.preset") << c.folder;
        EXPECT_EQ(listed, c.listed) << c.folder;
        EXPECT_GT(nameInk, 20) << c.folder;
    }
}

TEST_F(CFileDialogX11, ADoubleClickOnAFileOfTheOpenPanelChoosesIt)
{
    CFileOpenDialog dialog;
    dialog.SetFileTypes("*.preset;*.vst3");
    // Makes the panel treat "Amp.vst3" as a single item, although it is a folder on disk.
    dialog.SetTreatPackagesAsDirectories(false);
    dialog.SetInitialFolder(m_Folder.Path().c_str());
    std::vector<std::string> listed;
    std::vector<bool> folders;
    const std::string path = Show(dialog, [&](id panel, COpenPanelDriver& driver) {
        listed = NativeUIOpenPanelEntries(panel);
        for (std::size_t row = 0; row < listed.size(); ++row)
            folders.push_back(NativeUIOpenPanelEntryIsFolder(panel, row));
        ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, driver.Window(), PanelPictureFolder() + "/open-panel-files.png"));
        // Guards the click below, which needs a row 3 to exist.
        ASSERT_EQ(listed.size(), 5u);
        // Rows count from 0, so row 3 is "Lead.PRESET"; the 2 is the number of clicks.
        ASSERT_TRUE(driver.ClickRow(3, 2));
    });
    // The package is one item among the files; only folders are entered.
    EXPECT_EQ(listed, (std::vector<std::string>{"Amp.vst3", "Clean.preset", "Kits", "Lead.PRESET", "my.presets"}));
    // "my.presets" is listed although it matches neither pattern: the file types narrow down
    // files, not folders.
    EXPECT_EQ(folders, (std::vector<bool>{false, false, true, false, true}));
    EXPECT_EQ(path, m_Folder / "Lead.PRESET");
}

TEST_F(CFileDialogX11, AFullPathInitialFileOpensInItsFolderWithItsNameSelected)
{
    CFileOpenDialog dialog;
    dialog.SetFileTypes("*.preset");
    // No initial folder is set, so the panel has to take it from the path of the file.
    dialog.SetInitialFile((m_Folder / "Kits/Rock.preset").c_str());
    std::string folder, name;
    const std::string path = Show(dialog, [&](id panel, COpenPanelDriver& driver) {
        folder = NativeUIOpenPanelFolder(panel);
        name = NameFieldText(panel);
        // "Rock.preset" is the only entry of "Kits", so its row is row 0. The pixel is polled
        // until it has the expected colour, as the row may not be drawn yet when the steps begin.
        ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] {
            return driver.Probe(NativeUIOpenPanelRowRect(panel, 0), 2, 2) == 0x3874D8;
        }));
        // Nothing was typed or clicked before, so the path can come only from the file selected at
        // the start.
        ASSERT_TRUE(driver.Type(XK_Return));
    });
    EXPECT_EQ(folder, m_Folder / "Kits");
    EXPECT_EQ(name, "Rock.preset");
    EXPECT_EQ(path, m_Folder / "Kits/Rock.preset");
}

TEST_F(CFileDialogX11, CancelOrEscapeGiveNoPath)
{
    const struct
    {
        const char* how;
        Corvel::Test::OpenPanelSteps steps;
    } cases[] = {
        {"Cancel", [](id, COpenPanelDriver& driver) { ASSERT_TRUE(driver.ClickPart(kOpenPanelCancelButton)); }},
        {"Escape in the name field", [](id, COpenPanelDriver& driver) {
             // A name is typed first to show that Escape discards it and does not return it.
             ASSERT_TRUE(driver.Type("Lead"));
             ASSERT_TRUE(driver.Type(XK_Escape));
         }},
    };
    for (const auto& c : cases) {
        CFileSaveDialog dialog;
        dialog.SetInitialFolder(m_Folder.Path().c_str());
        EXPECT_EQ(Show(dialog, c.steps), "<cancelled>") << c.how;
    }
}
