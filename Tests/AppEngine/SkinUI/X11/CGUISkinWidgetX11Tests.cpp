/*
 * Drives the skin widget inside a real titled window on the test's X server and checks drawing,
 * opacity, stored values, undo steps, change events, timers and posted work. Skins come from a
 * string or from a temporary folder; Open attaches the widget to the window's content view and
 * shows it. Tests then change parameters or send mouse input, and read results from the model, the
 * window's backing surface or the server. Painting and cross-thread announcements wait for the
 * main run loop, so many checks first drain or pump it.
 */
#include "AppEngine/SkinUI/CGUISkinWidget.h"

#include "Core/CEventProvider.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "GUI/ILightWidgetIterator.h"
#include "Tests/DataModel/GUIWidgets/EditingEvents.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/IHistoryManager.h"
#include "Tests/Support/MemoryStreamHelpers.h"
#include "Tests/AppEngine/SkinUI/FindSkinObject.h"
#include "Tests/AppEngine/SkinUI/X11/TitledWindow.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/GreyStripPicture.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/IThreadInvoker.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using namespace Corvel;
namespace CT = Corvel::Test;
using Corvel::AppEngine::CGUISkinWidget;

namespace {

// The gain spans 48 units around its default of 0. It is persistent, so a value left over from an
// earlier load can be told from the default.
const char kGainSkin[] = R"(<SKIN background_color="#202020" width="200" height="80" show_messages="false">
  <PARAM id="gain" min="-24" max="24" default="0" persistent="true"/>
</SKIN>)";

// Counts the undo steps asked for.
class CCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    bool CanUndo() const override { return steps > 0; }
    void Redo() override {}
    void Undo() override {}
    // Each request counts as one step, and no state is stored, so a test can compare plain
    // numbers.
    void SaveState() override { ++steps; }
    void UpdateState() override {}
    void Clear() override { steps = 0; }
    bool IsRestoring() const override { return restoring; }
    // The three getters share one provider, and this class never signals it.
    Core::IEventProvider& GetCanRedoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetCanUndoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetStateSavedEvent() override { return m_Event; }

    int steps = 0;
    // Tests set this to make the widget believe that an undo or redo is being applied.
    bool restoring = false;

private:
    Core::CEventProvider m_Event;
};

// A titled window at (100, 100) of the given size in points, whose content view holds the
// skin widget once Open runs.
class CGUISkinWidgetX11 : public CT::CLayerDisplayTest
{
protected:
    // The widget goes first because it is attached to the window's content view, then the window.
    // The backing scale override is global, so it is set back to 0 for the next test, and the base
    // class is torn down last.
    void TearDown() override
    {
        m_Widget.reset();
        if (m_Window != nullptr)
            NativeUI::objc_msgSend(m_Window, NativeUI::sel_registerName("release"));
        NativeUI::NativeUISetBackingScaleOverride(0);
        CT::CLayerDisplayTest::TearDown();
    }

    // The widget is attached before the window is shown, so the first drawing already includes it.
    // A failed assertion here leaves only this helper; the calling test goes on.
    void Open(Core::C2DSize size)
    {
        m_Window = CT::NewTitledWindow(size);
        ASSERT_NE(m_Window, nullptr);
        ASSERT_TRUE(m_Widget->Attach(CT::ContentViewOf(m_Window)));
        CT::ShowTitledWindow(m_Window);
    }

    double Alpha() const { return NativeUI::objc_msgSend<double>(m_Window, NativeUI::sel_registerName("alphaValue")); }

    // Looks the parameter up afresh on each call and gives null while no skin is loaded. Unloading
    // removes the object, so a returned pointer must not be kept across UnloadSkin.
    AppEngine::ISkinModel::ICaptureParam* Gain()
    {
        return CT::FindSkinObject<AppEngine::ISkinModel::ICaptureParam>(m_Widget->GetSkinData().GetSkinModel(), "gain");
    }

