// The product's editor in a host's window, as a host meets it through the module
// interface: the view embeds in the host's X window, is served by the host's run loop
// and tells the host of its gestures and its size.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Tests/CorvelExt/VST3Plugin/Bundle/BundleTestSupport.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/X11/BundleX11Server.h"
#include "X11/CXvfbServer.h"
#include "X11/XTestInput.h"

namespace Corvel::Test::VST3Host
{
namespace
{

using namespace std::chrono_literals;

} // namespace
} // namespace Corvel::Test::VST3Host

// Fontconfig links its caches by encoded offsets the leak checker cannot follow, and the
// bundle's cursors go with its X connection, which stays open until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:NativeUIFontCursor\n";
}

namespace Corvel::Test::VST3Host
{
namespace
{

constexpr const char* kEmbedType = "X11EmbedWindowID";

class ProductEditorX11 : public ProductBundle
{
protected:

    void SetUp() override
    {
        if (!g_Server->IsRunning())
        {
            if (!g_Server->IsInstalled())
                GTEST_SKIP() << g_Server->GetFailure();
            FAIL() << g_Server->GetFailure();
        }
        ProductBundle::SetUp();
        if (HasFatalFailure())
            return;
        m_Input = XOpenDisplay(g_Server->GetDisplayName().c_str());
        ASSERT_NE(m_Input, nullptr);
    }

    void TearDown() override
    {
        ProductBundle::TearDown();
        if (m_Host != 0)
            XDestroyWindow(m_Input, m_Host);
        if (m_Input != nullptr)
            XCloseDisplay(m_Input);
    }

    // The host's editor window at the screen's top-left corner, mapped.
    Window MakeHostWindow(int width, int height)
    {
        const int screen = DefaultScreen(m_Input);
        m_Host = XCreateSimpleWindow(m_Input, RootWindow(m_Input, screen), 0, 0, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, 0, 0xFFFFFF);
        XMapRaised(m_Input, m_Host);
        XSync(m_Input, False);
        return m_Host;
    }

    std::size_t ChildCount(Window window)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_Input, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        return count;
    }

    // Top-level windows of other clients that the server shows.
    std::size_t ViewableTopLevels()
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(m_Input, DefaultRootWindow(m_Input), &root, &parent, &children, &count);
        std::size_t viewable = 0;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes{};
            if (children[i] != m_Host && XGetWindowAttributes(m_Input, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                ++viewable;
        }
        if (children != nullptr)
            XFree(children);
        return viewable;
    }

    VST3::IPlugView* CreateView(CPluginInstance& plugin)
    {
        return plugin.Controller()->createView(VST3::kEditorViewName);
    }

