// The product's editor view as a host shows it: asked of the bundle's view factory, embedded
// in an X window of the host's own under the test's own Xvfb, and compared there with the
// view's own picture.

#include "Tests/CorvelExt/AUPlugin/Bundle/AUBundleTestSupport.h"
#include "Tests/CorvelExt/AUPlugin/Bundle/MiniAUCocoaView.h"
#include "X11/CXvfbServer.h"
#include "X11/SkinPictureProbes.h"
#include "X11/XTestInput.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>

// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow:
// its caches, made once per process inside the bundle, would all count as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace Corvel::Test::AUHost
{
namespace
{

class CocoaViewX11Test : public CAUBundleTest
{
protected:
    void SetUp() override
    {
        CAUBundleTest::SetUp();
        CORVEL_START_XVFB(m_Server);
        // The bundle opens its own connection to $DISPLAY once it makes a window.
        m_Server.Export();
        m_pDisplay = XOpenDisplay(m_Server.GetDisplayName().c_str());
        ASSERT_NE(m_pDisplay, nullptr);
    }
    void TearDown() override
    {
        CAUBundleTest::TearDown();
        // The bundle's connection ends before the test's server does.
        if (const NativeUI::SImageRuntime* runtime = FindBundleRuntime(ProductBundle()))
            runtime->closeDisplay();
        if (m_pDisplay != nullptr)
            XCloseDisplay(m_pDisplay);
    }

    CXvfbServer m_Server;
    Display* m_pDisplay = nullptr;
};

TEST_F(CocoaViewX11Test, TheFactoryGivesTheEditorsViewWhichTheHostsWindowShowsWithTheSkin)
{
    CMiniAUHost& host = Open(ProductBundle());
    const SCocoaViewInfo info = ReadCocoaViewInfo(host);
    ASSERT_EQ(info.status, noErr);
    const NativeUI::SImageRuntime* runtime = FindBundleRuntime(info.bundlePath);
    ASSERT_NE(runtime, nullptr);
    CMiniAUCocoaView view(*runtime);
    ASSERT_NE(view.MakeFactory(info.className), nullptr);
    // The size the host offers is not used.
    NativeUI::id shown = view.RequestView(host.Unit(), CGSize{100.0, 50.0});
    ASSERT_NE(shown, nullptr);

    // The editor's own widget view (it answers the widget views' positioning message), at
    // the origin and of the factory skin's size.
    EXPECT_TRUE((view.Send<NativeUI::BOOL, NativeUI::SEL>(
        shown, "respondsToSelector:", runtime->registerName("qzxExtSetShouldNotMoveWhileResize:"))));
    const auto [skinWidth, skinHeight] =
        SkinFileSize(ProductBundle() + "/Contents/Resources/StrumfoldAU data/Skins/default.xml");
    ASSERT_GT(skinWidth, 0);
    const CGRect frame = view.Send<CGRect>(shown, "frame");
    EXPECT_EQ(frame.origin.x, 0.0);
    EXPECT_EQ(frame.origin.y, 0.0);
    EXPECT_EQ(frame.size.width, skinWidth);
    EXPECT_EQ(frame.size.height, skinHeight);

    ASSERT_TRUE(view.Embed(m_pDisplay));
    const int right = skinWidth - 4;
    const int bottom = skinHeight - 4;
    const std::pair<int, int> corners[] = {{3, 3}, {right, 3}, {3, bottom}, {right, bottom}};
    // Drawn in its own time: waited for (as long as a crowded machine needs) until every
    // corner on the screen shows the view's own picture.
    const auto showsTheView = [&] {
        for (const auto& [x, y] : corners)
        {
            const long onScreen = ProbeWindowPixel(m_pDisplay, view.HostWindow(), x, y);
            if (onScreen == 0xFFFFFF || ChannelDifference(onScreen, view.ViewPixel(x, y)) > 2)
                return false;
        }
        return true;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!showsTheView() && std::chrono::steady_clock::now() < until)
        view.Drain();
    for (const auto& [x, y] : corners)
    {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const long onScreen = ProbeWindowPixel(m_pDisplay, view.HostWindow(), x, y);
        const long own = view.ViewPixel(x, y);
        ASSERT_NE(own, -1);
        EXPECT_NE(onScreen, 0xFFFFFF) << "the host window's own background";
        EXPECT_LE(ChannelDifference(onScreen, own), 2) << std::hex << onScreen << " " << own;
    }
    const char* scratch = std::getenv("CORVEL_TEST_TMP");
    SaveWindowPNG(m_pDisplay, view.HostWindow(), std::string(scratch ? scratch : "/tmp") + "/AUCocoaView.png");
}

} // namespace
} // namespace Corvel::Test::AUHost
