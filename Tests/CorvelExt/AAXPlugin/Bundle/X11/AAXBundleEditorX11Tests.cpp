// The product's editor through our own AAX host under the test's own Xvfb: its size asked
// before a view, shown in an X window of the host's own with the host running the
// module's main loop, and the host's view following a zoom the state brings.

#include "Tests/CorvelExt/AAXPlugin/Bundle/AAXBundleTestSupport.h"
#include "Platform/AAX/AAX_SPlugInChunk.h"
#include "Platform/NativeUI/ImageRuntime.h"
#include "X11/CXvfbServer.h"
#include "X11/SkinPictureProbes.h"
#include "X11/XTestInput.h"

#include <X11/Xlib.h>
#include <cairo.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>

// Fontconfig links its patterns by encoded offsets and cairo keeps a record of each X
// connection it drew on past the finished device, which the leak checker cannot follow.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

namespace Corvel::Test::AAXHost
{
namespace
{

constexpr AAX_CTypeID kStateChunk = AAX_FourCC("frnd");

std::string DataFolder()
{
    return std::string(CORVEL_AAX_PRODUCT_BUNDLE) + "/Contents/Resources/StrumfoldAAX data";
}

class AAXProductEditorX11 : public AAXProductBundle
{
protected:
    void SetUp() override
    {
        CORVEL_START_XVFB(m_Server);
        // The module opens its own connection to $DISPLAY once it makes a window.
        m_Server.Export();
        AAXProductBundle::SetUp();
        m_pDisplay = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_pDisplay, nullptr);
        using Lookup = const NativeUI::SImageRuntime* (*)();
        auto lookup = reinterpret_cast<Lookup>(module.GetSymbol("NativeUIImageRuntime"));
        ASSERT_NE(lookup, nullptr);
        m_pRuntime = lookup();
    }
    void TearDown() override
    {
        AAXProductBundle::TearDown();
        // The module's connection ends before the test's server does.
        if (m_pRuntime != nullptr)
            m_pRuntime->closeDisplay();
        if (m_pDisplay != nullptr)
        {
            if (m_HostWindow != 0)
                XDestroyWindow(m_pDisplay, m_HostWindow);
            XCloseDisplay(m_pDisplay);
        }
    }

    // A GUI object of a new instance (m_pInstance; null when the module registers none), and
    // the size of the factory skin it shows.
    AAX_IEffectGUI* NewGUI()
    {
        m_SkinSize = SkinFileSize(DataFolder() + "/Skins/default.xml");
        EXPECT_GT(m_SkinSize.first, 0);
        m_pInstance = &NewInstance(0);
        return m_pInstance->CreateGUI(Effect());
    }

    unsigned long NewHostWindow(unsigned width, unsigned height)
    {
        m_HostWindow = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 60, 60, width, height, 0, 0,
                                           0xFFFFFF);
        XMapWindow(m_pDisplay, m_HostWindow);
        XSync(m_pDisplay, False);
        return m_HostWindow;
    }

    // Runs the module's main loop for a while, as the host's own loop would.
    void RunFor(std::chrono::milliseconds span)
    {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until)
        {
            XSync(m_pDisplay, False);
            if (!m_pRuntime->runOnce())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Runs the module's main loop, as the host's own loop would, until done (at most 20 s,
    // which only a failing test waits out on a crowded machine).
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            XSync(m_pDisplay, False);
            if (!m_pRuntime->runOnce())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    CXvfbServer m_Server;
    Display* m_pDisplay = nullptr;
    const NativeUI::SImageRuntime* m_pRuntime = nullptr;
    unsigned long m_HostWindow = 0;
    std::pair<int, int> m_SkinSize;
    CInstance* m_pInstance = nullptr;
};

TEST_F(AAXProductEditorX11, TheSizeAskedBeforeAnyViewIsTheFactorySkinsAndANullPointerIsRefused)
{
    AAX_IEffectGUI* gui = NewGUI();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->GetViewSize(nullptr), AAX_ERROR_NULL_OBJECT);
    AAX_Point size;
    ASSERT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    const auto [width, height] = m_SkinSize;
    EXPECT_EQ(size.horz, float(width));
    EXPECT_EQ(size.vert, float(height));
}

TEST_F(AAXProductEditorX11, AHostWindowShowsTheSkinAndAnotherContainerTypeNothing)
{
    AAX_IEffectGUI* gui = NewGUI();
    ASSERT_NE(gui, nullptr);
    const auto [width, height] = m_SkinSize;
    const unsigned long host = NewHostWindow(unsigned(width), unsigned(height));

    // The skin's background picture as the system's own SVG tool renders it.
    const char* scratch = std::getenv("CORVEL_TEST_TMP");
    const std::string yardstick = std::string(scratch ? scratch : "/tmp") + "/AAXEditorBackground.png";
    const std::string command = std::string(CORVEL_RSVG_CONVERT) + " -w " + std::to_string(width) + " -h " +
                                std::to_string(height) + " -o '" + yardstick + "' '" + DataFolder() +
                                "/Skins/default/background.svg'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    cairo_surface_t* background = cairo_image_surface_create_from_png(yardstick.c_str());
    ASSERT_EQ(cairo_surface_status(background), CAIRO_STATUS_SUCCESS);
    auto expected = [&](int x, int y) {
        const unsigned char* row =
            cairo_image_surface_get_data(background) + y * cairo_image_surface_get_stride(background);
        return static_cast<long>(reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu);
    };

    CViewContainer other(0, host);
    ASSERT_EQ(gui->SetViewContainer(&other), AAX_SUCCESS);
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(ProbeWindowPixel(m_pDisplay, host, 3, 3), 0xFFFFFF) << "nothing inside another type";
    ASSERT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);