    std::unique_ptr<CGUISkinWidget> m_Widget = std::make_unique<CGUISkinWidget>();
    NativeUI::id m_Window = nullptr;
};

} // namespace

TEST_F(CGUISkinWidgetX11, AnOpenSkinShowsItsBackgroundAndRuns)
{
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    // Loading a skin is not enough: the widget reports a loaded window only after Open has
    // attached and shown it.
    EXPECT_FALSE(m_Widget->IsWindowLoaded());
    Open(Core::C2DSize(200, 80));
    EXPECT_TRUE(m_Widget->IsWindowLoaded());
    cairo_surface_t* backing = NativeUI::NativeUIWindowBacking(m_Window);
    ASSERT_NE(backing, nullptr);
    // cairo may still hold drawing back, so the surface is flushed before its pixels are read
    // directly. The mask in the comparison drops the alpha byte.
    cairo_surface_flush(backing);
    EXPECT_EQ(CT::PixelAt(backing, 2, 2) & 0xFFFFFFu, 0x202020u);
    cairo_surface_write_to_png(backing, CT::PicturePath("CGUISkinWidgetX11_background.png").c_str());
}

TEST_F(CGUISkinWidgetX11, AtDeviceScaleTwoTheViewKeepsItsSizeOverADoubleBacking)
{
    // Both scales are set before Open, so the window is created with the doubled backing: 200 x 80
    // points become 400 x 160 pixels.
    NativeUI::NativeUISetBackingScaleOverride(2.0);
    m_Widget->SetDeviceScale(2.0);
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    Open(Core::C2DSize(200, 80));
    EXPECT_EQ(m_Widget->GetSize(), Core::C2DSize(200, 80));
    cairo_surface_t* backing = NativeUI::NativeUIWindowBacking(m_Window);
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(backing), 400);
    EXPECT_EQ(cairo_image_surface_get_height(backing), 160);
    cairo_surface_flush(backing);
    // This pixel lies two short of the far corner of the backing, so it has the background colour
    // only if the drawing was scaled too. An unscaled one would end at (200, 80).
    EXPECT_EQ(CT::PixelAt(backing, 398, 158) & 0xFFFFFFu, 0x202020u);
}

TEST_F(CGUISkinWidgetX11, TheWindowOpacityIsNeverZeroAndReadsBackAsSet)
{
    ASSERT_TRUE(m_Widget->LoadSkin(R"(<SKIN width="200" height="80"><REQUIRED_OBJECTS object_ids="window.opacity"/></SKIN>)",
                                   false, 1.0));
    Open(Core::C2DSize(200, 80));
    auto* object = CT::FindSkinObject<AppEngine::ISkinModel::ICaptureParam>(m_Widget->GetSkinData().GetSkinModel(),
                                                                             "window.opacity");
    ASSERT_NE(object, nullptr);
    struct Case
    {
        double opacity;
        double alpha;
    };
    // The rows fit (35.5 + 220 * opacity) / 255, capped at 1: opacity 0.5 gives 145.5 / 255, and
    // 1.0 would give 255.5 / 255.
    for (const Case& c : {Case{0.0, 35.5 / 255}, Case{0.5, 145.5 / 255}, Case{1.0, 1.0}})
    {
        m_Widget->SetWindowOpacity(c.opacity);
        EXPECT_NEAR(Alpha(), c.alpha, 1e-4) << c.opacity;
        // The getter and the skin object return the opacity that was set, not the alpha derived
        // from it: after 0.0 they read 0.0 while the window's alpha is about 0.139.
        EXPECT_DOUBLE_EQ(m_Widget->GetWindowOpacity(), c.opacity);
        EXPECT_DOUBLE_EQ(object->GetValue(), c.opacity);
    }

    // The server sees it on our own top-level window.
    m_Widget->SetWindowOpacity(0.0);
    // A second connection sees what the server stores for the window, not what the layer remembers
    // of it.
    Display* display = XOpenDisplay(m_Server.GetDisplayName().c_str());
    ASSERT_NE(display, nullptr);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, NativeUI::NativeUIWindowXID(m_Window), XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False),
                       0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    ASSERT_EQ(count, 1u);
    // Xlib returns 32-bit property items as an array of unsigned long, whatever the size of that
    // type, hence the cast. The full 32-bit range stands for an alpha of 1.
    const double value = double(*reinterpret_cast<unsigned long*>(data)) / 0xFFFFFFFFu;
    EXPECT_NEAR(value, 35.5 / 255, 1e-4);
    XFree(data);
    XCloseDisplay(display);
}

