/*
 * Runs the open and save panels on a temporary folder and checks what they list, draw and return.
 * The tests that show a panel hand over steps that are carried out while runModal is running; the
 * steps click and type through a driver, and the modal response and URL are read after it returns.
 * The base fixture makes a small tree of folders and one panel, and the derived one adds files and
 * packages and builds a panel for each case.
 */
#include "Platform/NativeUI/NativeOpenPanel.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <X11/keysym.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include "Platform/NativeUI/ObjCRuntime.h"
#include "Tests/Platform/NativeUI/OpenPanelDriver.h"
#include "Tests/System/TemporaryFolder.h"
#include "X11/CLayerInputTest.h"

using namespace NativeUI;
using Corvel::Test::COpenPanelDriver;
using Corvel::Test::CTemporaryFolder;

namespace {

// What the driver's Probe gives for a point on the selected row; an unselected one gives 0xFFFFFF.
constexpr long kSelectionColour = 0x3874D8;

using Corvel::Test::CountPanelInk;
using Corvel::Test::PanelPictureFolder;

// Owns the folder tree and one open panel that is set to it. The panel is used again within a
// test, so a test with several runs has to set its folder anew.
class NativeOpenPanelX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // "Kits/Rock" brings about Kits as well. The dot folder and the two files are there to be
        // left out of the listing.
        for (const char* name : {"Zed", "Kits/Rock", "Amps", ".git"})
            m_Folder.MakeFolder(name);
        m_Folder.MakeFile("b.wav");
        m_Folder.MakeFile("Kits/snare.wav");
        m_Panel = NativeUICreateOpenPanel();
        ASSERT_NE(m_Panel, nullptr);
        objc_msgSend<void, const char*>(m_Panel, sel_registerName("setDirectoryURL:"), m_Folder.Path().c_str());
    }
    void TearDown() override
    {
        objc_msgSend(m_Panel, sel_registerName("release"));
        CLayerInputTest::TearDown();
    }

    // Runs the panel with the steps done once it is shown; its modal response.
    long Run(const Corvel::Test::OpenPanelSteps& steps)
    {
        // runModal returns when the panel closes, so whatever acts on the panel has to be passed
        // in beforehand as steps.
        return Corvel::Test::WithOpenPanelSteps(m_Input, steps,
                                                [this] { return objc_msgSend<long>(m_Panel, sel_registerName("runModal")); });
    }
    std::string Url() const
    {
        const char* url = objc_msgSend<const char*>(m_Panel, sel_registerName("URL"));
        return url != nullptr ? url : "<none>";
    }

    CTemporaryFolder m_Folder;
    id m_Panel = nullptr;
};

} // namespace

TEST_F(NativeOpenPanelX11, ListsSubFoldersSortedWithoutFilesOrDotFolders)
{
    EXPECT_EQ(NativeUIOpenPanelEntries(m_Panel), (std::vector<std::string>{"Amps", "Kits", "Zed"}));
    EXPECT_EQ(NativeUIOpenPanelPathText(m_Panel), m_Folder.Path());
}

TEST_F(NativeOpenPanelX11, AReleasedPanelLeavesNoObjectBehind)
{
    // What an earlier panel left to a display pass goes first.
    Drain();
    // Taken after the drain, or else an object of an earlier panel that went away later would
    // throw the comparison off.
    const std::int64_t before = NativeUILiveObjectCount();
    id panel = NativeUICreateOpenPanel();
    ASSERT_NE(panel, nullptr);
    // Shows that the panel is counted at all; otherwise the equal counts at the end would prove
    // nothing.
    EXPECT_GT(NativeUILiveObjectCount(), before);
    objc_msgSend(panel, sel_registerName("release"));
    // A display pass it asked for holds it until the pass.
    Drain();
    EXPECT_EQ(NativeUILiveObjectCount(), before);
}