    CViewContainer container(AAX_eViewContainer_Type_NativeView, host);
    ASSERT_EQ(gui->SetViewContainer(&container), AAX_SUCCESS);
    const int right = width - 4;
    const int bottom = height - 4;
    const std::pair<int, int> corners[] = {{3, 3}, {right, 3}, {3, bottom}, {right, bottom}};
    // Drawn in its own time: waited for until every corner shows the picture.
    EXPECT_TRUE(RunUntil([&] {
        for (const auto& [x, y] : corners)
            if (ChannelDifference(ProbeWindowPixel(m_pDisplay, host, x, y), expected(x, y)) > 6)
                return false;
        return true;
    }));
    for (const auto& [x, y] : corners)
    {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const long shown = ProbeWindowPixel(m_pDisplay, host, x, y);
        EXPECT_LE(ChannelDifference(shown, expected(x, y)), 6) << std::hex << shown << " " << expected(x, y);
    }
    cairo_surface_destroy(background);
    SaveWindowPNG(m_pDisplay, host, std::string(scratch ? scratch : "/tmp") + "/AAXEditor.png");
    ASSERT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
}

TEST_F(AAXProductEditorX11, AZoomOfOneHundredFiftyMakesTheHostsViewOneAndAHalfTimesAsLarge)
{
    AAX_IEffectGUI* gui = NewGUI();
    ASSERT_NE(gui, nullptr);
    CInstance& plugin = *m_pInstance;
    const auto [width, height] = m_SkinSize;
    const unsigned long host = NewHostWindow(unsigned(width), unsigned(height));
    CViewContainer container(AAX_eViewContainer_Type_NativeView, host);
    ASSERT_EQ(gui->SetViewContainer(&container), AAX_SUCCESS);
    // Counted once the editor is up (it shows), and a while after anything it did then.
    EXPECT_TRUE(RunUntil([&] { return ProbeWindowPixel(m_pDisplay, host, 3, 3) != 0xFFFFFF; }));
    RunFor(std::chrono::milliseconds(300));
    const std::size_t before = container.Sizes().size();

    // The zoom travels in the editor's record of the state.
    std::vector<std::uint8_t> record = plugin.GetChunk(kStateChunk);
    std::string text = ChunkText(record);
    std::smatch zoom;
    ASSERT_TRUE(std::regex_search(text, zoom, std::regex("skinZoom=\"([0-9.]+)\""))) << text;
    text.replace(static_cast<std::size_t>(zoom.position(1)), static_cast<std::size_t>(zoom.length(1)), "1.5");
    std::vector<std::uint8_t> changed(sizeof(AAX_SPlugInChunk) + text.size(), 0);
    std::memcpy(changed.data(), record.data(), offsetof(AAX_SPlugInChunk, fData));
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(changed.data());
    std::memcpy(chunk->fData, text.data(), text.size());
    chunk->fSize = static_cast<std::int32_t>(changed.size());
    ASSERT_EQ(plugin.SetChunk(kStateChunk, changed), AAX_SUCCESS);

    EXPECT_TRUE(RunUntil([&] { return container.Sizes().size() > before; }));
    RunFor(std::chrono::milliseconds(300));
    const std::vector<AAX_Point> sizes = container.Sizes();
    ASSERT_EQ(sizes.size(), before + 1);
    EXPECT_EQ(sizes.back().vert, float(height) * 1.5f);
    EXPECT_EQ(sizes.back().horz, float(width) * 1.5f);
    ASSERT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
}

} // namespace
} // namespace Corvel::Test::AAXHost
