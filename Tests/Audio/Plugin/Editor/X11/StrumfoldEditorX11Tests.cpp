// The product's editor over a plug-in core running the product's filter chain.

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginInternals.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Audio/Plugin/Editor/CAudioPluginSkinGUI.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/ILightWidgetIterator.h"
#include "PluginsFilters/ProductPluginSetup.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Serialization/IHistoryManager.h"
#include "Tests/Audio/Plugin/Editor/EditorFolders.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/Audio/Plugin/Editor/X11/EditorWindows.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "X11/LayerLoop.h"
#include "X11/MenuClicks.h"
#include "X11/XTestInput.h"
#include "Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Audio/Plugin/IMIDIController.h"
#include "Platform/NativeUI/NativeApplication.h"
#include "Platform/NativeUI/NativeString.h"
#include "Platform/NativeUI/NativeTabView.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/COSXTimerProvider.h"
#include "Tests/Support/CLambdaCommand.h"

#include <X11/keysym.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
namespace CT = Corvel::Test;
using Audio::Plugin::CAudioPluginSkinGUI;

namespace
{

// Hosts the editor on a skin with a single knob bound to the "Volume" input and counts the undo
// states the history manager saves. SetUp stops short of opening the editor: each test opens it on
// a window from NewParent.
class CStrumfoldEditorX11 : public CT::CLayerDisplayTest
{
protected:
    void SetUp() override
    {
        CT::CLayerDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The core's own user folders go to a temporary home.
        m_pHome = std::make_unique<CT::CHomeScope>(m_Folders.Root() + "/home");

        Audio::Plugin::CAudioPluginSetup setup;
        ASSERT_TRUE(PluginsFilters::InitProductPluginSetup(setup));
        // The product's configuration hands the core its skinned editor, as every wrapper's does.
        m_pInternals = std::make_unique<Audio::Plugin::CAudioPluginInternals>(setup, "TEST");
        // The adapters are filled first and then connected by address, so they must outlive the
        // core; TearDown sees to that by resetting the core while they are still members.
        Audio::Plugin::TestSupport::BuildHostAdapters(*m_pInternals, m_Inputs, m_Outputs, m_OutputObjects);
        m_pInternals->ConnectHostAdapters(&m_Inputs, &m_Outputs, nullptr, nullptr);
        m_pEditor = dynamic_cast<CAudioPluginSkinGUI*>(m_pInternals->GetEditor());
        ASSERT_NE(m_pEditor, nullptr);

        const auto& params = *m_pInternals->GetConnections().GetInputParams();
        for (std::int32_t i = 0; i < params.GetCount(); ++i)
            if (std::string(params.GetAt(i).GetInfo().GetName()) == "Volume")
                m_VolumeIndex = i;
        // Fails when no input is called "Volume", as the index then keeps its -1, and also when it
        // is the very first input.
        ASSERT_GT(m_VolumeIndex, 0);
        // Needs the volume's index for the knob's parameter ID, and must come before the editor is
        // opened on the skin.
        WriteKnobSkin();

        // The core's links, with the editor's skins and preferences in the test's folders.
        Audio::Plugin::CGUIConnections connections = m_Folders.ConnectionsOver(m_pInternals->GetConnections());
        m_pEditor->SetConnections(&connections);
        // From here on each saved history state raises m_Steps, so tests compare against a count
        // taken just before their own edit.
        m_pInternals->GetHistoryManager().GetStateSavedEvent().Connect(m_StepCommand);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when the core may never have been
        // made.
        if (m_pInternals != nullptr)
        {
            // Disconnected while the event still exists; the core that owns the history manager
            // goes next.
            m_pInternals->GetHistoryManager().GetStateSavedEvent().DisconnectAll(&m_StepCommand);
        }
        m_pInternals.reset();
        // The editor's view sits in these windows' content views, so they are released after the
        // core and its editor.
        m_Windows.Release();
        m_pHome.reset();
        CT::CLayerDisplayTest::TearDown();
    }