TEST_F(CGUISkinWidgetX11, APersistentValueSurvivesAnUnloadAndALoad)
{
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    Open(Core::C2DSize(200, 80));
    ASSERT_NE(Gain(), nullptr);
    Gain()->SetValue(12.0);
    // Unloading removes the parameter object, but its value is kept by the widget. After the
    // reload 12 must come back; the default would be 0.
    m_Widget->UnloadSkin();
    EXPECT_EQ(Gain(), nullptr);
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    ASSERT_NE(Gain(), nullptr);
    EXPECT_DOUBLE_EQ(Gain()->GetValue(), 12.0);
}

TEST_F(CGUISkinWidgetX11, AGestureThatChangedTheSkinIsOneUndoStep)
{
    CCountingHistory history;
    m_Widget->SetHistoryManager(&history);
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    Open(Core::C2DSize(200, 80));
    ASSERT_NE(Gain(), nullptr);
    AppEngine::ISkinUI& skin = m_Widget->GetSkinUI();

    struct Case
    {
        const char* name;
        int changes;
        bool restoring;
        int steps;
    };
    const Case cases[] = {{"three changes", 3, false, 1}, {"no change", 0, false, 0}, {"while restoring", 2, true, 0}};
    double value = 0.0;
    for (const Case& c : cases)
    {
        history.steps = 0;
        history.restoring = c.restoring;
        skin.BeginCapture();
        // The value keeps growing from case to case, so each call is a real change: 1, 2 and 3 in
        // the first case, 4 and 5 in the last.
        for (int change = 0; change < c.changes; ++change)
            Gain()->SetValue(value += 1.0);
        // Whether a step is saved is settled by the end of the capture: three changes make one
        // step, while none, or changes made during a restore, make no step.
        skin.EndCapture();
        EXPECT_EQ(history.steps, c.steps) << c.name;
    }
    // The history is a local of this test, but the widget lives until TearDown, so it must let go
    // of the pointer here.
    m_Widget->SetHistoryManager(nullptr);
}

