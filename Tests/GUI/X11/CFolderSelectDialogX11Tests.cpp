/*
 * Runs the folder dialog against a temporary folder and checks what it offers, what it returns and
 * where it opens. The dialog hands its result back through a char pointer passed by reference: a
 * chosen folder puts a new string there, which the caller frees, and a cancelled dialog leaves the
 * pointer alone. The steps run while the panel is up, as the callback given to WithOpenPanelSteps.
 */
#include "GUI/CFolderSelectDialog.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/NativeUI/NativeOpenPanel.h"
#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Platform/NativeUI/OpenPanelDriver.h"
#include "Tests/System/TemporaryFolder.h"
#include "X11/CLayerInputTest.h"

using Corvel::GUI::Dialogs::CFolderSelectDialog;
using Corvel::Test::COpenPanelDriver;
using Corvel::Test::CTemporaryFolder;
using namespace NativeUI;

namespace {

class CFolderSelectDialogX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Folder.MakeFolder("Kits");
        m_Folder.MakeFolder("Amps");
        m_Folder.MakeFile("Clean.wav");
        m_Folder.MakeFile("Kits/snare.wav");
    }
    bool Show(CFolderSelectDialog& dialog, char*& text, const Corvel::Test::OpenPanelSteps& steps)
    {
        return Corvel::Test::WithOpenPanelSteps(m_Input, steps, [&] { return dialog.Show(nullptr, text); });
    }

    CTemporaryFolder m_Folder;
};

} // namespace

TEST_F(CFolderSelectDialogX11, OffersOnlyFoldersAndCancelLeavesTheCallersText)
{
    CFolderSelectDialog dialog;
    // The path leads into "Amps" and back out, so it names the temporary folder itself. Listing
    // "Amps" and "Kits" shows that the ".." was followed.
    dialog.SetInitialFolder((m_Folder.Path() + "/Amps/../").c_str());
    char callers[] = "before";
    char* text = callers;
    std::vector<std::string> offered;
    const bool chosen = Show(dialog, text, [&](id panel, COpenPanelDriver& driver) {
        offered = NativeUIOpenPanelEntries(panel);
        EXPECT_EQ(objc_msgSend<BOOL>(panel, sel_registerName("canChooseFiles")), NO);
        ASSERT_TRUE(driver.ClickPart(kOpenPanelCancelButton));
    });
    EXPECT_FALSE(chosen);
    // Compares the pointers, so even a new string with equal text would fail; the next line checks
    // that the text was not overwritten either.
    EXPECT_EQ(text, callers);
    EXPECT_STREQ(text, "before");
    // "Clean.wav" lies in the same folder and must be absent.
    EXPECT_EQ(offered, (std::vector<std::string>{"Amps", "Kits"}));
}

TEST_F(CFolderSelectDialogX11, OpenOnAFolderGivesItsPath)
{
    CFolderSelectDialog dialog;
    dialog.SetInitialFolder(m_Folder.Path().c_str());
    char* text = nullptr;
    const bool chosen = Show(dialog, text, [&](id, COpenPanelDriver& driver) {
        // The entries are "Amps" and "Kits", so row 1 is "Kits". It is clicked twice, and the Open
        // button then gives that folder.
        ASSERT_TRUE(driver.ClickRow(1, 2));
        ASSERT_TRUE(driver.ClickPart(kOpenPanelOpenButton));
    });
    ASSERT_TRUE(chosen);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), m_Folder / "Kits");
    delete[] text;
}

// For the root the only slash is the whole path, so trimming a trailing slash as for other folders
// would leave nothing.
TEST_F(CFolderSelectDialogX11, TheRootFolderStaysTheFolderItOpensOn)
{
    CFolderSelectDialog dialog;
    dialog.SetInitialFolder("/");
    char* text = nullptr;
    std::string opened;
    Show(dialog, text, [&](id panel, COpenPanelDriver& driver) {
        const char* folder = objc_msgSend<const char*>(panel, sel_registerName("directoryURL"));
        // A null folder becomes an empty string, so the comparison below fails cleanly.
        opened = folder != nullptr ? folder : "";
        ASSERT_TRUE(driver.ClickPart(kOpenPanelCancelButton));
    });
    EXPECT_EQ(opened, "/");
}