    void WriteKnobSkin()
    {
        const std::string folder = std::filesystem::path(m_Folders.DefaultSkin()).parent_path().string();
        // Nine square frames of 40 pixels stacked downwards, 9 x 40 = 360, which is what
        // images_count="9" in the skin tells the knob to expect.
        cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 360);
        cairo_t* cairo = cairo_create(strip);
        for (int frame = 0; frame < 9; ++frame)
        {
            // Each frame is a lighter grey, from 40 for the first to 20 x 8 + 40 = 200 for the
            // last, so the frames can be told apart.
            const double grey = (20.0 * frame + 40.0) / 255.0;
            cairo_set_source_rgb(cairo, grey, grey, grey);
            cairo_rectangle(cairo, 0, 40 * frame, 40, 40);
            cairo_fill(cairo);
        }
        cairo_destroy(cairo);
        // Written beside the skin file, since the skin names the image without a folder.
        ASSERT_EQ(cairo_surface_write_to_png(strip, (folder + "/strip9.png").c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(strip);
        const std::string id = "dsp.input" + std::to_string(m_VolumeIndex);
        // 1001 positions: continuous over the pixel range, one step per 0.01 of the volume.
        const std::string skin = R"(<SKIN background_color="#202020" width="200" height="80" show_messages="false">
  <IMAGE_PARAM_KNOB param_id=")" + id + R"(" image="strip9.png" images_count="9" pixel_range="100" positions_count="1001"/>
</SKIN>)";
        CT::CEditorFolders::Write(m_Folders.DefaultSkin(), skin.c_str());
    }

    void* NewParent() { return m_Windows.NewParent(); }

    // Looks only at the direct children of the skin's root widget and returns the first image
    // knob, or null. It searches afresh on each call, so no pointer is kept from one skin to the
    // next.
    DataModel::GUIWidgets::CGUIImageParamKnob* Knob()
    {
        std::unique_ptr<GUI::ILightWidgetIterator> children(
            m_pEditor->GetSkinWidget().GetRootLightWidget()->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* knob = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamKnob*>(children->Current()))
                return knob;
        return nullptr;
    }

    // Reads the core's own parameter rather than the knob, so it shows whether an edit got through
    // to the plug-in.
    double Volume() { return m_pInternals->GetConnections().GetInputParams()->GetAt(m_VolumeIndex).GetValue(); }
    void OnStep() { ++m_Steps; }

    CT::CEditorFolders m_Folders;
    std::unique_ptr<CT::CHomeScope> m_pHome;
    std::unique_ptr<Audio::Plugin::CAudioPluginInternals> m_pInternals;
    Audio::Plugin::TestSupport::CHostInputAdapters m_Inputs;
    Audio::Plugin::TestSupport::CHostOutputAdapters m_Outputs;
    std::vector<Audio::Plugin::TestSupport::CHostParamAdapter*> m_OutputObjects;
    CAudioPluginSkinGUI* m_pEditor = nullptr;
    std::int32_t m_VolumeIndex = -1;
    CT::CEditorWindows m_Windows;
    int m_Steps = 0;
    Core::TCommand<CStrumfoldEditorX11> m_StepCommand{this, &CStrumfoldEditorX11::OnStep};
};

} // namespace

// Hands the mouse events straight to the skin's mouse target, without the X server. With 1000
// steps over 100 pixels each pixel is 10 steps, so 30 pixels make 300 steps of 0.01, a change of
// 3.0 that has to end at 7.0.
TEST_F(CStrumfoldEditorX11, ADragOnTheVolumeKnobSetsThePluginsVolumeInOneHistoryStep)
{
    ASSERT_TRUE(m_pEditor->Open(NewParent()));
    ASSERT_NE(Knob(), nullptr);
    // Taken after Open, so states saved while opening do not count.
    const int before = m_Steps;
    const Core::C2DPoint at = Knob()->GetPosition();
    const Core::C2DSize size = Knob()->GetSize();
    const Core::C2DPoint centre(at.x + size.width / 2, at.y + size.height / 2);
    GUI::IMouseTarget* mouse = m_pEditor->GetSkinWidget().GetMouseTarget();
    mouse->OnLeftButtonDown(CT::CPointerEvent(centre, true));
    // One pixel at a time, as a real drag arrives: thirty moves that must still end up as one
    // history step.
    for (int step = 1; step <= 30; ++step)
        mouse->OnMouseDrag(CT::CPointerEvent(Core::C2DPoint(centre.x, centre.y + step), true));
    mouse->OnLeftButtonUp(CT::CPointerEvent(Core::C2DPoint(centre.x, centre.y + 30)));
    // The loop is pumped because the value need not have reached the core when the button goes up;
    // the step count is read only once it has.
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return Volume() == 7.0; })) << Volume();
    EXPECT_EQ(m_Steps - before, 1);
    EXPECT_TRUE(m_pEditor->IsChanged());
}

