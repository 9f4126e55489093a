#include "AppEngine/SkinUI/CGUISkinWidget.h"

#include "Core/CEventProvider.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Serialization/IHistoryManager.h"
#include "Tests/GUI/TestPictures.h"
#include "Tests/Support/FontLibrarySuppressions.h"
#include "Tests/GUI/X11/CLayerDisplayTest.h"
#include "X11/LayerLoop.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo.h>

#include <cmath>
#include <memory>

// The suite's only definitions of these: a skin's text style starts from the system font.
extern "C" const char* __lsan_default_suppressions()
{
    // Fontconfig links its process-wide caches by encoded offsets the checker cannot follow;
    // cairo keeps a record of each X connection it has drawn on.
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

extern "C" const char* __tsan_default_suppressions()
{
    return Corvel::Test::kFontLibraryRaceSuppressions;
}

using namespace Corvel;
namespace CT = Corvel::Test;
using Corvel::AppEngine::CGUISkinWidget;

namespace {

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
    void SaveState() override { ++steps; }
    void UpdateState() override {}
    void Clear() override { steps = 0; }
    bool IsRestoring() const override { return restoring; }
    Core::IEventProvider& GetCanRedoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetCanUndoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetStateSavedEvent() override { return m_Event; }

    int steps = 0;
    bool restoring = false;

private:
    Core::CEventProvider m_Event;
};

// A titled window at (100, 100) of the given size in points, whose content view holds the
// skin widget once Open runs.
class CGUISkinWidgetX11 : public CT::CLayerDisplayTest
{
protected:
    void TearDown() override
    {
        m_Widget.reset();
        if (m_Window != nullptr)
            NativeUI::objc_msgSend(m_Window, NativeUI::sel_registerName("release"));
        NativeUI::NativeUISetBackingScaleOverride(0);
        CT::CLayerDisplayTest::TearDown();
    }

    void Open(Core::C2DSize size)
    {
        using namespace NativeUI;
        const double screenHeight = NativeUIMainScreenFrame().size.height;
        m_Window = NativeUICreateWindow(
            NativeUIWindowClass(),
            CGRect{{100.0, screenHeight - 100 - size.height}, {double(size.width), double(size.height)}},
            NSWindowStyleMaskTitled);
        ASSERT_NE(m_Window, nullptr);
        ASSERT_TRUE(m_Widget->Attach(objc_msgSend<id>(m_Window, sel_registerName("contentView"))));
        objc_msgSend<void, id>(m_Window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        CT::DrainLayer();
        NativeUIDisplayWindow(m_Window, true);
        CT::DrainLayer();
    }

    double Alpha() const { return NativeUI::objc_msgSend<double>(m_Window, NativeUI::sel_registerName("alphaValue")); }

    AppEngine::ISkinModel::ICaptureParam* Gain()
    {
        const auto* dictionary = dynamic_cast<const AppEngine::IConstAppObjectsDictionary*>(
            &m_Widget->GetSkinData().GetSkinModel().GetObjects());
        return dictionary != nullptr
                   ? AppEngine::FindTypedObject<AppEngine::ISkinModel::ICaptureParam>(*dictionary, "gain", false)
                   : nullptr;
    }

    std::unique_ptr<CGUISkinWidget> m_Widget = std::make_unique<CGUISkinWidget>();
    NativeUI::id m_Window = nullptr;
};

} // namespace

TEST_F(CGUISkinWidgetX11, AnOpenSkinShowsItsBackgroundAndRuns)
{
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    EXPECT_FALSE(m_Widget->IsWindowLoaded());
    Open(Core::C2DSize(200, 80));
    EXPECT_TRUE(m_Widget->IsWindowLoaded());
    cairo_surface_t* backing = NativeUI::NativeUIWindowBacking(m_Window);
    ASSERT_NE(backing, nullptr);
    cairo_surface_flush(backing);
    EXPECT_EQ(CT::PixelAt(backing, 2, 2) & 0xFFFFFFu, 0x202020u);
    cairo_surface_write_to_png(backing, CT::PicturePath("CGUISkinWidgetX11_background.png").c_str());
}

TEST_F(CGUISkinWidgetX11, AtDeviceScaleTwoTheViewKeepsItsSizeOverADoubleBacking)
{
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
    EXPECT_EQ(CT::PixelAt(backing, 398, 158) & 0xFFFFFFu, 0x202020u);
}

TEST_F(CGUISkinWidgetX11, TheWindowOpacityIsNeverZeroAndReadsBackAsSet)
{
    ASSERT_TRUE(m_Widget->LoadSkin(kGainSkin, false, 1.0));
    Open(Core::C2DSize(200, 80));
    struct Case
    {
        double opacity;
        double alpha;
    };
    for (const Case& c : {Case{0.0, 35.5 / 255}, Case{0.5, 145.5 / 255}, Case{1.0, 1.0}})
    {
        m_Widget->SetWindowOpacity(c.opacity);
        EXPECT_NEAR(Alpha(), c.alpha, 1e-4) << c.opacity;
        EXPECT_DOUBLE_EQ(m_Widget->GetWindowOpacity(), c.opacity);
    }

    // The server sees it on our own top-level window.
    m_Widget->SetWindowOpacity(0.0);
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
        for (int change = 0; change < c.changes; ++change)
            Gain()->SetValue(value += 1.0);
        skin.EndCapture();
        EXPECT_EQ(history.steps, c.steps) << c.name;
    }
    m_Widget->SetHistoryManager(nullptr);
}