TEST_F(CGUISkinWidgetX11, ThePersistentValuesTravelInTheSerializedState)
{
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    Open(Core::C2DSize(200, 80));
    Gain()->SetValue(7.0);
    Serialization::CMemDataObject saved;
    ASSERT_TRUE(m_Widget->Serialize(saved));
    std::int32_t version = 0;
    EXPECT_TRUE(saved.ReadInt32("version", version));
    EXPECT_EQ(version, 2);

    CGUISkinWidget restored;
    // The state is read before any skin is loaded and into a widget without a window. The values
    // therefore have to wait in the widget until LoadSkin creates the parameter that takes them.
    ASSERT_TRUE(restored.DeSerialize(saved));
    ASSERT_TRUE(restored.LoadSkin(kGainSkin, false, 1.0));
    auto* gain = CT::FindSkinObject<AppEngine::ISkinModel::ICaptureParam>(restored.GetSkinData().GetSkinModel(), "gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_DOUBLE_EQ(gain->GetValue(), 7.0);
}

TEST_F(CGUISkinWidgetX11, AStateWithoutValuesEmptiesTheStoredOneUnlessItIsPartial)
{
    struct Case
    {
        const char* name;
        bool partial;
        double gainAfterReload;
    };
    // Both states carry no values. A complete one means that there are none, so the gain falls
    // back to its default of 0; a partial one says nothing about them, so the stored 5 stays.
    for (const Case& c : {Case{"complete", false, 0.0}, Case{"partial", true, 5.0}})
    {
        ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
        // The window is made in the first turn alone and the widget stays attached to it. A second
        // Open would overwrite m_Window, and the first window would never be released.
        if (m_Window == nullptr)
            Open(Core::C2DSize(200, 80));
        Gain()->SetValue(5.0);
        m_Widget->UnloadSkin();
        std::unique_ptr<Serialization::CMemDataObject> empty(c.partial ? new CT::CPartialMemStream
                                                                       : new Serialization::CMemDataObject);
        ASSERT_TRUE(m_Widget->DeSerialize(*empty));
        ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
        EXPECT_DOUBLE_EQ(Gain()->GetValue(), c.gainAfterReload) << c.name;
        m_Widget->UnloadSkin();
    }
}

TEST_F(CGUISkinWidgetX11, AChangeOfTheSkinIsAnnouncedOnTheMainThreadAndCounted)
{
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    Open(Core::C2DSize(200, 80));
    // The counter starts after the load and the opening, so events from those don't enter the
    // count.
    CT::CEventCounter changes(m_Widget->GetChangeEvent());
    Gain()->SetValue(3.0);
    // On the main thread the event has already been sent when SetValue returns; no run loop turn
    // is needed.
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(m_Widget->GetChangeCounter(), 1);

    // From another thread the announcement waits for the main loop.
    std::thread([&] { m_Widget->GetNotifyCommand().Execute(); }).join();
    // The other thread has finished by now, yet the count is unchanged: its announcement is
    // delivered only when the loop is pumped in the next line.
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return changes.Count() == 2; }));

    // A gesture starts counting again.
    m_Widget->GetSkinUI().BeginCapture();
    EXPECT_EQ(m_Widget->GetChangeCounter(), 0);
    m_Widget->GetSkinUI().EndCapture();
}

TEST_F(CGUISkinWidgetX11, TheSkinsTimersRunOnTheMainThreadWhateverTimesThem)
{
    ASSERT_TRUE(m_Widget->LoadSkin(R"(<SKIN width="20" height="20" refresh_priority="normal"/>)", false, 1.0));
    Open(Core::C2DSize(20, 20));
    ASSERT_TRUE(m_Widget->IsWindowLoaded());
    const std::thread::id main = std::this_thread::get_id();
    int ticks = 0;
    int elsewhere = 0;
    // Counts the ticks that arrive on some other thread. The test passes only if there are none,
    // whichever source does the timing.
    CT::CLambdaCommand tick([&] {
        ++ticks;
        if (std::this_thread::get_id() != main)
            ++elsewhere;
    });
    System::ITimerProvider* timers = m_Widget->GetSkinData().GetSkinModel().GetTimerProvider();
    ASSERT_NE(timers, nullptr);
    timers->AddTimer(10, &tick);
    // Ticked by the widget's timer thread, then, at the low priority, by the main run loop.
    for (std::int32_t priority : {1, 0, 2})
    {
        m_Widget->SetRefreshPriority(priority);
        // Taken anew for each priority, so three further ticks are needed after every switch. A
        // timer lost in a switch would not be hidden by earlier ticks.
        const int before = ticks;
        EXPECT_TRUE(CT::PumpLayerUntil([&] { return ticks >= before + 3; })) << priority;
    }
    timers->RemoveTimer(&tick, false);
    EXPECT_EQ(elsewhere, 0);
}