namespace
{

using NativeUI::id;

// The first view under the view, itself included, of the class, depth first.
id FindView(id view, NativeUI::Class cls)
{
    if (view == nullptr)
        return nullptr;
    // Subclasses match too, and the view itself is tested before its children, so the outermost
    // match on a branch wins.
    if (NativeUI::objc_msgSend<NativeUI::BOOL, NativeUI::Class>(view, NativeUI::sel_registerName("isKindOfClass:"), cls))
        return view;
    for (std::size_t i = 0; i < NativeUI::NativeUIViewSubviewCount(view); ++i)
        if (id found = FindView(NativeUI::NativeUIViewSubviewAt(view, i), cls))
            return found;
    return nullptr;
}

// Walks the tree as FindView does but also compares the title, which must match exactly, case
// included. A button with another title does not end the search; its subviews are still looked at.
// Null when nothing matches.
id FindButtonTitled(id view, const char* title)
{
    if (view == nullptr)
        return nullptr;
    static const NativeUI::Class button = NativeUI::objc_getClass("NSButton");
    if (NativeUI::objc_msgSend<NativeUI::BOOL, NativeUI::Class>(view, NativeUI::sel_registerName("isKindOfClass:"), button))
    {
        const char* text = NativeUI::objc_msgSend<const char*>(view, NativeUI::sel_registerName("title"));
        if (text != nullptr && std::string(text) == title)
            return view;
    }
    for (std::size_t i = 0; i < NativeUI::NativeUIViewSubviewCount(view); ++i)
        if (id found = FindButtonTitled(NativeUI::NativeUIViewSubviewAt(view, i), title))
            return found;
    return nullptr;
}

// A point of a view's own system on the root window.
bool RootPointOf(Display* input, id view, CGPoint point, int& x, int& y)
{
    using namespace NativeUI;
    id window = objc_msgSend<id>(view, sel_registerName("window"));
    id content = objc_msgSend<id>(window, sel_registerName("contentView"));
    // Goes through the content view because its top left is taken as the origin of the X window,
    // which is what the server's translation starts from.
    CGPoint inContent = objc_msgSend<CGPoint, CGPoint, id>(view, sel_registerName("convertPoint:toView:"), point, content);
    // X counts y downwards from the top, an unflipped view upwards from the bottom: in a content
    // view 300 high, y = 40 becomes 260.
    if (objc_msgSend<BOOL>(content, sel_registerName("isFlipped")) == NO)
        inContent.y = objc_msgSend<CGRect>(content, sel_registerName("frame")).size.height - inContent.y;
    Window child = 0;
    // Window IDs are valid across the whole server, so the test's own connection can ask about a
    // window the toolkit made. The call gives 0 when the two windows are on different screens.
    return XTranslateCoordinates(input, NativeUIWindowXID(window), DefaultRootWindow(input),
                                 static_cast<int>(inContent.x), static_cast<int>(inContent.y), &x, &y, &child) != 0;
}

bool MoveOnto(Display* input, id view, CGPoint point)
{
    int x = 0;
    int y = 0;
    return RootPointOf(input, view, point, x, y) && CT::MovePointer(input, x, y);
}

// The click lands wherever the pointer is, so it is sent only once the move has succeeded; a false
// result lets a timed step try again on its next tick.
bool ClickView(Display* input, id view, CGPoint point)
{
    return MoveOnto(input, view, point) && CT::ClickButton(input, 1);
}

// Whether a point of a view lies inside what the clip view above it shows.
bool ShowsPoint(id clip, id view, CGPoint point)
{
    using namespace NativeUI;
    const CGPoint inClip = objc_msgSend<CGPoint, CGPoint, id>(view, sel_registerName("convertPoint:toView:"), point, clip);
    const CGSize size = objc_msgSend<CGRect>(clip, sel_registerName("frame")).size;
    // The far edges are outside: with a height of 200, y = 199 is shown and y = 200 is not.
    return inClip.x >= 0 && inClip.y >= 0 && inClip.x < size.width && inClip.y < size.height;
}

// In the view's own coordinates, with the frame's origin left out, as RootPointOf and ShowsPoint
// expect.
CGPoint CentreOf(id view)
{
    const CGRect frame = NativeUI::objc_msgSend<CGRect>(view, NativeUI::sel_registerName("frame"));
    return CGPoint{frame.size.width / 2, frame.size.height / 2};
}

// Pixels of a PNG inside a rectangle darker than mid-grey: a label's ink.
int DarkPixels(const std::string& path, const CGRect& rect)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    int dark = 0;
    // A picture that cannot be read counts as no ink, so a check for ink fails instead of passing
    // by accident.
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
    {
        const int stride = cairo_image_surface_get_stride(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int width = cairo_image_surface_get_width(image);
        const int height = cairo_image_surface_get_height(image);
        // Only the far edges are clipped to the image; the rectangle has to start inside it.
        for (int y = static_cast<int>(rect.origin.y); y < rect.origin.y + rect.size.height && y < height; ++y)
            for (int x = static_cast<int>(rect.origin.x); x < rect.origin.x + rect.size.width && x < width; ++x)
            {
                // Cairo keeps ARGB32 and RGB24 alike as native 32-bit words with red in bits 16 to
                // 23, green in 8 to 15 and blue in 0 to 7. Rows are stepped by the stride, which
                // may be wider than the pixels.
                const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
                // A plain average of the three channels: 0x202020 gives 32 and counts as dark,
                // white gives 255 and does not.
                const int grey = (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF)) / 3;
                dark += grey < 128 ? 1 : 0;
            }
    }
    cairo_surface_destroy(image);
    return dark;
}