TEST_F(NativeOpenPanelX11, OpenOnAFolderEnteredByDoubleClickGivesItsPath)
{
    std::vector<std::string> inside;
    const long response = Run([&](id, COpenPanelDriver& driver) {
        // Row 1 is Kits in the sorted list and the 2 makes it a double click, which enters the
        // folder instead of just selecting it.
        ASSERT_TRUE(driver.ClickRow(1, 2));
        inside = NativeUIOpenPanelEntries(m_Panel);
        // Nothing is selected inside Kits, so Open gives the folder that is shown.
        ASSERT_TRUE(driver.ClickPart(kOpenPanelOpenButton));
    });
    EXPECT_EQ(response, NSModalResponseOK);
    // snare.wav lies in Kits too but is not listed, as this panel shows folders only.
    EXPECT_EQ(inside, std::vector<std::string>{"Rock"});
    EXPECT_EQ(Url(), m_Folder / "Kits");
}

TEST_F(NativeOpenPanelX11, AClickedRowIsDrawnSelectedAmongDrawnNamesAndReturnOpensIt)
{
    // Start at -1, so that values never set by the steps fail the checks after the run.
    long selectedPixel = -1, otherPixel = -1;
    int rowInk = -1, emptyInk = -1, cancelInk = -1;
    const long response = Run([&](id, COpenPanelDriver& driver) {
        ASSERT_TRUE(driver.ClickRow(2));
        // A single click puts the row's name into the path but does not enter the folder.
        EXPECT_EQ(NativeUIOpenPanelPathText(m_Panel), m_Folder / "Zed");
        // The click is handled before the row is drawn anew, so the screen is polled until the
        // colour shows. Only then are the samples and the picture taken.
        ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] {
            return driver.Probe(NativeUIOpenPanelRowRect(m_Panel, 2), 2, 2) == kSelectionColour;
        }));
        selectedPixel = driver.Probe(NativeUIOpenPanelRowRect(m_Panel, 2), 2, 2);
        otherPixel = driver.Probe(NativeUIOpenPanelRowRect(m_Panel, 0), 2, 2);
        const std::string picture = PanelPictureFolder() + "/open-panel.png";
        ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, driver.Window(), picture));
        cairo_surface_t* image = cairo_image_surface_create_from_png(picture.c_str());
        // Rows 0 to 2 hold Amps, Kits and Zed, so three row heights further down is the first bare
        // row. With row 0 at y 40 and a height of 20 it starts at 100.
        const CGRect first = NativeUIOpenPanelRowRect(m_Panel, 0);
        rowInk = CountPanelInk(image, first);
        // The row under the last entry, where nothing is listed.
        emptyInk = CountPanelInk(image, CGRect{{first.origin.x, first.origin.y + 3 * first.size.height}, first.size});
        cancelInk = CountPanelInk(image, NativeUIOpenPanelPartRect(m_Panel, kOpenPanelCancelButton));
        cairo_surface_destroy(image);
        // Return acts on the selected row, so the URL is Zed and not the folder that was listed.
        ASSERT_TRUE(driver.Type(XK_Return));
    });
    EXPECT_EQ(response, NSModalResponseOK);
    EXPECT_EQ(Url(), m_Folder / "Zed");
    EXPECT_EQ(selectedPixel, kSelectionColour);
    EXPECT_EQ(otherPixel, 0xFFFFFF);
    EXPECT_GT(rowInk, 20);
    EXPECT_EQ(emptyInk, 0);
    EXPECT_GT(cancelInk, 20);
}