namespace {

namespace fs = std::filesystem;

// strip9.png (9 frames of 40 x 40 stacked downwards, frame k grey 20 k + 40) and a skin
// with one knob on "gain" and its text, in a folder of their own.
class CKnobSkinX11 : public CGUISkinWidgetX11
{
protected:
    // The base class may skip or fail without ending this function, hence the explicit check.
    // m_Folder is set only after the folder exists, so TearDown never removes a path that was not
    // created here.
    void SetUp() override
    {
        CGUISkinWidgetX11::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string pattern = (fs::temp_directory_path() / "knobskin-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        ASSERT_TRUE(CT::WriteGreyStrip((m_Folder / "strip9.png").string(), 9, 40));
        m_SkinPath = (m_Folder / "skin.xml").string();
        // The picture and the log are named without a folder; both are found beside the skin file.
        // The knob's pixel_range of 100 sets how far a drag has to go for the whole range.
        std::ofstream(m_SkinPath) << R"(<SKIN background_color="#202020" width="200" height="80" show_info="true"
    show_messages="false" log_file_path="load.log">
  <PARAM id="gain" min="-24" max="24" default="0" persistent="true"/>
  <IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" images_count="9" pixel_range="100"/>
  <PARAM_TEXT param_id="gain"/>
</SKIN>)";
    }
    // The widget and the window are gone before the folder with their files is removed.
    void TearDown() override
    {
        CGUISkinWidgetX11::TearDown();
        std::error_code error;
        if (!m_Folder.empty())
            fs::remove_all(m_Folder, error);
    }

    // Searches the direct children of the root and returns the first image knob, or null if there
    // is none. The caller owns the iterator, so it is held in a unique_ptr.
    DataModel::GUIWidgets::CGUIImageParamKnob* Knob()
    {
        std::unique_ptr<GUI::ILightWidgetIterator> children(m_Widget->GetRootLightWidget()->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* knob = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamKnob*>(children->Current()))
                return knob;
        return nullptr;
    }
    // The knob's centre in the view.
    Core::C2DPoint Centre()
    {
        // Uses the knob without a check, so tests assert that Knob() is not null before they call
        // this.
        const Core::C2DPoint at = Knob()->GetPosition();
        const Core::C2DSize size = Knob()->GetSize();
        return Core::C2DPoint(at.x + size.width / 2, at.y + size.height / 2);
    }
    // Runs the pending work first, because a changed value is painted by a later turn of the loop;
    // without that the backing would still show the old picture.
    std::uint32_t Pixel(int x, int y)
    {
        CT::DrainLayer();
        cairo_surface_t* backing = NativeUI::NativeUIWindowBacking(m_Window);
        cairo_surface_flush(backing);
        return CT::PixelAt(backing, x, y) & 0xFFFFFFu;
    }
    // Multiplying copies the level into all three colour bytes: 120 is 0x78 and gives 0x787878. A
    // level above 255 would spill into the next byte.
    static std::uint32_t Grey(int level) { return std::uint32_t(level) * 0x010101u; }

    fs::path m_Folder;
    std::string m_SkinPath;
    // As a member of the fixture it is still alive when TearDown destroys the widget, even if a
    // test stops before detaching it.
    CCountingHistory m_History;
};

} // namespace