// The page of controls a settings pane scrolls, for the tab of that index.
id PageOfTab(id tabView, long index)
{
    using namespace NativeUI;
    id item = objc_msgSend<id, long>(tabView, sel_registerName("tabViewItemAtIndex:"), index);
    // The tab item's view is the scroll view; its document view holds the controls, which callers
    // address by position.
    return objc_msgSend<id>(objc_msgSend<id>(item, sel_registerName("view")), sel_registerName("documentView"));
}

// Opens a settings window through open() and hands each tick of its modal run the
// window's content and tab view, until the step says it is done; false when it never was.
bool DriveSettingsWindow(const std::function<void()>& open, const std::function<bool(id content, id tabView)>& step)
{
    bool done = false;
    int ticks = 0;
    // Runs from a timer because open() does not return while the window is modal; the timer is
    // what gets the step called in the meantime.
    CT::CLambdaCommand drive([&] {
        id window = NativeUI::NativeUIModalWindow();
        // Nothing to do before the window is up, and nothing more once the step has finished, even
        // if the window takes a few more ticks to close.
        if (window == nullptr || done)
            return;
        // A step that never comes true ends the run rather than the test's patience.
        if (++ticks > 200)
        {
            NativeUI::objc_msgSend(NativeUI::NativeUIApplication(), NativeUI::sel_registerName("stopModal"));
            return;
        }
        id content = NativeUI::objc_msgSend<id>(window, NativeUI::sel_registerName("contentView"));
        // Looked up on each tick, so the step never works with views from an earlier window.
        done = step(content, FindView(content, NativeUI::NativeUITabViewClass()));
    });
    GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
    timers.AddTimer(50, &drive);
    open();
    // The timer holds the address of a local command, so it is taken off before that command goes
    // out of scope.
    timers.RemoveTimer(&drive, false);
    return done;
}