TEST_F(NativeOpenPanelX11, CancelEscapeAndOpeningWhatIsNoFolderGiveNoPath)
{
    const struct
    {
        const char* how;
        Corvel::Test::OpenPanelSteps steps;
    } cases[] = {
        {"Cancel", [](id, COpenPanelDriver& driver) { ASSERT_TRUE(driver.ClickPart(kOpenPanelCancelButton)); }},
        {"Escape", [](id, COpenPanelDriver& driver) { ASSERT_TRUE(driver.Type(XK_Escape)); }},
        {"a file typed, then Cancel",
         [this](id, COpenPanelDriver& driver) {
             // The slash starts the entry of a path; the name typed after it is taken relative to
             // the folder shown, as the path text below confirms.
             ASSERT_TRUE(driver.Type(XK_slash));
             for (const unsigned long key : {XK_b, XK_period, XK_w, XK_a, XK_v})
                 ASSERT_TRUE(driver.Type(key));
             EXPECT_EQ(NativeUIOpenPanelPathText(m_Panel), m_Folder / "b.wav");
             // Open on a file must not end the panel here. The folder is unchanged and the Cancel
             // that follows can still be clicked.
             ASSERT_TRUE(driver.ClickPart(kOpenPanelOpenButton));
             // Still up: a file is no folder.
             EXPECT_EQ(NativeUIOpenPanelFolder(m_Panel), m_Folder.Path());
             ASSERT_TRUE(driver.ClickPart(kOpenPanelCancelButton));
         }},
    };
    for (const auto& c : cases) {
        // The cases share one panel, so each run starts from the same folder and not from what the
        // last one typed.
        objc_msgSend<void, const char*>(m_Panel, sel_registerName("setDirectoryURL:"), m_Folder.Path().c_str());
        EXPECT_EQ(Run(c.steps), NSModalResponseCancel) << c.how;
        EXPECT_EQ(Url(), "<none>") << c.how;
    }
}

namespace {

using Types = std::vector<const char*>;

// Adds a package, a folder with a similar look and files that try the type filter. Its tests make
// their own panels, as the kind and the filter change from case to case.
class NativeFilePanelX11 : public NativeOpenPanelX11
{
protected:
    void SetUp() override
    {
        NativeOpenPanelX11::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Folder.MakeFolder("Amp.vst3");
        m_Folder.MakeFolder("my.presets");
        // One name has its extension in capitals, one starts with a dot, and "preset" is a whole
        // name without an extension.
        for (const char* name : {"Lead.preset", "Clean.PRESET", ".hidden.preset", "c.xml", "preset"})
            m_Folder.MakeFile(name);
    }
    // A panel of the kind on the test's folder; released by the caller.
    id MakePanel(bool save, const Types* types, bool packagesAsFolders)
    {
        id panel = save ? NativeUICreateSavePanel() : NativeUICreateOpenPanel();
        objc_msgSend<void, BOOL>(panel, sel_registerName("setCanChooseFiles:"), YES);
        // A null list sends no message at all, which is a different case from sending an empty
        // list, though both end up showing every type.
        if (types != nullptr) {
            // Works on a copy, because the null that ends the array must not get into the caller's
            // list, which several cases share.
            Types list = *types;
            list.push_back(nullptr);
            objc_msgSend<void, const char* const*>(panel, sel_registerName("setAllowedFileTypes:"), list.data());
        }
        objc_msgSend<void, BOOL>(panel, sel_registerName("setTreatsFilePackagesAsDirectories:"),
                                 packagesAsFolders ? YES : NO);
        objc_msgSend<void, const char*>(panel, sel_registerName("setDirectoryURL:"), m_Folder.Path().c_str());
        return panel;
    }
};

} // namespace

TEST_F(NativeFilePanelX11, FilesAreListedByTheirTypesAndPackagesAsOneItemUnlessBrowsed)
{
    const Types preset{"preset"}, none{}, two{"xml", "vst3"};
    const struct
    {
        // Folders are listed whatever the filter, while a package is filtered like a file. With
        // "preset" alone Amp.vst3 is missing; with "vst3" it is listed as no folder; browsed, it
        // counts as a folder and shows despite the filter. Capitals come before small letters, so
        // "Zed" stands before "b.wav". Clean.PRESET passes the filter, but the file named "preset"
        // does not.
        const char* what;
        bool save;
        const Types* types;
        bool packagesAsFolders;
        std::vector<std::string> listed;
        std::vector<bool> folders;
    } cases[] = {
        {"every type", false, nullptr, false,
         {"Amp.vst3", "Amps", "Clean.PRESET", "Kits", "Lead.preset", "Zed", "b.wav", "c.xml", "my.presets", "preset"},
         {false, true, false, true, false, true, false, false, true, false}},
        {"an empty list", true, &none, false,
         {"Amp.vst3", "Amps", "Clean.PRESET", "Kits", "Lead.preset", "Zed", "b.wav", "c.xml", "my.presets", "preset"},
         {false, true, false, true, false, true, false, false, true, false}},
        {"presets", false, &preset, false,
         {"Amps", "Clean.PRESET", "Kits", "Lead.preset", "Zed", "my.presets"},
         {true, false, true, false, true, true}},
        {"presets, packages browsed", true, &preset, true,
         {"Amp.vst3", "Amps", "Clean.PRESET", "Kits", "Lead.preset", "Zed", "my.presets"},
         {true, true, false, true, false, true, true}},
        {"xml and packages", false, &two, false,
         {"Amp.vst3", "Amps", "Kits", "Zed", "c.xml", "my.presets"},
         {false, true, true, true, false, true}},
    };
    for (const auto& c : cases) {
        id panel = MakePanel(c.save, c.types, c.packagesAsFolders);
        EXPECT_EQ(NativeUIOpenPanelEntries(panel), c.listed) << c.what;
        std::vector<bool> folders;
        for (std::size_t row = 0; row < c.listed.size(); ++row)
            folders.push_back(NativeUIOpenPanelEntryIsFolder(panel, row));
        EXPECT_EQ(folders, c.folders) << c.what;
        // Panels that may choose files have a name field, for opening as well as for saving.
        EXPECT_NE(NativeUIOpenPanelNameField(panel), nullptr) << c.what;
        objc_msgSend(panel, sel_registerName("release"));
    }
}