TEST_F(CKnobSkinX11, AKnobSkinLoadsDrawsAndTurnsOneDragIntoOneUndoStep)
{
    m_Widget->SetHistoryManager(&m_History);
    ASSERT_TRUE(m_Widget->LoadSkinFile(m_SkinPath.c_str(), 1.0));
    const std::string report = [&] {
        std::ifstream file(m_Folder / "load.log");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    for (const char* line : {"Parsing the skin...", "Linking objects...", "Building widgets..."})
        EXPECT_NE(report.find(line), std::string::npos) << line;
    EXPECT_EQ(report.find("error"), std::string::npos) << report;

    Open(Core::C2DSize(200, 80));
    ASSERT_NE(Knob(), nullptr);
    const Core::C2DPoint centre = Centre();
    EXPECT_EQ(Pixel(2, 2), 0x202020u);
    // Gain 0 is the middle of -24 to 24, so the middle one of the nine frames shows: frame 4, with
    // grey 20 * 4 + 40 = 120.
    EXPECT_EQ(Pixel(centre.x, centre.y), Grey(120));

    // A click without movement changes nothing and records nothing.
    GUI::IMouseTarget* mouse = m_Widget->GetMouseTarget();
    mouse->OnLeftButtonDown(CT::CPointerEvent(centre, true));
    mouse->OnLeftButtonUp(CT::CPointerEvent(centre));
    EXPECT_EQ(m_History.steps, 0);

    // 25 px up over a range of 100 px is a quarter of the range.
    mouse->OnLeftButtonDown(CT::CPointerEvent(centre, true));
    // Moves up one pixel at a time, as a real pointer would, so that many small changes have to
    // end up in a single undo step.
    for (int step = 1; step <= 25; ++step)
        mouse->OnMouseDrag(CT::CPointerEvent(Core::C2DPoint(centre.x, centre.y - step), true));
    mouse->OnLeftButtonUp(CT::CPointerEvent(Core::C2DPoint(centre.x, centre.y - 25)));
    // A quarter of the 48 units is 12, counted from 0. The gain is then at three quarters of its
    // range, which is frame 6 of 0 to 8, with grey 20 * 6 + 40 = 160.
    EXPECT_DOUBLE_EQ(Gain()->GetValue(), 12.0);
    EXPECT_EQ(m_History.steps, 1);
    EXPECT_EQ(Pixel(centre.x, centre.y), Grey(160));
    cairo_surface_write_to_png(NativeUI::NativeUIWindowBacking(m_Window),
                               CT::PicturePath("CKnobSkinX11_dragged.png").c_str());

    // A wheel step ends its edit a while later, on the skin's timers, which never fire
    // early: timed from before the step, however long it took.
    const auto wheeled = std::chrono::steady_clock::now();
    mouse->OnMouseWheel(CT::CWheelStep(1));
    // One wheel step adds 6, an eighth of the 48 units: 12 becomes 18. The value changes at once,
    // but the undo count stays at 1 while the edit is still open.
    EXPECT_DOUBLE_EQ(Gain()->GetValue(), 18.0);
    EXPECT_EQ(m_History.steps, 1);
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return m_History.steps == 2; }));
    EXPECT_GE(std::chrono::steady_clock::now() - wheeled, std::chrono::milliseconds(190));
    m_Widget->SetHistoryManager(nullptr);
}

TEST_F(CKnobSkinX11, AnUnknownParameterFailsTheLoadAndLeavesTheWidgetEmpty)
{
    std::string text;
    {
        std::ifstream file(m_SkinPath);
        text.assign(std::istreambuf_iterator<char>(file), {});
    }
    // The search text includes the image attribute, so it matches the knob and not the text
    // widget, which names the same parameter. The text is read in an inner scope, so that the
    // reader is closed before the file is overwritten.
    const std::string knob = R"(param_id="gain" image=)";
    text.replace(text.find(knob), knob.size(), R"(param_id="nope" image=)");
    std::ofstream(m_SkinPath) << text;
    EXPECT_FALSE(m_Widget->LoadSkinFile(m_SkinPath.c_str(), 1.0));
    // The load fails as a whole, so no widget of the skin is left in the tree.
    EXPECT_EQ(Knob(), nullptr);
    std::ifstream file(m_Folder / "load.log");
    const std::string report(std::istreambuf_iterator<char>(file), {});
    EXPECT_NE(report.find("nope: Unknown identifier (object does not exist)."), std::string::npos) << report;
}