// The test's own connection for XTest input, closed with the scope.
struct CInputConnection
{
    // XOpenDisplay gives null when the display cannot be opened; tests assert on that before they
    // use it.
    explicit CInputConnection(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~CInputConnection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    CInputConnection(const CInputConnection&) = delete;
    CInputConnection& operator=(const CInputConnection&) = delete;
    Display* display;
};

// Chooses the entry of the editor's menu through the server, as the user would.
class CMenuEntryClicker : public NativeUI::INativeMenuTrackingHook
{
public:
    CMenuEntryClicker(Display* input, const char* title) : m_Input(input), m_Title(title)
    {
        NativeUI::NativeUISetMenuTrackingHook(this);
    }
    // Leaves no hook behind, so the clicker must live as long as the menu may still open.
    ~CMenuEntryClicker() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    void MenuOpened(id menu, unsigned long) override
    {
        using namespace NativeUI;
        const long count = objc_msgSend<long>(menu, sel_registerName("numberOfItems"));
        for (long i = 0; i < count; ++i)
        {
            id item = objc_msgSend<id, long>(menu, sel_registerName("itemAtIndex:"), i);
            const char* text = NativeUIStringText(objc_msgSend<id>(item, sel_registerName("title")));
            // The whole title has to match, the dots included. The click goes out on the test's
            // own connection, and clicked reports whether it could be sent; it stays false when no
            // entry has the title.
            if (text != nullptr && m_Title == text)
                clicked = CT::ClickMenuItem(m_Input, menu, i);
        }
    }
    bool clicked = false;

private:
    Display* m_Input;
    std::string m_Title;
};

} // namespace

