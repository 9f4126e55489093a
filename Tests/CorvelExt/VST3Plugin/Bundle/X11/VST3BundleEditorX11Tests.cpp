// The product's editor in a host's window, as a host meets it through the module
// interface: the view embeds in the host's X window, is served by the host's run loop
// and tells the host of its gestures and its size.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Tests/CorvelExt/VST3Plugin/Bundle/BundleTestSupport.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/X11/BundleX11Server.h"
#include "X11/CXvfbServer.h"
#include "Tests/Support/CAudioThread.h"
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

class ProductEditorX11 : public TBundleX11Test<ProductBundle>
{
protected:
    std::vector<Window> HostWindows() const override { return {m_Host}; }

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

    VST3::IPlugView* CreateView(CPluginInstance& plugin)
    {
        return plugin.Controller()->createView(VST3::kEditorViewName);
    }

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

// The skin's four inner corners, whose colours its background gradient gives.
constexpr std::pair<int, int> kSkinCorners[] = {
    {3, 3}, {kSkinWidth - 4, 3}, {3, kSkinHeight - 4}, {kSkinWidth - 4, kSkinHeight - 4}};

bool ShowsTheSkin(Display* display, Window window)
{
    for (const auto& [x, y] : kSkinCorners)
        if (!IsNear(ProbeWindowPixel(display, window, x, y), BackgroundAt(y), 8))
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
    auto showsSkin = [&] { return ShowsTheSkin(m_Input, host); };
    EXPECT_TRUE(frame.RunUntil(showsSkin, kPatience));
    SaveWindowPNG(m_Input, host, ::testing::TempDir() + "vst3-editor.png");
    for (const auto& [x, y] : kSkinCorners)
        EXPECT_TRUE(IsNear(ProbeWindowPixel(m_Input, host, x, y), BackgroundAt(y), 8))
            << x << "," << y << ": " << std::hex << ProbeWindowPixel(m_Input, host, x, y);

    // A drag 30 px down on Volume (full range over 100 px) from its top value.
    ASSERT_TRUE(DragDown(m_Input, frame, kVolumeX, kVolumeY, 30));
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

// The bundle's pop-up menu on the screen: a viewable override-redirect window of the type
// pop-up menu; 0 when none shows.
Window FindContextMenuWindow(Display* display)
{
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom popup = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
            !attributes.override_redirect)
            continue;
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], type, 0, 1, False, XA_ATOM, &actual, &format, &items, &after,
                               &data) == Success &&
            data != nullptr)
        {
            if (items == 1 && *reinterpret_cast<Atom*>(data) == popup)
                found = children[i];
            XFree(data);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The middle rows of the menu's lines of text, top first: rows where some pixel stands out
// from the row's own background (highlighted or not), the border aside.
std::vector<int> ContextMenuTextLines(Display* display, Window menu)
{
    std::vector<int> lines;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, menu, &attributes) == 0)
        return lines;
    XImage* image = XGetImage(display, menu, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return lines;
    int first = -1;
    for (int y = 0; y <= attributes.height; ++y)
    {
        bool ink = false;
        const unsigned long background = y < attributes.height ? XGetPixel(image, 2, y) : 0;
        for (int x = 3; y < attributes.height && x < attributes.width - 3 && !ink; ++x)
            ink = !IsNear(static_cast<long>(XGetPixel(image, x, y) & 0xFFFFFF),
                          static_cast<long>(background & 0xFFFFFF), 0x30);
        if (ink && first < 0)
            first = y;
        if (!ink && first >= 0)
        {
            lines.push_back((first + y) / 2);
            first = -1;
        }
    }
    XDestroyImage(image);
    return lines;
}