TEST_F(NativeFilePanelX11, OkOnANameEntersFoldersAndStaysUpForWhatCannotBeChosen)
{
    const Types preset{"preset"};
    // Saving needs an existing parent folder, so "missing/Lead" keeps the panel up while
    // "my.presets/Lead" is accepted, with no extension added. Opening needs an existing file of
    // the allowed type, which c.xml and the package Amp.vst3 are not. The name of a plain folder
    // enters it in both kinds of panel.
    const struct
    {
        const char* what;
        bool save;
        const char* typed;
        std::string folderAfter; // where the panel is after Return
        std::string chosen;      // after a second Return, "<none>" when it stays up
    } cases[] = {
        {"save into a missing folder", true, "missing/Lead", m_Folder.Path(), "<none>"},
        {"save over a folder's name enters it", true, "my.presets", m_Folder / "my.presets", "<none>"},
        {"save a new name", true, "New.preset", "", m_Folder / "New.preset"},
        {"save into a sub-folder", true, "my.presets/Lead", "", m_Folder / "my.presets/Lead"},
        {"open a missing file", false, "Gone.preset", m_Folder.Path(), "<none>"},
        {"open a file of another type", false, "c.xml", m_Folder.Path(), "<none>"},
        {"open a package as a file", false, "Amp.vst3", m_Folder.Path(), "<none>"},
        {"open a folder's name enters it", false, "Kits", m_Folder / "Kits", "<none>"},
        {"open a file", false, "Lead.preset", "", m_Folder / "Lead.preset"},
    };
    for (const auto& c : cases) {
        id panel = MakePanel(c.save, &preset, false);
        std::string folderAfter;
        const long response = Corvel::Test::WithOpenPanelSteps(
            m_Input,
            [&](id shown, COpenPanelDriver& driver) {
                ASSERT_TRUE(driver.Type(c.typed));
                ASSERT_TRUE(driver.Type(XK_Return));
                // Read straight after Return, while the steps still run; once the panel has ended
                // it would tell nothing about staying up.
                folderAfter = NativeUIOpenPanelFolder(shown);
            },
            [&] { return objc_msgSend<long>(panel, sel_registerName("runModal")); });
        const char* url = objc_msgSend<const char*>(panel, sel_registerName("URL"));
        EXPECT_EQ(url != nullptr ? std::string(url) : "<none>", c.chosen) << c.what;
        // A panel that is still up when the steps are done counts as cancelled.
        EXPECT_EQ(response, c.chosen == "<none>" ? NSModalResponseCancel : NSModalResponseOK) << c.what;
        // Rows that choose a path leave folderAfter empty, so the folder is compared only where
        // the panel stayed up.
        if (c.chosen == "<none>")
            EXPECT_EQ(folderAfter, c.folderAfter) << c.what;
        objc_msgSend(panel, sel_registerName("release"));
    }
}