// Drives the window with real pointer input: a right click opens the menu, the hook clicks the
// entry, and a timer then works through the window one step at a time. Each step first waits for
// the effect of the one before, so nothing depends on how fast the toolkit handles a click.
TEST_F(CStrumfoldEditorX11, PresetSettingsEditedThroughTheServerComeBackWithOneUndoStep)
{
    CInputConnection connection(m_Server.GetDisplayName());
    Display* input = connection.display;
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(CT::HasXTest(input)) << "the test's Xvfb has no XTest extension";
    void* parent = NewParent();
    ASSERT_TRUE(m_pEditor->Open(parent));
    CT::DrainLayer();
    const Audio::Plugin::CGUIConnections& links = m_pInternals->GetConnections();
    Core::TIValue<bool>* useGlobalInput = links.GetMIDIInputDefault();
    Audio::Plugin::IMIDIController* controller = links.GetMIDIController();
    ASSERT_NE(useGlobalInput, nullptr);
    ASSERT_NE(controller, nullptr);
    // Starts from the global setting switched on, so that turning it off in the window is a
    // visible edit and the volume's own box begins disabled.
    useGlobalInput->SetValue(true);
    const Audio::Plugin::CMIDICCSetting& volume = controller->GetInputSettings()[m_VolumeIndex];
    ASSERT_FALSE(volume.IsMIDIEnabled());
    const std::string picture = m_Folders.Root() + "/settings-window.png";
    // Read after the preparation above, so only what the window stores is counted.
    const int stepsBefore = m_Steps;

    // What the user does in the window, a step each tick of the modal run.
    int step = 0;
    std::string title;
    int generalInk = 0;
    int controlInputInk = 0;
    id tabView = nullptr;
    id volumeBox = nullptr;
    int ticks = 0;
    // Everything it captures is by reference and is read again after the pump, so the timer has to
    // be removed before the results are judged.
    CT::CLambdaCommand drive([&] {
        using namespace NativeUI;
        id window = NativeUIModalWindow();
        if (window == nullptr)
            return;
        id content = objc_msgSend<id>(window, sel_registerName("contentView"));
        // A step that never comes true ends the run rather than the test's patience.
        if (++ticks > 200)
        {
            objc_msgSend(NativeUIApplication(), sel_registerName("stopModal"));
            return;
        }
        switch (step)
        {
        case 0: {
            const char* text = objc_msgSend<const char*>(window, sel_registerName("title"));
            title = text != nullptr ? text : "";
            tabView = FindView(content, NativeUITabViewClass());
            // The screen's picture, with the labels found where the tab view puts them.
            if (tabView == nullptr || !CT::SaveWindowPNG(input, 0, picture))
                return;
            for (int* ink : {&generalInk, &controlInputInk})
            {
                // Tab 0 is "General" and tab 1 is "Control Input"; comparing the address tells
                // which count is being filled.
                const CGRect label = NativeUITabViewLabelRect(tabView, ink == &generalInk ? 0 : 1);
                int left = 0;
                int top = 0;
                if (!RootPointOf(input, tabView, label.origin, left, top))
                    return;
                *ink = DarkPixels(picture, CGRect{{static_cast<double>(left), static_cast<double>(top)}, label.size});
            }
            const CGRect label = NativeUITabViewLabelRect(tabView, 1);
            if (ClickView(input, tabView, CGPoint{label.origin.x + label.size.width / 2, label.origin.y + label.size.height / 2}))
                step = 1;
            return;
        }
        case 1: {
            id item = objc_msgSend<id>(tabView, sel_registerName("selectedTabViewItem"));
            // Waits until the click on the label has really switched the tab before touching the
            // page's controls.
            if (objc_msgSend<long, id>(tabView, sel_registerName("indexOfTabViewItem:"), item) != 1)
                return;
            // The input pane's controls in the order it makes them: "Use global setting",
            // the send-MIDI box, the "All Parameters" row's three, then five per row.
            id page = objc_msgSend<id>(objc_msgSend<id>(item, sel_registerName("view")), sel_registerName("documentView"));
            // 1 + 1 + 3 = 5 controls come before the first parameter row, so the first control of
            // the row for index 2, for example, is subview 5 + 5 x 2 = 15. A control added to the
            // pane shifts this sum.
            volumeBox = NativeUIViewSubviewAt(page, static_cast<std::size_t>(5 + 5 * m_VolumeIndex));
            id useGlobalBox = NativeUIViewSubviewAt(page, 0);
            if (useGlobalBox != nullptr && ClickView(input, useGlobalBox, CentreOf(useGlobalBox)))
                step = 2;
            return;
        }
        case 2: {
            // The box becomes enabled only once the click on "Use global setting" has taken
            // effect.
            if (volumeBox == nullptr || objc_msgSend<BOOL>(volumeBox, sel_registerName("isEnabled")) == NO)
                return;
            // The volume row lies below what the pane shows: the wheel brings it into view first.
            id clip = objc_msgSend<id>(objc_msgSend<id>(volumeBox, sel_registerName("superview")), sel_registerName("superview"));
            if (!ShowsPoint(clip, volumeBox, CentreOf(volumeBox)))
            {
                // Button 5 is the wheel turning down. One notch is sent per tick and the position
                // is checked again on the next, so the pane's scroll distance need not be known.
                if (MoveOnto(input, clip, CentreOf(clip)))
                    CT::ClickButton(input, 5);
                return;
            }
            if (ClickView(input, volumeBox, CentreOf(volumeBox)))
                step = 3;
            return;
        }
        case 3: {
            // State 1 is a ticked box; Ok is pressed only after the tick is there, or there would
            // be no edit to store.
            if (objc_msgSend<long>(volumeBox, sel_registerName("state")) != 1)
                return;
            id ok = FindButtonTitled(content, "Ok");
            if (ok != nullptr && ClickView(input, ok, CentreOf(ok)))
                step = 4;
            return;
        }
        default:
            return;
        }
    });
    GUI::COSXTimerProvider timers(&Platform::CThreadRunLoop::GetMain());
    timers.AddTimer(50, &drive);
    CMenuEntryClicker clicker(input, "Preset Settings...");
    // A right click on the skin, beside the knob, opens the editor's menu.
    id skinView = static_cast<id>(m_pEditor->GetSkinWidget().GetNativeObject());
    ASSERT_NE(skinView, nullptr);
    int x = 0;
    int y = 0;
    // The knob has 40-pixel frames in a skin 200 wide, so a point at x = 150 is meant to meet bare
    // skin.
    ASSERT_TRUE(RootPointOf(input, skinView, CGPoint{150, 40}, x, y));
    ASSERT_TRUE(CT::MovePointer(input, x, y));
    ASSERT_TRUE(CT::ClickButton(input, 3));
    // Step 4 only says that the click on Ok was sent, so the window must also be gone. The 20
    // seconds outlast the ten or so that the tick limit allows an open window.
    const bool finished = CT::PumpLayerUntil([&] { return step == 4 && NativeUI::NativeUIModalWindow() == nullptr; },
                                             std::chrono::seconds(20));
    timers.RemoveTimer(&drive, false);
    EXPECT_TRUE(clicker.clicked);
    // The step number tells which of the cases above never came true.
    ASSERT_TRUE(finished) << "stopped at step " << step;
    EXPECT_EQ(title, "Ferrand's Strumfold Current Preset Settings");
    EXPECT_GT(generalInk, 20) << "the picture shows the \"General\" label";
    EXPECT_GT(controlInputInk, 20) << "and the \"Control Input\" label";

    EXPECT_TRUE(volume.IsMIDIEnabled());
    EXPECT_FALSE(useGlobalInput->GetValue());
    EXPECT_TRUE(m_pEditor->IsChanged());
    // Two settings were changed, the global flag and the volume's box, and both must be stored as
    // a single state.
    EXPECT_EQ(m_Steps - stepsBefore, 1) << "one undo state";

    DataModel::Objects::IAction* undo = m_pEditor->GetUndoAction();
    ASSERT_NE(undo, nullptr);
    undo->Execute();
    // Both values have to return from the one undo; the loop is pumped in case they do so a little
    // later.
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return !volume.IsMIDIEnabled() && useGlobalInput->GetValue(); }))
        << "Undo restores both";
}

