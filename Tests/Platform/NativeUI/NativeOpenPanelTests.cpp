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

constexpr long kSelectionColour = 0x3874D8;

std::string PictureFolder()
{
    const char* folder = std::getenv("CORVEL_TEST_TMP");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// Dark pixels inside a rectangle of a picture, its border left out.
int CountInk(cairo_surface_t* picture, const CGRect& r)
{
    cairo_surface_flush(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    int ink = 0;
    for (int y = static_cast<int>(r.origin.y) + 3; y < static_cast<int>(r.origin.y + r.size.height) - 3; ++y)
        for (int x = static_cast<int>(r.origin.x) + 3; x < static_cast<int>(r.origin.x + r.size.width) - 3; ++x) {
            const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            if (((pixel >> 8) & 0xFF) < 0x80)
                ++ink;
        }
    return ink;
}

class NativeOpenPanelX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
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
    const std::int64_t before = NativeUILiveObjectCount();
    id panel = NativeUICreateOpenPanel();
    ASSERT_NE(panel, nullptr);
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
        ASSERT_TRUE(driver.ClickRow(1, 2));
        inside = NativeUIOpenPanelEntries(m_Panel);
        ASSERT_TRUE(driver.ClickPart(kOpenPanelOpenButton));
    });
    EXPECT_EQ(response, NSModalResponseOK);
    EXPECT_EQ(inside, std::vector<std::string>{"Rock"});
    EXPECT_EQ(Url(), m_Folder / "Kits");
}

TEST_F(NativeOpenPanelX11, AClickedRowIsDrawnSelectedAmongDrawnNamesAndReturnOpensIt)
{
    long selectedPixel = -1, otherPixel = -1;
    int rowInk = -1, emptyInk = -1, cancelInk = -1;
    const long response = Run([&](id, COpenPanelDriver& driver) {
        ASSERT_TRUE(driver.ClickRow(2));
        EXPECT_EQ(NativeUIOpenPanelPathText(m_Panel), m_Folder / "Zed");
        ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] {
            return driver.Probe(NativeUIOpenPanelRowRect(m_Panel, 2), 2, 2) == kSelectionColour;
        }));
        selectedPixel = driver.Probe(NativeUIOpenPanelRowRect(m_Panel, 2), 2, 2);
        otherPixel = driver.Probe(NativeUIOpenPanelRowRect(m_Panel, 0), 2, 2);
        const std::string picture = PictureFolder() + "/open-panel.png";
        ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, driver.Window(), picture));
        cairo_surface_t* image = cairo_image_surface_create_from_png(picture.c_str());
        const CGRect first = NativeUIOpenPanelRowRect(m_Panel, 0);
        rowInk = CountInk(image, first);
        // The row under the last entry, where nothing is listed.
        emptyInk = CountInk(image, CGRect{{first.origin.x, first.origin.y + 3 * first.size.height}, first.size});
        cancelInk = CountInk(image, NativeUIOpenPanelPartRect(m_Panel, kOpenPanelCancelButton));
        cairo_surface_destroy(image);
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
             ASSERT_TRUE(driver.Type(XK_slash));
             for (const unsigned long key : {XK_b, XK_period, XK_w, XK_a, XK_v})
                 ASSERT_TRUE(driver.Type(key));
             EXPECT_EQ(NativeUIOpenPanelPathText(m_Panel), m_Folder / "b.wav");
             ASSERT_TRUE(driver.ClickPart(kOpenPanelOpenButton));
             // Still up: a file is no folder.
             EXPECT_EQ(NativeUIOpenPanelFolder(m_Panel), m_Folder.Path());
             ASSERT_TRUE(driver.ClickPart(kOpenPanelCancelButton));
         }},
    };
    for (const auto& c : cases) {
        objc_msgSend<void, const char*>(m_Panel, sel_registerName("setDirectoryURL:"), m_Folder.Path().c_str());
        EXPECT_EQ(Run(c.steps), NSModalResponseCancel) << c.how;
        EXPECT_EQ(Url(), "<none>") << c.how;
    }
}