// A right click on Volume, pressed and released as a hand does it, opens its control menu on
// the release and leaves Volume where it was; the menu's first line, "MIDI Learn", chosen
// with the pointer, makes the next controller message the host sends through the controller
// parameters of its MIDI mapping Volume's controller, which Volume follows from then on.
TEST_F(ProductEditorX11, MIDILearnFromAControlsMenuMakesTheControlFollowTheHostsController)
{
    ASSERT_TRUE(HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    CPluginInstance& plugin = NewInstance();
    ASSERT_TRUE(plugin.Prepare(48000.0, 256));
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    view->setFrame(&frame);
    const Window host = MakeHostWindow(kSkinWidth, kSkinHeight);
    ASSERT_EQ(view->attached(AsParent(host), kEmbedType), VST3::kResultOk);
    ASSERT_TRUE(frame.RunUntil(
        [&] { return IsNear(ProbeWindowPixel(m_Input, host, 3, 3), BackgroundAt(3), 8); }, kPatience));

    // Volume off its default (the top): a drag 30 px down gives 0.7.
    ASSERT_TRUE(DragDown(m_Input, frame, kVolumeX, kVolumeY, 30));
    // Its gesture ended: the host has every edit of it.
    ASSERT_TRUE(frame.RunUntil(
        [&] {
            bool ended = false;
            for (const CComponentHandler::CCall& call : plugin.Handler().GetCalls())
                ended = ended || call.kind == CComponentHandler::Kind::EndEdit;
            return ended && std::abs(plugin.Controller()->getParamNormalized(kVolume) - 0.7) < 0.001;
        },
        kPatience));
    ASSERT_TRUE(MovePointer(m_Input, kVolumeX, kVolumeY));
    frame.RunFor(50ms);

    // The menu runs its own loop inside the host's: another connection answers it.
    std::atomic<bool> chosen{false};
    std::atomic<int> menuLines{-1};
    std::thread user([&] {
        Display* display = CTestConnections::Open(g_Server->GetDisplayName().c_str());
        if (display == nullptr)
            return;
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        Window menu = 0;
        std::vector<int> lines;
        while (std::chrono::steady_clock::now() < limit)
        {
            menu = FindContextMenuWindow(display);
            if (menu != 0 && (lines = ContextMenuTextLines(display, menu)).size() >= 5)
                break;
            std::this_thread::sleep_for(20ms);
        }
        menuLines = static_cast<int>(lines.size());
        if (menu != 0 && !lines.empty())
        {
            SaveWindowPNG(display, menu, ::testing::TempDir() + "vst3-control-menu.png");
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(display, menu, DefaultRootWindow(display), 40, lines.front(), &x, &y, &child);
            MovePointer(display, x, y);
            XSync(display, False);
            std::this_thread::sleep_for(50ms);
            chosen = ClickButton(display, 1);
            XSync(display, False);
        }
        CTestConnections::Close(display);
    });
    const auto edits = [&] {
        std::size_t count = 0;
        for (const CComponentHandler::CCall& call : plugin.Handler().GetCalls())
            count += call.kind == CComponentHandler::Kind::BeginEdit || call.kind == CComponentHandler::Kind::PerformEdit;
        return count;
    };
    const std::size_t editsBefore = edits();
    // Not an assertion from here on: the user's thread must be joined.
    EXPECT_TRUE(PressButton(m_Input, 3, true));
    XSync(m_Input, False);
    frame.RunFor(300ms);
    EXPECT_EQ(FindContextMenuWindow(m_Input), 0u) << "the press opens nothing";
    EXPECT_TRUE(PressButton(m_Input, 3, false));
    XSync(m_Input, False);
    const bool closed = frame.RunUntil([&] { return chosen.load() && FindContextMenuWindow(m_Input) == 0; }, kPatience);
    user.join();
    EXPECT_EQ(edits(), editsBefore) << "the right click edited no parameter";
    EXPECT_NEAR(plugin.Controller()->getParamNormalized(kVolume), 0.7, 0.001) << "Volume kept its value";
    ASSERT_TRUE(closed) << "the control menu did not open or close";
    // "MIDI Learn", "MIDI Unlearn", "Enable Automation", "Control Settings...", "All Controls Settings...".
    EXPECT_EQ(menuLines.load(), 5);

    // The host's controller 20 on channel 1, as its MIDI mapping names it.
    VST3::ParamID controller = 0;
    ASSERT_NE(plugin.MidiMapping(), nullptr);
    ASSERT_EQ(plugin.MidiMapping()->getMidiControllerAssignment(0, 0, 20, controller), VST3::kResultOk);
    CAudioThread audio;
    auto sendController = [&](double value) {
        CParameterChanges changes;
        changes.Add(controller, 0, value);
        audio.Run([&] { plugin.Process(256, &changes); });
        // Blocks after it, as a host keeps processing.
        for (int i = 0; i < 4; ++i)
            audio.Run([&] { plugin.Process(256); });
    };
    auto volumeIs = [&](double normalized) {
        return [&plugin, normalized] {
            return std::abs(plugin.Controller()->getParamNormalized(kVolume) - normalized) < 0.02;
        };
    };
    sendController(100.0 / 127.0);
    frame.RunFor(300ms);
    // Learned: from now on Volume follows the controller over its whole course.
    for (const double value : {0.0, 64.0 / 127.0, 1.0, 0.25})
    {
        sendController(value);
        EXPECT_TRUE(frame.RunUntil(volumeIs(value), kPatience))
            << value << ": " << plugin.Controller()->getParamNormalized(kVolume);
    }
    frame.RunFor(500ms);
    SaveWindowPNG(m_Input, host, ::testing::TempDir() + "vst3-editor-learned.png");
    EXPECT_EQ(view->removed(), VST3::kResultOk);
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
    auto showsSkin = [&] { return ShowsTheSkin(m_Input, socket); };
    EXPECT_TRUE(frame.RunUntil(showsSkin, kPatience));
    SaveWindowPNG(m_Input, socket, ::testing::TempDir() + "vst3-editor-late-map.png");
    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

// The view's timer in the host's run loop: fastest (10 ms) while something happens, no
// faster than the editor's own timers while idle, slow (250 ms) while the host keeps its
// window unmapped, and fast again, with the editor redrawn, once it is shown.
TEST_F(ProductEditorX11, TheTimerSlowsWhenIdleAndWhileTheHostHidesItsWindowAndTheEditorRedrawsWhenShown)
{
    constexpr std::chrono::milliseconds kFast{10};
    constexpr std::chrono::milliseconds kHidden{250};
    CPluginInstance& plugin = NewInstance();
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    view->setFrame(&frame);
    const int screen = DefaultScreen(m_Input);
    m_Host = XCreateSimpleWindow(m_Input, RootWindow(m_Input, screen), 0, 0, kSkinWidth, kSkinHeight + 34, 0, 0,
                                 0xFFFFFF);
    const Window socket = XCreateSimpleWindow(m_Input, m_Host, 0, 34, kSkinWidth, kSkinHeight, 0, 0, 0xFFFFFF);
    XMapWindow(m_Input, socket);
    XMapRaised(m_Input, m_Host);
    XSync(m_Input, False);
    ASSERT_EQ(view->attached(AsParent(socket), kEmbedType), VST3::kResultOk);
    auto showsSkin = [&] { return ShowsTheSkin(m_Input, socket); };
    ASSERT_TRUE(frame.RunUntil(showsSkin, kPatience));
    EXPECT_EQ(frame.GetTimerCount(), 1u);

    auto idle = [&] { return frame.GetTimerInterval() > kFast && frame.GetTimerInterval() < kHidden; };
    EXPECT_TRUE(frame.RunUntil(idle, kPatience)) << frame.GetTimerInterval().count();

    // The top-level window hidden, as a host closing its plug-in window keeps it.
    XUnmapWindow(m_Input, m_Host);
    XSync(m_Input, False);
    EXPECT_TRUE(frame.RunUntil([&] { return frame.GetTimerInterval() == kHidden; }, kPatience))
        << frame.GetTimerInterval().count();
    EXPECT_EQ(frame.GetTimerCount(), 1u);

    // Shown again: fast at once, and the picture the server dropped is drawn again.
    XSetWindowBackground(m_Input, socket, 0xFF00FF);
    XMapRaised(m_Input, m_Host);
    XSync(m_Input, False);
    bool sawFast = false;
    EXPECT_TRUE(frame.RunUntil(
        [&] {
            sawFast = sawFast || frame.GetTimerInterval() == kFast;
            return sawFast && showsSkin();
        },
        kPatience));
    EXPECT_TRUE(sawFast);
    SaveWindowPNG(m_Input, socket, ::testing::TempDir() + "vst3-editor-shown-again.png");
    EXPECT_TRUE(frame.RunUntil(idle, kPatience)) << frame.GetTimerInterval().count();
    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(frame.GetTimerCount(), 0u);
    EXPECT_EQ(view->release(), 0u);

    // A new view in the same host window, while the old editor's window may still be going,
    // hears the host hide it too.
    CPluginInstance& second = NewInstance();
    VST3::IPlugView* next = CreateView(second);
    ASSERT_NE(next, nullptr);
    CPlugFrame nextFrame;
    next->setFrame(&nextFrame);
    ASSERT_EQ(next->attached(AsParent(socket), kEmbedType), VST3::kResultOk);
    EXPECT_TRUE(nextFrame.RunUntil(showsSkin, kPatience));
    nextFrame.RunFor(100ms);
    XUnmapWindow(m_Input, m_Host);
    XSync(m_Input, False);
    EXPECT_TRUE(nextFrame.RunUntil([&] { return nextFrame.GetTimerInterval() == kHidden; }, kPatience))
        << nextFrame.GetTimerInterval().count();
    EXPECT_EQ(next->removed(), VST3::kResultOk);
    EXPECT_EQ(next->release(), 0u);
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

// Hosts do not forward keys: a click on a knob leaves the host's window the keyboard focus,
// so with the pointer still over the knob Space and Ctrl+S reach the host, and so do the
// knob's own keys, which it gives up inside a host.
TEST_F(ProductEditorX11, AClickOnAKnobLeavesTheHostWindowItsKeyboard)
{
    ASSERT_TRUE(HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    CPluginInstance& plugin = NewInstance();
    VST3::IPlugView* view = CreateView(plugin);
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    view->setFrame(&frame);
    const Window host = MakeHostWindow(kSkinWidth, kSkinHeight);
    XSelectInput(m_Input, host, KeyPressMask | KeyReleaseMask);
    ASSERT_EQ(view->attached(AsParent(host), kEmbedType), VST3::kResultOk);
    EXPECT_TRUE(frame.RunUntil([&] { return IsNear(ProbeWindowPixel(m_Input, host, 3, 3), BackgroundAt(3), 8); },
                               kPatience));
    XSetInputFocus(m_Input, host, RevertToParent, CurrentTime);
    XSync(m_Input, False);
    auto focus = [&] {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(m_Input, &focused, &revert);
        return focused;
    };
    auto count = [&](CComponentHandler::Kind kind) {
        std::size_t n = 0;
        for (const CComponentHandler::CCall& call : plugin.Handler().GetCalls())
            n += call.kind == kind ? 1 : 0;
        return n;
    };

    ASSERT_TRUE(MovePointer(m_Input, kVolumeX, kVolumeY));
    frame.RunFor(50ms);
    ASSERT_TRUE(ClickButton(m_Input, 1));
    // The click is the knob's: its press and release make a gesture.
    ASSERT_TRUE(frame.RunUntil([&] { return count(CComponentHandler::Kind::EndEdit) > 0; }, kPatience));
    EXPECT_EQ(focus(), host);
    const std::size_t edits = count(CComponentHandler::Kind::PerformEdit);

    const struct
    {
        KeySym key;
        bool control;
    } keys[] = {{XK_space, false}, {XK_s, true}, {XK_Up, false}, {XK_Page_Up, false}, {XK_d, false}};
    for (const auto& k : keys)
    {
        XEvent drop;
        while (XCheckWindowEvent(m_Input, host, KeyPressMask | KeyReleaseMask, &drop))
        {
        }
        if (k.control)
            PressKey(m_Input, XK_Control_L, true);
        TypeKey(m_Input, k.key);
        if (k.control)
            PressKey(m_Input, XK_Control_L, false);
        XSync(m_Input, False);
        const KeyCode code = XKeysymToKeycode(m_Input, k.key);
        auto hostGotIt = [&] {
            XEvent event;
            while (XCheckWindowEvent(m_Input, host, KeyPressMask, &event))
                if (event.xkey.keycode == code && ((event.xkey.state & ControlMask) != 0) == k.control)
                    return true;
            return false;
        };
        EXPECT_TRUE(frame.RunUntil(hostGotIt, kPatience)) << XKeysymToString(k.key);
    }
    EXPECT_EQ(focus(), host);
    EXPECT_EQ(count(CComponentHandler::Kind::PerformEdit), edits) << "a key moved the knob";

    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

// A window of the editor's on the screen: what it is titled, what it stays above, whether
// a window manager would take it for a dialog.
struct SEditorDialogSeen
{
    std::string title;
    Window transientFor = 0;
    bool dialog = false;
};

// A user at the screen, on a connection and a thread of its own while the editor's modal
// loops hold the host's UI thread: each new top-level of the editor, once it has the
// keyboard, gets Escape when its title is one of the escape titles, else Return.
class CEditorDialogAnswerer
{
public:
    CEditorDialogAnswerer(const std::string& display, Window host, std::set<std::string> escapeTitles)
        : m_Host(host), m_EscapeTitles(std::move(escapeTitles))
    {
        m_Display = CTestConnections::Open(display.c_str());
        if (m_Display != nullptr)
            m_Thread = std::thread([this] { Run(); });
    }
    ~CEditorDialogAnswerer()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        CTestConnections::Close(m_Display);
    }
    bool IsConnected() const { return m_Display != nullptr; }
    std::vector<SEditorDialogSeen> Seen()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Seen;
    }

private:
    void Run()
    {
        std::set<Window> answered;
        const Atom typeAtom = XInternAtom(m_Display, "_NET_WM_WINDOW_TYPE", False);
        const Atom dialogAtom = XInternAtom(m_Display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        while (!m_Stop)
        {
            Window root = 0, parent = 0, focus = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            int revert = 0;
            XGetInputFocus(m_Display, &focus, &revert);
            XQueryTree(m_Display, DefaultRootWindow(m_Display), &root, &parent, &children, &count);
            for (unsigned int i = 0; i < count; ++i)
            {
                const Window window = children[i];
                XWindowAttributes attributes{};
                char* name = nullptr;
                if (window == m_Host || window != focus || answered.count(window) != 0 ||
                    XGetWindowAttributes(m_Display, window, &attributes) == 0 || attributes.map_state != IsViewable ||
                    XFetchName(m_Display, window, &name) == 0 || name == nullptr)
                    continue;
                SEditorDialogSeen seen;
                seen.title = name;
                XFree(name);
                XGetTransientForHint(m_Display, window, &seen.transientFor);
                Atom type = None;
                int format = 0;
                unsigned long items = 0, left = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(m_Display, window, typeAtom, 0, 1, False, XA_ATOM, &type, &format, &items, &left,
                                       &data) == Success && data != nullptr)
                {
                    seen.dialog = items == 1 && *reinterpret_cast<Atom*>(data) == dialogAtom;
                    XFree(data);
                }
                answered.insert(window);
                TypeKey(m_Display, m_EscapeTitles.count(seen.title) != 0 ? XK_Escape : XK_Return);
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Seen.push_back(seen);
            }
            if (children != nullptr)
                XFree(children);
            std::this_thread::sleep_for(10ms);
        }
    }

    Display* m_Display = nullptr;
    Window m_Host;
    std::set<std::string> m_EscapeTitles;
    std::atomic<bool> m_Stop{false};
    std::mutex m_Lock;
    std::vector<SEditorDialogSeen> m_Seen;
    std::thread m_Thread;
};

// A host's top-level holding the editor's parent two windows down, as hosts nest their
// plug-in windows.
struct SNestedHostWindows
{
    Window topLevel = 0;
    Window socket = 0;
};

SNestedHostWindows MakeNestedHostWindows(Display* display)
{
    SNestedHostWindows windows;
    const int screen = DefaultScreen(display);
    windows.topLevel = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kSkinWidth + 20,
                                           kSkinHeight + 50, 0, 0, 0xFFFFFF);
    XStoreName(display, windows.topLevel, "Host");
    const Window pane = XCreateSimpleWindow(display, windows.topLevel, 10, 40, kSkinWidth, kSkinHeight, 0, 0, 0xFFFFFF);
    windows.socket = XCreateSimpleWindow(display, pane, 0, 0, kSkinWidth, kSkinHeight, 0, 0, 0xFFFFFF);
    XMapSubwindows(display, pane);
    XMapSubwindows(display, windows.topLevel);
    XMapRaised(display, windows.topLevel);
    XSync(display, False);
    return windows;
}

// Tests that need a process of their own (the preferences are read once a process; a
// process holds one copy of a module per file): each runs itself again in a new process
// with the bundle named.
constexpr const char* kBundleCopyVariable = "CORVEL_TEST_OWN_PROCESS_BUNDLE";

class ProductEditorOwnProcessX11 : public TBundleX11Test<CBundleTest>
{
protected:
    ProductEditorOwnProcessX11()
        : TBundleX11Test(std::getenv(kBundleCopyVariable) != nullptr ? std::getenv(kBundleCopyVariable)
                                                                     : CORVEL_VST3_PRODUCT_BUNDLE)
    {
    }
    std::vector<Window> HostWindows() const override { return {m_Host}; }
    // In the test's own process: true. Else runs the test again in a process of its own with
    // the bundle and false.
    bool RunsInOwnProcess(const std::string& bundle)
    {
        if (std::getenv(kBundleCopyVariable) != nullptr)
            return true;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX " + std::string(kBundleCopyVariable) +
                                    "='" + bundle + "' '" + std::filesystem::read_symlink("/proc/self/exe").string() +
                                    "' --gtest_filter=" + test->test_suite_name() + "." + test->name();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return false;
    }
    Window m_Host = 0;
};

TEST_F(ProductEditorOwnProcessX11, AMissingFactorySkinIsReportedAboveTheHost)
{
    // The product's bundle as an install that lost its factory skin: the binary linked from
    // the build, the resources without "Skins".
    if (std::getenv(kBundleCopyVariable) == nullptr)
    {
        namespace fs = std::filesystem;
        const fs::path product(CORVEL_VST3_PRODUCT_BUNDLE);
        const fs::path copy = fs::path(Home()) / product.filename();
        const fs::path data = "Contents/Resources/StrumfoldVST3 data";
        fs::create_directories(copy / "Contents/x86_64-linux");
        fs::create_directories(copy / data);
        fs::create_symlink(product / "Contents/x86_64-linux/StrumfoldVST3.so",
                           copy / "Contents/x86_64-linux/StrumfoldVST3.so");
        fs::copy(product / data / "About", copy / data / "About", fs::copy_options::recursive);
        RunsInOwnProcess(copy.string());
        return;
    }
    ASSERT_TRUE(HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    auto* view = static_cast<VST3::IPlugView*>(NewInstance().Controller()->createView(VST3::kEditorViewName));
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    view->setFrame(&frame);
    const SNestedHostWindows host = MakeNestedHostWindows(m_Input);
    m_Host = host.topLevel;
    std::vector<SEditorDialogSeen> seen;
    {
        CEditorDialogAnswerer user(g_Server->GetDisplayName(), host.topLevel, {"Choose global skin"});
        ASSERT_TRUE(user.IsConnected());
        view->attached(AsParent(host.socket), kEmbedType);
        // The last alert, "Could not load factory default skin...", once answered (the
        // skin's own load reports come before each alert).
        auto reported = [&] {
            const std::vector<SEditorDialogSeen> now = user.Seen();
            return now.size() >= 3 && now.back().title == "Error";
        };
        EXPECT_TRUE(frame.RunUntil(reported, kPatience));
        seen = user.Seen();
    }
    std::vector<std::string> alerts;
    for (const SEditorDialogSeen& window : seen)
        if (window.title != "TSKML Loading Error")
            alerts.push_back(window.title);
    EXPECT_EQ(alerts, (std::vector<std::string>{"Error", "Choose global skin", "Error"}));
    for (const SEditorDialogSeen& window : seen)
    {
        EXPECT_EQ(window.transientFor, host.topLevel) << window.title;
        EXPECT_TRUE(window.dialog) << window.title;
    }
    view->removed();
    EXPECT_EQ(view->release(), 0u);
}

// The global skin the user chose is a file that is no skin: the editor says so above the
// host, offers the file panel (cancelled with Escape) and shows the factory skin.
TEST_F(ProductEditorOwnProcessX11, ABrokenGlobalSkinIsReportedAboveTheHostAndACancelledChoiceShowsTheFactorySkin)
{
    // The preferences are read once a process.
    if (!RunsInOwnProcess(CORVEL_VST3_PRODUCT_BUNDLE))
        return;
    ASSERT_TRUE(HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
    const std::string skin = Home() + "/broken-skin.xml";
    std::ofstream(skin) << "<skin><not closed";
    const std::string preferences = Config() + "/Ferrand Audio/StrumfoldVST3";
    std::filesystem::create_directories(preferences);
    std::ofstream(preferences + "/global.pref")
        << "<GlobalSettings version=\"4\" skinFile=\"" << skin << "\" outputRefreshRate=\"50\" "
        << "programChangeChannel=\"1\"><inputCCSettings/><outputCCSettings/></GlobalSettings>";

    auto* view = static_cast<VST3::IPlugView*>(NewInstance().Controller()->createView(VST3::kEditorViewName));
    ASSERT_NE(view, nullptr);
    CPlugFrame frame;
    view->setFrame(&frame);
    const SNestedHostWindows host = MakeNestedHostWindows(m_Input);
    m_Host = host.topLevel;
    std::vector<SEditorDialogSeen> seen;
    {
        CEditorDialogAnswerer user(g_Server->GetDisplayName(), host.topLevel, {"Choose global skin"});
        ASSERT_TRUE(user.IsConnected());
        ASSERT_EQ(view->attached(AsParent(host.socket), kEmbedType), VST3::kResultOk);
        auto showsSkin = [&] {
            return IsNear(ProbeWindowPixel(m_Input, host.socket, 3, 3), BackgroundAt(3), 8) &&
                   IsNear(ProbeWindowPixel(m_Input, host.socket, kSkinWidth - 4, kSkinHeight - 4),
                          BackgroundAt(kSkinHeight - 4), 8);
        };
        EXPECT_TRUE(frame.RunUntil(showsSkin, kPatience));
        seen = user.Seen();
    }
    SaveWindowPNG(m_Input, host.topLevel, ::testing::TempDir() + "vst3-editor-broken-global-skin.png");
    std::vector<std::string> titles;
    for (const SEditorDialogSeen& window : seen)
    {
        titles.push_back(window.title);
        EXPECT_EQ(window.transientFor, host.topLevel) << window.title;
        EXPECT_TRUE(window.dialog) << window.title;
    }
    // The skin's own load report may come first.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[titles.size() - 2], "Error");
    EXPECT_EQ(titles.back(), "Choose global skin");
    EXPECT_EQ(view->removed(), VST3::kResultOk);
    EXPECT_EQ(view->release(), 0u);
}

} // namespace
} // namespace Corvel::Test::VST3Host
