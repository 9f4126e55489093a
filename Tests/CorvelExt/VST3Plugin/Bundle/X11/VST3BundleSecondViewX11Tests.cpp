// Two views of one instance, as a host that opens a second editor window makes them: each
// shows the editor in its own X window and takes its own input, what one changes the other
// shows, and either may close first.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/CorvelExt/VST3Plugin/Bundle/BundleTestSupport.h"
#include "Tests/CorvelExt/VST3Plugin/Bundle/X11/BundleX11Server.h"
#include "X11/XTestInput.h"

namespace Corvel::Test::VST3Host
{
namespace
{

using namespace std::chrono_literals;

constexpr const char* kSecondViewEmbedType = "X11EmbedWindowID";
// Only a failing test waits this out on a crowded machine.
constexpr auto kSecondViewPatience = 20s;
// The factory skin: 720 x 320 over a vertical gradient from #2a231d to #15120f.
constexpr int kSecondViewSkinWidth = 720;
constexpr int kSecondViewSkinHeight = 320;
// The two host windows, one above the other on the 1280 x 800 screen.
constexpr int kSecondViewTops[2] = {0, 400};

// A knob of the tone panel's second row: its host parameter and its centre in the skin
// (full range over 100 px of vertical drag).
struct SSecondViewKnob
{
    VST3::ParamID id;
    int x;
    int y;
};
constexpr SSecondViewKnob kSecondViewVolume{12, 571, 255};
constexpr SSecondViewKnob kSecondViewTone{13, 661, 255};
// The square around a knob's centre that its picture changes in.
constexpr int kSecondViewKnobHalf = 18;

long SecondViewBackgroundAt(int y)
{
    const double t = (y + 0.5) / kSecondViewSkinHeight;
    auto channel = [t](int top, int bottom) { return static_cast<long>(top + (bottom - top) * t + 0.5); };
    return (channel(0x2a, 0x15) << 16) | (channel(0x23, 0x12) << 8) | channel(0x1d, 0x0f);
}

bool SecondViewIsNear(unsigned long pixel, unsigned long expected, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) >
            tolerance)
            return false;
    return true;
}