TEST_F(CKnobSkinX11, UnderTheServerARealDragTurnsTheKnob)
{
    Display* input = XOpenDisplay(m_Server.GetDisplayName().c_str());
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(CT::HasXTest(input)) << "the test's Xvfb has no XTest extension";
    ASSERT_TRUE(m_Widget->LoadSkinFile(m_SkinPath.c_str(), 1.0));
    Open(Core::C2DSize(200, 80));
    ASSERT_NE(Knob(), nullptr);
    const Core::C2DPoint centre = Centre();
    // The window's content starts at (100, 100) of the screen.
    const int x = 100 + centre.x;
    // Screen coordinates are the window's corner plus the point in the view.
    const int y = 100 + centre.y;
    ASSERT_TRUE(CT::MovePointer(input, x, y));
    // The layer handles the motion before the button goes down, so the press starts from the
    // knob's centre.
    CT::DrainLayer();
    ASSERT_TRUE(CT::PressButton(input, 1, true));
    CT::DrainLayer();
    // Each step is sent and handled before the next one, so the layer sees 25 separate motions
    // that end 25 pixels up, the same drag as in the test with direct events.
    for (int step = 1; step <= 25; ++step)
    {
        ASSERT_TRUE(CT::MovePointer(input, x, y - step));
        XSync(input, False);
        CT::DrainLayer();
    }
    ASSERT_TRUE(CT::PressButton(input, 1, false));
    XSync(input, False);
    // The input arrives through the server in its own time, so the value is waited for and not
    // read once. It is 12 again, a quarter of the range.
    EXPECT_TRUE(CT::PumpLayerUntil([&] { return Gain()->GetValue() == 12.0; })) << Gain()->GetValue();
    CT::DrainLayer();
    // Read back from the server through the layer's own connection, which finishes its
    // drawing device when it closes.
    Display* layer = Platform::CX11Display::Get();
    ASSERT_NE(layer, nullptr);
    // The window itself must show frame 6, grey 160, which proves that the picture also reached
    // the server and not just the backing.
    EXPECT_EQ(CT::ProbeWindowPixel(layer, NativeUI::NativeUIWindowXID(m_Window), centre.x, centre.y), long(Grey(160)));
    CT::SaveWindowPNG(layer, NativeUI::NativeUIWindowXID(m_Window), CT::PicturePath("CKnobSkinX11_xtest.png"));
    XCloseDisplay(input);
}

namespace {

// The skin's knobs, in the order of the tree.
std::vector<DataModel::GUIWidgets::CGUIImageParamKnob*> KnobsOf(CGUISkinWidget& widget)
{
    // Collects the direct children of the root in tree order. The test below relies on that order:
    // the gain knob is entry 0 and the trim knob entry 1.
    std::vector<DataModel::GUIWidgets::CGUIImageParamKnob*> knobs;
    std::unique_ptr<GUI::ILightWidgetIterator> children(widget.GetRootLightWidget()->CreateChildIterator());
    for (children->First(); !children->IsDone(); children->Next())
        if (auto* knob = dynamic_cast<DataModel::GUIWidgets::CGUIImageParamKnob*>(children->Current()))
            knobs.push_back(knob);
    return knobs;
}

// The comparisons are strict, so rectangles that merely touch don't overlap: x from 0 to 40 and x
// from 40 to 80 are apart.
bool Overlap(const CGRect& a, const CGRect& b)
{
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

} // namespace

TEST_F(CKnobSkinX11, AChangedValueMarksOnlyTheRectanglesOfTheWidgetsItMoves)
{
    // Replaces the skin that SetUp wrote. Two knobs with the same picture, but on different
    // parameters, show whether a change marks more than its own widgets.
    std::ofstream(m_SkinPath) << R"(<SKIN background_color="#202020" width="200" height="80" show_messages="false">
  <PARAM id="gain" min="-24" max="24" default="0"/>
  <PARAM id="trim" min="-24" max="24" default="0"/>
  <IMAGE_PARAM_KNOB param_id="gain" image="strip9.png" images_count="9"/>
  <IMAGE_PARAM_KNOB param_id="trim" image="strip9.png" images_count="9"/>
  <PARAM_TEXT param_id="trim" width="60"/>
</SKIN>)";
    ASSERT_TRUE(m_Widget->LoadSkinFile(m_SkinPath.c_str(), 1.0));
    Open(Core::C2DSize(200, 80));
    const auto knobs = KnobsOf(*m_Widget);
    ASSERT_EQ(knobs.size(), 2u);
    CT::DrainLayer();
    auto view = static_cast<NativeUI::id>(m_Widget->GetNativeObject());
    ASSERT_NE(view, nullptr);
    // The marks are in the view's native coordinates, so a widget's rectangle is converted to them
    // before the two are compared.
    auto rectOf = [&](GUI::ILightWidget* widget) {
        return GUI::Private::ToNativeRectInView(view, Core::C2DRectangle(widget->GetPosition(), widget->GetSize()));
    };
    auto* trim = CT::FindSkinObject<AppEngine::ISkinModel::ICaptureParam>(m_Widget->GetSkinData().GetSkinModel(), "trim");
    ASSERT_NE(trim, nullptr);
    // Taking the marks also clears them, so this discards those left by the opening and the next
    // call returns what the change below caused.
    NativeUI::NativeUITakeViewDirtyRects(view);