// Four windows in turn, preset, global, preset, global. Each run notes the tab it opened on and
// then picks the one the next window of the same mode should open on, so the two modes cannot
// share a remembered tab unnoticed.
TEST_F(CStrumfoldEditorX11, EscapeDiscardsTheCopiesAndEachModeReopensOnItsOwnTab)
{
    CInputConnection connection(m_Server.GetDisplayName());
    Display* input = connection.display;
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(CT::HasXTest(input)) << "the test's Xvfb has no XTest extension";
    ASSERT_TRUE(m_pEditor->Open(NewParent()));
    CT::DrainLayer();
    Core::TIValue<bool>* useGlobalInput = m_pInternals->GetConnections().GetMIDIInputDefault();
    ASSERT_NE(useGlobalInput, nullptr);
    useGlobalInput->SetValue(true);

    // Each run: the tab it opened on, then a tab chosen, an edit, and the way it closes.
    struct Run
    {
        long chosenTab;
        bool escape;
        // No tab has this index, so a run whose step was never called cannot pass for one that
        // opened on the first tab.
        long openedOn = -2;
    };
    const auto run = [&](Run& r, const std::function<void()>& open) {
        EXPECT_TRUE(DriveSettingsWindow(open, [&](id content, id tabView) {
            using namespace NativeUI;
            id item = objc_msgSend<id>(tabView, sel_registerName("selectedTabViewItem"));
            // Read before the next line selects another tab; afterwards it would only show the
            // test's own choice.
            r.openedOn = objc_msgSend<long, id>(tabView, sel_registerName("indexOfTabViewItem:"), item);
            objc_msgSend<void, long>(tabView, sel_registerName("selectTabViewItemAtIndex:"), r.chosenTab);
            // "Use global setting" of the input page, clicked off.
            if (id useGlobalBox = NativeUIViewSubviewAt(PageOfTab(tabView, 1), 0))
                objc_msgSend<void, id>(useGlobalBox, sel_registerName("performClick:"), nullptr);
            // Escape goes through the X server as a real key, while Cancel is pressed by message,
            // so both ways of closing are covered.
            if (r.escape)
                return CT::TypeKey(input, XK_Escape);
            if (id cancel = FindButtonTitled(content, "Cancel"))
                objc_msgSend<void, id>(cancel, sel_registerName("performClick:"), nullptr);
            return true;
        }));
    };
    const int stepsBefore = m_Steps;
    // The product has no output parameters: "General" and "Control Input" only.
    Run preset{1, true};
    run(preset, [&] { m_pEditor->OpenPresetSettings(); });
    EXPECT_EQ(preset.openedOn, 0);
    // The box was clicked off in the window, yet the preset's flag is still on: the window edits a
    // copy.
    EXPECT_TRUE(useGlobalInput->GetValue()) << "Escape stores nothing";
    EXPECT_FALSE(m_pEditor->IsChanged());
    EXPECT_EQ(m_Steps, stepsBefore);

    // The preset window was just left on tab 1; had the modes shared their state, this one would
    // open there too.
    Run global{0, false};
    run(global, [&] { m_pEditor->OpenGlobalSettings(); });
    EXPECT_EQ(global.openedOn, 0) << "the global window has its own state";

    Run again{0, false};
    run(again, [&] { m_pEditor->OpenPresetSettings(); });
    // Tab 1 was chosen in the first run and kept although that window was closed with Escape, so
    // the tab is remembered even when the edits are not.
    EXPECT_EQ(again.openedOn, 1) << "the preset window reopens where it was left";
    Run globalAgain{1, false};
    run(globalAgain, [&] { m_pEditor->OpenGlobalSettings(); });
    EXPECT_EQ(globalAgain.openedOn, 0) << "and the global one where it was";
    EXPECT_TRUE(useGlobalInput->GetValue());
}