// A region of a window as 0xRRGGBB values, row by row, in one request; empty when the
// server cannot give it.
std::vector<unsigned long> CaptureSecondViewRegion(Display* display, Window window, int x, int y, int width,
                                                   int height)
{
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    pixels.reserve(static_cast<std::size_t>(width * height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFFul);
    XDestroyImage(image);
    return pixels;
}

// How many pixels of two captures of one size differ by more than the tolerance; all of
// them when the sizes differ or a capture failed.
std::size_t CountSecondViewDifferences(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b,
                                       int tolerance)
{
    if (a.empty() || a.size() != b.size())
        return a.size() > b.size() ? a.size() : (b.empty() ? 1 : b.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SecondViewIsNear(a[i], b[i], tolerance))
            ++count;
    return count;
}

// One editor window of the host: its frame with the run loop, its X window and the view.
struct SSecondViewHostView
{
    CPlugFrame frame;
    Window window = 0;
    int top = 0;
    VST3::IPlugView* view = nullptr;
};

class SecondViewX11 : public TBundleX11Test<ProductBundle>
{
protected:
    void SetUp() override
    {
        TBundleX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(HasXTest(m_Input)) << "the test's Xvfb has no XTest extension";
        const int screen = DefaultScreen(m_Input);
        for (int i = 0; i < 2; ++i)
        {
            m_Windows[i] = XCreateSimpleWindow(m_Input, RootWindow(m_Input, screen), 0, kSecondViewTops[i],
                                               kSecondViewSkinWidth, kSecondViewSkinHeight, 0, 0, 0xFFFFFF);
            XMapRaised(m_Input, m_Windows[i]);
        }
        XSync(m_Input, False);
    }

    std::vector<Window> HostWindows() const override { return {m_Windows[0], m_Windows[1]}; }

    // Creates a view of the instance, tells it its size and attaches it to host window i.
    bool Open(CPluginInstance& plugin, SSecondViewHostView& host, int i)
    {
        host.window = m_Windows[i];
        host.top = kSecondViewTops[i];
        host.view = plugin.Controller()->createView(VST3::kEditorViewName);
        if (host.view == nullptr)
            return false;
        host.view->setFrame(&host.frame);
        VST3::ViewRect rect{};
        EXPECT_EQ(host.view->getSize(&rect), VST3::kResultOk);
        EXPECT_EQ(rect.right - rect.left, kSecondViewSkinWidth);
        EXPECT_EQ(rect.bottom - rect.top, kSecondViewSkinHeight);
        return host.view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.window)),
                                   kSecondViewEmbedType) == VST3::kResultOk;
    }

    // What a host does when its editor window closes; the view must leave nothing in it.
    void Close(SSecondViewHostView& host)
    {
        EXPECT_EQ(host.view->removed(), VST3::kResultOk);
        EXPECT_EQ(host.view->release(), 0u);
        host.view = nullptr;
        EXPECT_EQ(host.frame.GetHandlerCount() + host.frame.GetTimerCount(), 0u);
        EXPECT_EQ(host.frame.GetReferences(), 1u);
        EXPECT_EQ(ChildCount(host.window), 0u);
    }

    bool ShowsSkin(Window window)
    {
        const int corners[4][2] = {{3, 3},
                                   {kSecondViewSkinWidth - 4, 3},
                                   {3, kSecondViewSkinHeight - 4},
                                   {kSecondViewSkinWidth - 4, kSecondViewSkinHeight - 4}};
        for (const auto& corner : corners)
        {
            const long pixel = ProbeWindowPixel(m_Input, window, corner[0], corner[1]);
            if (pixel < 0 || !SecondViewIsNear(static_cast<unsigned long>(pixel), SecondViewBackgroundAt(corner[1]), 8))
                return false;
        }
        return true;
    }

    std::vector<unsigned long> CaptureKnob(Window window, const SSecondViewKnob& knob)
    {
        return CaptureSecondViewRegion(m_Input, window, knob.x - kSecondViewKnobHalf, knob.y - kSecondViewKnobHalf,
                                       2 * kSecondViewKnobHalf, 2 * kSecondViewKnobHalf);
    }

    static std::size_t CountEndEdits(CPluginInstance& plugin, VST3::ParamID id)
    {
        std::size_t count = 0;
        for (const CComponentHandler::CCall& call : plugin.Handler().GetCalls())
            if (call.kind == CComponentHandler::Kind::EndEdit && call.id == id)
                ++count;
        return count;
    }

    // Drags the knob dy px down in the host's window, served by the host's loop, and waits
    // for the gesture's end. The parameter moves dy / 100 of its range.
    bool DragKnob(CPluginInstance& plugin, SSecondViewHostView& host, const SSecondViewKnob& knob, int dy)
    {
        const std::size_t ended = CountEndEdits(plugin, knob.id);
        if (!DragDown(m_Input, host.frame, knob.x, host.top + knob.y, dy))
            return false;
        return host.frame.RunUntil([&] { return CountEndEdits(plugin, knob.id) > ended; }, kSecondViewPatience);
    }

    // A drag in one view moves the parameter, redraws the knob there, and the other view
    // draws the knob the same.
    void ExpectEditShowsInBoth(CPluginInstance& plugin, SSecondViewHostView& editing, SSecondViewHostView& watching,
                               const SSecondViewKnob& knob, int dy)
    {
        const double before = plugin.Controller()->getParamNormalized(knob.id);
        const std::vector<unsigned long> pictureBefore = CaptureKnob(watching.window, knob);
        ASSERT_FALSE(pictureBefore.empty());
        ASSERT_TRUE(DragKnob(plugin, editing, knob, dy));
        const double expected = before - dy / 100.0 < 0.0 ? 0.0 : before - dy / 100.0;
        EXPECT_NEAR(plugin.Controller()->getParamNormalized(knob.id), expected, 0.011);
        auto followed = [&] {
            const std::vector<unsigned long> seen = CaptureKnob(watching.window, knob);
            return CountSecondViewDifferences(seen, pictureBefore, 8) > 20 &&
                   CountSecondViewDifferences(seen, CaptureKnob(editing.window, knob), 8) == 0;
        };
        EXPECT_TRUE(watching.frame.RunUntil(followed, kSecondViewPatience))
            << "the other view still draws the knob as before: "
            << CountSecondViewDifferences(CaptureKnob(watching.window, knob), pictureBefore, 8)
            << " pixels changed, "
            << CountSecondViewDifferences(CaptureKnob(watching.window, knob), CaptureKnob(editing.window, knob), 8)
            << " differ from the editing view";
    }

    Window m_Windows[2] = {0, 0};
};