    Display* m_Input = nullptr;
    Window m_Host = 0;
};

// The factory skin: 720 x 320 over a vertical gradient from #2a231d to #15120f; the
// Volume knob (host parameter 12) sits in the tone panel's second row at (571, 255).
// How long the editor's loop runs for what must happen: only a failing test waits it out
// on a crowded machine.
constexpr auto kPatience = 20s;
constexpr int kSkinWidth = 720;
constexpr int kSkinHeight = 320;
constexpr int kVolumeX = 571;
constexpr int kVolumeY = 255;
constexpr VST3::ParamID kVolume = 12;

// The skin background's colour at row y, as its gradient gives it.
long BackgroundAt(int y)
{
    const double t = (y + 0.5) / kSkinHeight;
    auto channel = [t](int top, int bottom) { return static_cast<long>(top + (bottom - top) * t + 0.5); };
    return (channel(0x2a, 0x15) << 16) | (channel(0x23, 0x12) << 8) | channel(0x1d, 0x0f);
}

bool IsNear(long pixel, long expected, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(((pixel >> shift) & 0xFF) - ((expected >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

void* AsParent(Window window)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

TEST_F(ProductEditorX11, OnlyTheX11EmbedTypeIsSupportedAndAnotherTypeOpensNothing)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    const struct
    {
        const char* type;
        VST3::tresult expected;
    } cases[] = {
        {kEmbedType, VST3::kResultOk},
        {"NSView", VST3::kInvalidArgument},
        {"HWND", VST3::kInvalidArgument},
        {"", VST3::kInvalidArgument},
        {nullptr, VST3::kInvalidArgument},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.expected) << (c.type != nullptr ? c.type : "null");

    CPlugFrame frame;
    view->setFrame(&frame);
    const Window host = MakeHostWindow(kSkinWidth, kSkinHeight);
    EXPECT_EQ(view->attached(AsParent(host), "NSView"), VST3::kInvalidArgument);
    EXPECT_EQ(frame.GetHandlerCount() + frame.GetTimerCount(), 0u);
    EXPECT_EQ(ChildCount(host), 0u);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(ProductEditorX11, AFrameWithoutRunLoopGetsNoEditor)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    CPlugFrame frame(false);
    view->setFrame(&frame);
    const Window host = MakeHostWindow(kSkinWidth, kSkinHeight);
    EXPECT_EQ(view->attached(AsParent(host), kEmbedType), VST3::kResultFalse);
    EXPECT_EQ(frame.GetHandlerCount() + frame.GetTimerCount(), 0u);
    EXPECT_EQ(ChildCount(host), 0u);
    EXPECT_EQ(frame.GetReferences(), 1u);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(ProductEditorX11, TheEditorShowsInTheHostWindowTakesADragAndAsksForItsZoomedSize)
{
    ASSERT_TRUE(HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    CPluginInstance& plugin = NewInstance();
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), VST3::kResultOk);

    // Asked before there is a parent: the skin's size, from an editor that shows nowhere.
    VST3::ViewRect rect{-1, -1, -1, -1};
    ASSERT_EQ(view->getSize(&rect), VST3::kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, kSkinWidth);
    EXPECT_EQ(rect.bottom, kSkinHeight);
    EXPECT_EQ(ViewableTopLevels(), 0u);

    const Window host = MakeHostWindow(rect.right, rect.bottom);
    ASSERT_EQ(view->attached(AsParent(host), kEmbedType), VST3::kResultOk);
    // The X connection, the main thread's wake descriptor and one timer.
    EXPECT_EQ(frame.GetHandlerCount(), 2u);
    EXPECT_EQ(frame.GetTimerCount(), 1u);
    EXPECT_EQ(ChildCount(host), 1u);
    const std::pair<int, int> corners[] = {
        {3, 3}, {kSkinWidth - 4, 3}, {3, kSkinHeight - 4}, {kSkinWidth - 4, kSkinHeight - 4}};
    auto showsSkin = [&] {
        for (const auto& [x, y] : corners)
            if (!IsNear(ProbeWindowPixel(m_Input, host, x, y), BackgroundAt(y), 8))
                return false;
        return true;
    };
    EXPECT_TRUE(frame.RunUntil(showsSkin, kPatience));
    SaveWindowPNG(m_Input, host, ::testing::TempDir() + "vst3-editor.png");
    for (const auto& [x, y] : corners)
        EXPECT_TRUE(IsNear(ProbeWindowPixel(m_Input, host, x, y), BackgroundAt(y), 8))
            << x << "," << y << ": " << std::hex << ProbeWindowPixel(m_Input, host, x, y);

    // A drag 30 px down on Volume (full range over 100 px) from its top value.
    ASSERT_TRUE(MovePointer(m_Input, kVolumeX, kVolumeY));
    frame.RunFor(50ms);
    ASSERT_TRUE(PressButton(m_Input, 1, true));
    frame.RunFor(50ms);
    for (int dy = 5; dy <= 30; dy += 5)
    {
        ASSERT_TRUE(MovePointer(m_Input, kVolumeX, kVolumeY + dy));
        frame.RunFor(30ms);
    }
    ASSERT_TRUE(PressButton(m_Input, 1, false));
    auto ended = [&] {
        for (const CComponentHandler::CCall& call : plugin.Handler().GetCalls())
            if (call.kind == CComponentHandler::Kind::EndEdit)
                return true;
        return false;
    };
    EXPECT_TRUE(frame.RunUntil(ended, kPatience));
    std::vector<CComponentHandler::CCall> gestures;
    for (const CComponentHandler::CCall& call : plugin.Handler().GetCalls())
        if (call.kind != CComponentHandler::Kind::SetDirty && call.kind != CComponentHandler::Kind::Restart)
            gestures.push_back(call);
    ASSERT_GE(gestures.size(), 3u);
    EXPECT_EQ(gestures.front().kind, CComponentHandler::Kind::BeginEdit);
    EXPECT_EQ(gestures.back().kind, CComponentHandler::Kind::EndEdit);
    const CComponentHandler::CCall& last = gestures[gestures.size() - 2];
    EXPECT_EQ(last.kind, CComponentHandler::Kind::PerformEdit);
    EXPECT_NEAR(last.value, 0.7, 0.001);
    for (const CComponentHandler::CCall& call : gestures)
    {
        EXPECT_EQ(call.id, kVolume);
        EXPECT_EQ(call.thread, std::this_thread::get_id());
    }

    // The editor's zoom at 150 % (restored with a state on the UI thread): the host is asked
    // once for the new size, on a later turn of its loop.
    CMemoryStream saved;
    ASSERT_EQ(plugin.Component()->getState(&saved), VST3::kResultOk);
    std::string text(saved.GetData().begin() + 4, saved.GetData().end());
    const std::string zoom = "skinZoom=\"1\"";
    const std::size_t at = text.find(zoom);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, zoom.size(), "skinZoom=\"1.5\"");
    std::vector<char> bytes(4);
    const auto count = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
    bytes.insert(bytes.end(), text.begin(), text.end());
    CMemoryStream zoomed(bytes);
    ASSERT_EQ(plugin.Component()->setState(&zoomed), VST3::kResultOk);
    EXPECT_TRUE(frame.GetResizes().empty());
    EXPECT_TRUE(frame.RunUntil([&] { return !frame.GetResizes().empty(); }, kPatience));
    frame.RunFor(200ms);
    ASSERT_EQ(frame.GetResizes().size(), 1u);
    const CPlugFrame::CResize& resize = frame.GetResizes().front();
    EXPECT_EQ(resize.rect.left, 0);
    EXPECT_EQ(resize.rect.top, 0);
    EXPECT_EQ(resize.rect.right, kSkinWidth * 3 / 2);
    EXPECT_EQ(resize.rect.bottom, kSkinHeight * 3 / 2);
    EXPECT_EQ(resize.thread, std::this_thread::get_id());
    // The size always follows the editor: the host cannot set it.
    EXPECT_EQ(frame.onSizeResults.front(), VST3::kNotImplemented);

    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(frame.GetHandlerCount() + frame.GetTimerCount(), 0u);
    EXPECT_EQ(ChildCount(host), 0u);
    EXPECT_EQ(frame.GetReferences(), 1u);
    EXPECT_EQ(view->release(), 0u);
}

// Hosts embed into a child of their plug-in window that they size and map only after
// attaching: the editor shows once the server shows the window.
TEST_F(ProductEditorX11, TheEditorShowsInAHostWindowSizedAndMappedAfterAttaching)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    view->setFrame(&frame);
    VST3::ViewRect rect{};
    ASSERT_EQ(view->getSize(&rect), VST3::kResultOk);
    const int screen = DefaultScreen(m_Input);
    m_Host = XCreateSimpleWindow(m_Input, RootWindow(m_Input, screen), 0, 0, kSkinWidth, kSkinHeight + 34, 0, 0,
                                 0xFFFFFF);
    const Window socket = XCreateSimpleWindow(m_Input, m_Host, 0, 34, 1, 1, 0, 0, 0xFFFFFF);
    XSync(m_Input, False);
    ASSERT_EQ(view->attached(AsParent(socket), kEmbedType), VST3::kResultOk);
    frame.RunFor(100ms);
    XResizeWindow(m_Input, socket, kSkinWidth, kSkinHeight);
    XMapWindow(m_Input, socket);
    XMapRaised(m_Input, m_Host);
    XSync(m_Input, False);
    const std::pair<int, int> corners[] = {
        {3, 3}, {kSkinWidth - 4, 3}, {3, kSkinHeight - 4}, {kSkinWidth - 4, kSkinHeight - 4}};
    auto showsSkin = [&] {
        for (const auto& [x, y] : corners)
            if (!IsNear(ProbeWindowPixel(m_Input, socket, x, y), BackgroundAt(y), 8))
                return false;
        return true;
    };
    EXPECT_TRUE(frame.RunUntil(showsSkin, kPatience));
    SaveWindowPNG(m_Input, socket, ::testing::TempDir() + "vst3-editor-late-map.png");
    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

TEST_F(ProductEditorX11, TheLastReleaseOfAnAttachedViewUnregistersAndTakesTheEditorOut)
{
    CPluginInstance& plugin = NewInstance();
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    view->setFrame(&frame);
    const Window host = MakeHostWindow(kSkinWidth, kSkinHeight);
    ASSERT_EQ(view->attached(AsParent(host), kEmbedType), VST3::kResultOk);
    frame.RunFor(100ms);
    ASSERT_EQ(ChildCount(host), 1u);
    // A host that never calls removed: the view's end leaves nothing behind in the host.
    view->addRef();
    EXPECT_EQ(view->release(), 1u);
    EXPECT_EQ(frame.GetHandlerCount() + frame.GetTimerCount(), 1u + 2u);
    EXPECT_EQ(view->release(), 0u);
    EXPECT_EQ(frame.GetHandlerCount() + frame.GetTimerCount(), 0u);
        EXPECT_EQ(ChildCount(host), 0u);
    EXPECT_EQ(frame.GetReferences(), 1u);
}

} // namespace
} // namespace Corvel::Test::VST3Host