// Presses the buttons by message instead of through the server, as only the storing matters here:
// first to the live settings, then to the file.
TEST_F(CStrumfoldEditorX11, GlobalSettingsOkStoresTheEditedGlobalValues)
{
    ASSERT_TRUE(m_pEditor->Open(NewParent()));
    CT::DrainLayer();
    Audio::Plugin::IAudioPluginDefaultSettings* defaults = m_pEditor->GetConnections().GetDefaultSettings();
    ASSERT_NE(defaults, nullptr);
    // A known start: the box shows off, so a single click has to turn it on.
    defaults->SetMidiOutForInputParamsEnabled(false);
    Core::TIValue<bool>* useGlobalInput = m_pInternals->GetConnections().GetMIDIInputDefault();
    const bool useGlobalBefore = useGlobalInput->GetValue();

    const bool done = DriveSettingsWindow([&] { m_pEditor->OpenGlobalSettings(); }, [](id content, id tabView) {
        using namespace NativeUI;
        // Global mode has no use-global box: the send-MIDI box comes first on the input page.
        id sendMIDI = NativeUIViewSubviewAt(PageOfTab(tabView, 1), 0);
        id ok = FindButtonTitled(content, "Ok");
        // Both controls are found before either is clicked. If the box were clicked while Ok was
        // still missing, the next tick would click it again and undo the edit.
        if (sendMIDI == nullptr || ok == nullptr)
            return false;
        objc_msgSend<void, id>(sendMIDI, sel_registerName("performClick:"), nullptr);
        objc_msgSend<void, id>(ok, sel_registerName("performClick:"), nullptr);
        return true;
    });
    ASSERT_TRUE(done);
    EXPECT_TRUE(defaults->IsMidiOutForInputParamsEnabled());
    // Compared with the value read before the window opened, whichever that was.
    EXPECT_EQ(useGlobalInput->GetValue(), useGlobalBefore) << "the preset's own flags are not the global window's";

    // What Ok stored went to the preferences file: a fresh read finds it.
    defaults->SetMidiOutForInputParamsEnabled(false);
    defaults->Load();
    EXPECT_TRUE(defaults->IsMidiOutForInputParamsEnabled());
}