    // Gain moves its knob alone: the marks are the knob's rectangle and nothing else.
    Gain()->SetValue(12.0);
    std::vector<CGRect> marks = NativeUI::NativeUITakeViewDirtyRects(view);
    ASSERT_FALSE(marks.empty());
    const CGRect gainRect = rectOf(knobs[0]);
    // Each mark has to lie within the knob's rectangle; a smaller one is accepted too.
    for (const CGRect& mark : marks)
    {
        EXPECT_GE(mark.origin.x, gainRect.origin.x);
        EXPECT_GE(mark.origin.y, gainRect.origin.y);
        EXPECT_LE(mark.origin.x + mark.size.width, gainRect.origin.x + gainRect.size.width);
        EXPECT_LE(mark.origin.y + mark.size.height, gainRect.origin.y + gainRect.size.height);
    }

    // Trim moves its knob and its text, never the gain knob.
    trim->SetValue(-12.0);
    marks = NativeUI::NativeUITakeViewDirtyRects(view);
    const CGRect trimRect = rectOf(knobs[1]);
    bool knobMarked = false;
    for (const CGRect& mark : marks)
    {
        EXPECT_FALSE(Overlap(mark, gainRect));
        knobMarked = knobMarked || Overlap(mark, trimRect);
    }
    EXPECT_TRUE(knobMarked);
    // The knob and the text are marked separately. One rectangle around both would fail here, as
    // it would also repaint the space between them.
    EXPECT_GE(marks.size(), 2u) << "the knob and the text";

    // Nothing changed, nothing marked.
    trim->SetValue(-12.0);
    // The trim already has this value, so setting it again must not cause a repaint.
    EXPECT_TRUE(NativeUI::NativeUITakeViewDirtyRects(view).empty());
}

TEST_F(CGUISkinWidgetX11, TheModelsPostedWorkReachesTheMainThreadInOneHandOverAndNothingRunsWhileNoneIsPending)
{
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    Open(Core::C2DSize(200, 80));
    CT::DrainLayer();
    Platform::CThreadRunLoop& mainLoop = Platform::CThreadRunLoop::GetMain();
    // Clears what the opening left in the loop, so that the counts below start from nothing.
    mainLoop.RunPending(Platform::kRunLoopCommonModes);
    // An open skin with nothing posted hands nothing over, however often the loop turns.
    for (int turn = 0; turn < 5; ++turn)
        EXPECT_EQ(mainLoop.RunPending(Platform::kRunLoopCommonModes), 0u) << turn;

    System::IThreadInvoker* model = m_Widget->GetSkinData().GetSkinModel().GetThreadInvoker();
    ASSERT_NE(model, nullptr);
    std::vector<int> ran;
    // The number is captured by value because the commands run after the loop has ended; the list
    // is captured by reference so that all three write to the same one.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(model->Post(new CT::CLambdaCommand([&ran, n] { ran.push_back(n); }), 1));
    EXPECT_TRUE(ran.empty()) << "posted work waits for the main thread's turn";
    // The returned count is of items the main loop ran, not of commands posted: the three commands
    // arrive inside one item.
    EXPECT_EQ(mainLoop.RunPending(Platform::kRunLoopCommonModes), 1u) << "one hand-over for the batch";
    // The batch keeps the order of posting.
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(mainLoop.RunPending(Platform::kRunLoopCommonModes), 0u);
}