TEST_F(SecondViewX11, TwoViewsOfOneInstanceBothDrawBothTakeInputAndEitherMayCloseFirst)
{
    const struct
    {
        const char* how;
        int closesFirst;
    } cases[] = {
        {"the first view closes first", 0},
        {"the second view closes first", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        CPluginInstance& plugin = NewInstance();
        SSecondViewHostView hosts[2];
        ASSERT_TRUE(Open(plugin, hosts[0], 0));
        ASSERT_TRUE(Open(plugin, hosts[1], 1));
        EXPECT_NE(hosts[0].view, hosts[1].view);
        EXPECT_EQ(ChildCount(hosts[0].window), 1u);
        EXPECT_EQ(ChildCount(hosts[1].window), 1u);
        EXPECT_EQ(ViewableTopLevels(), 0u);

        // Both show the whole skin, and the same picture of it.
        for (SSecondViewHostView& host : hosts)
            EXPECT_TRUE(host.frame.RunUntil([&] { return ShowsSkin(host.window); }, kSecondViewPatience));
        const std::vector<unsigned long> first =
            CaptureSecondViewRegion(m_Input, hosts[0].window, 0, 0, kSecondViewSkinWidth, kSecondViewSkinHeight);
        const std::vector<unsigned long> second =
            CaptureSecondViewRegion(m_Input, hosts[1].window, 0, 0, kSecondViewSkinWidth, kSecondViewSkinHeight);
        EXPECT_EQ(CountSecondViewDifferences(first, second, 8), 0u);
        // Neither is the host's white window nor a flat fill: the knobs stand out.
        EXPECT_GT(CountSecondViewDifferences(CaptureKnob(hosts[1].window, kSecondViewVolume),
                                             std::vector<unsigned long>(4 * kSecondViewKnobHalf * kSecondViewKnobHalf,
                                                                        SecondViewBackgroundAt(kSecondViewVolume.y)),
                                             16),
                  100u);
        const std::string tag = std::to_string(c.closesFirst);
        SaveWindowPNG(m_Input, hosts[0].window, ::testing::TempDir() + "vst3-two-views-" + tag + "-first.png");
        SaveWindowPNG(m_Input, hosts[1].window, ::testing::TempDir() + "vst3-two-views-" + tag + "-second.png");

        CMemoryStream opened;
        ASSERT_EQ(plugin.Component()->getState(&opened), VST3::kResultOk);
        const double volumeOpened = plugin.Controller()->getParamNormalized(kSecondViewVolume.id);
        const std::vector<unsigned long> volumeOpenedPicture = CaptureKnob(hosts[1].window, kSecondViewVolume);

        // Each takes its own input; the other follows.
        ExpectEditShowsInBoth(plugin, hosts[0], hosts[1], kSecondViewVolume, 30);
        ExpectEditShowsInBoth(plugin, hosts[1], hosts[0], kSecondViewTone, 20);
        SaveWindowPNG(m_Input, hosts[0].window, ::testing::TempDir() + "vst3-two-views-" + tag + "-first-edited.png");
        SaveWindowPNG(m_Input, hosts[1].window, ::testing::TempDir() + "vst3-two-views-" + tag + "-second-edited.png");

        // A state the host restores shows in both: the knobs go back to where they were.
        const std::vector<unsigned long> editedVolume = CaptureKnob(hosts[1].window, kSecondViewVolume);
        CMemoryStream restored(opened.GetData());
        ASSERT_EQ(plugin.Component()->setState(&restored), VST3::kResultOk);
        EXPECT_NEAR(plugin.Controller()->getParamNormalized(kSecondViewVolume.id), volumeOpened, 1e-6);
        for (SSecondViewHostView* host : {&hosts[0], &hosts[1]})
            EXPECT_TRUE(host->frame.RunUntil(
                [&] {
                    return CountSecondViewDifferences(CaptureKnob(host->window, kSecondViewVolume), editedVolume, 8) >
                               20 &&
                           CountSecondViewDifferences(CaptureKnob(host->window, kSecondViewVolume),
                                                      volumeOpenedPicture, 8) == 0;
                },
                kSecondViewPatience));

        // The one left open keeps drawing and taking input.
        Close(hosts[c.closesFirst]);
        SSecondViewHostView& left = hosts[1 - c.closesFirst];
        EXPECT_EQ(ChildCount(left.window), 1u);
        const std::vector<unsigned long> knobBefore = CaptureKnob(left.window, kSecondViewVolume);
        const double before = plugin.Controller()->getParamNormalized(kSecondViewVolume.id);
        ASSERT_TRUE(DragKnob(plugin, left, kSecondViewVolume, 20));
        EXPECT_NEAR(plugin.Controller()->getParamNormalized(kSecondViewVolume.id), before - 0.2, 0.011);
        EXPECT_TRUE(left.frame.RunUntil(
            [&] { return CountSecondViewDifferences(CaptureKnob(left.window, kSecondViewVolume), knobBefore, 8) > 20; },
            kSecondViewPatience));
        EXPECT_TRUE(ShowsSkin(left.window));
        SaveWindowPNG(m_Input, left.window, ::testing::TempDir() + "vst3-two-views-" + tag + "-left-open.png");
        Close(left);

        // Opened again, a view shows the editor once more; closed, nothing is left.
        SSecondViewHostView again;
        ASSERT_TRUE(Open(plugin, again, 0));
        EXPECT_TRUE(again.frame.RunUntil([&] { return ShowsSkin(again.window); }, kSecondViewPatience));
        Close(again);
        EXPECT_EQ(ChildCount(m_Windows[0]) + ChildCount(m_Windows[1]), 0u);
        EXPECT_EQ(ViewableTopLevels(), 0u);
    }
}

// Open and close, in turn, two views at a time: each pair draws and nothing piles up.
TEST_F(SecondViewX11, PairsOfViewsOpenedAndClosedAgainLeaveNothingBehind)
{
    CPluginInstance& plugin = NewInstance();
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        SSecondViewHostView hosts[2];
        ASSERT_TRUE(Open(plugin, hosts[0], 0));
        ASSERT_TRUE(Open(plugin, hosts[1], 1));
        for (SSecondViewHostView& host : hosts)
            EXPECT_TRUE(host.frame.RunUntil([&] { return ShowsSkin(host.window); }, kSecondViewPatience));
        Close(hosts[round % 2]);
        Close(hosts[1 - round % 2]);
    }
    EXPECT_EQ(ChildCount(m_Windows[0]) + ChildCount(m_Windows[1]), 0u);
    EXPECT_EQ(ViewableTopLevels(), 0u);
}

} // namespace
} // namespace Corvel::Test::VST3Host
