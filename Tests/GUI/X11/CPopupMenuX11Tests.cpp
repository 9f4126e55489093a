#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GUI/CMenu.h"
#include "GUI/CPopupMenu.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Tests/GUI/MenuTestActions.h"
#include "X11/CLayerInputTest.h"
#include "X11/MenuClicks.h"
#include "X11/WindowQueries.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace Corvel::GUI;
using Corvel::Test::CCountedAction;
using NativeUI::id;

namespace {

// Does what the test says whenever tracking opens a menu.
class CMenuHook : public NativeUI::INativeMenuTrackingHook
{
public:
    explicit CMenuHook(std::function<void(id, unsigned long)> opened) : m_Opened(std::move(opened))
    {
        NativeUI::NativeUISetMenuTrackingHook(this);
    }
    ~CMenuHook() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    void MenuOpened(id menu, unsigned long window) override
    {
        windows.push_back(window);
        m_Opened(menu, window);
    }
    std::vector<unsigned long> windows;

private:
    std::function<void(id, unsigned long)> m_Opened;
};

// The popup of the tests: "Clean", "Crunch", a separator and "More" with "Fuzz".
struct CEffectsPopup
{
    CEffectsPopup()
    {
        popup.AddItem(new CCountedAction("Clean", &cleanRuns), true, nullptr);
        popup.AddItem(new CCountedAction("Crunch", &crunchRuns), true, nullptr);
        popup.AddSeparator();
        more = new CMenu("More");
        more->AddItem(new CCountedAction("Fuzz", &fuzzRuns), true, nullptr);
        popup.AddSubMenu(more, true);
    }
    id Native() { return static_cast<id>(popup.GetNativeMenu()); }
    id NativeMore() { return static_cast<id>(more->GetNativeMenu()); }

    int cleanRuns = 0;
    int crunchRuns = 0;
    int fuzzRuns = 0;
    CPopupMenu popup;
    CMenu* more = nullptr;
};

class CPopupMenuX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A window whose view the popups are shown from, away from where they open.
        m_Window = NativeUI::NativeUICreateWindow(NativeUI::NativeUIWindowClass(), CGRect{{600, 100}, {300, 200}},
                                                   NativeUI::NSWindowStyleMaskTitled);
        ASSERT_NE(m_Window, nullptr);
        m_View = NativeUI::objc_msgSend<id>(m_Window, NativeUI::sel_registerName("contentView"));
    }
    void TearDown() override
    {
        // Closing releases the window.
        if (m_Window != nullptr)
            NativeUI::objc_msgSend(m_Window, NativeUI::sel_registerName("close"));
        CLayerInputTest::TearDown();
    }

    void ClickItem(id menu, long index) { ASSERT_TRUE(Corvel::Test::ClickMenuItem(m_Input, menu, index)); }

    id m_Window = nullptr;
    id m_View = nullptr;
};

} // namespace

TEST_F(CPopupMenuX11, APopupIsAnOverrideRedirectWindowAtItsPositionWithInkInEveryRowAndAClickGivesTheItem)
{
    CEffectsPopup effects;
    bool overrideRedirect = false;
    int rootX = -1;
    int rootY = -1;
    std::vector<Corvel::Test::CMenuRowInk> ink;
    CMenuHook hook([&](id menu, unsigned long window) {
        ASSERT_EQ(menu, effects.Native());
        XWindowAttributes attributes{};
        ASSERT_NE(XGetWindowAttributes(m_Input, window, &attributes), 0);
        overrideRedirect = attributes.override_redirect != 0;
        Window child = 0;
        XTranslateCoordinates(m_Input, window, DefaultRootWindow(m_Input), 0, 0, &rootX, &rootY, &child);
        const std::string path = Corvel::Test::PicturePath("popup-menu-effects.png");
        ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, window, path));
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        for (long i = 0; i < 4; ++i) {
            CGRect row{};
            ASSERT_TRUE(NativeUI::NativeUIMenuItemRect(menu, i, row));
            ink.push_back(Corvel::Test::CountMenuRowInk(picture, row, 2, static_cast<int>(row.size.width) - 2, 0));
        }
        cairo_surface_destroy(picture);
        ClickItem(menu, 1);
    });

    EXPECT_EQ(effects.popup.ShowInView(m_View, Core::C2DPoint(200, 150)), 1);

    ASSERT_EQ(hook.windows.size(), 1u);
    EXPECT_TRUE(overrideRedirect);
    EXPECT_EQ(rootX, 200);
    EXPECT_EQ(rootY, 150);
    ASSERT_EQ(ink.size(), 4u);
    for (int i : {0, 1, 3})
        EXPECT_GT(ink[i].dark, 20) << "row " << i;
    EXPECT_GT(ink[2].marked, 20) << "the separator's line";
    EXPECT_EQ(ink[2].dark, 0);
    EXPECT_EQ(effects.crunchRuns, 1);
    EXPECT_EQ(effects.cleanRuns, 0);
    EXPECT_FALSE(Corvel::Test::IsTopLevel(m_Input, hook.windows[0])) << "the menu's window goes when it closes";
}

TEST_F(CPopupMenuX11, ClickingASubMenuItemRunsItsActionOnce)
{
    CEffectsPopup effects;
    CMenuHook hook([&](id menu, unsigned long) {
        if (menu == effects.Native())
            ClickItem(menu, 3);
        else if (menu == effects.NativeMore())
            ClickItem(menu, 0);
    });

    EXPECT_EQ(effects.popup.ShowInView(m_View, Core::C2DPoint(200, 150)), -1) << "the choice was the sub-menu's";

    EXPECT_EQ(hook.windows.size(), 2u);
    EXPECT_EQ(effects.fuzzRuns, 1);
    EXPECT_EQ(effects.cleanRuns + effects.crunchRuns, 0);
}

TEST_F(CPopupMenuX11, EscapeOrAClickOutsideClosesWithoutAChoice)
{
    struct Case
    {
        const char* what;
        std::function<void(Display*)> close;
    } cases[] = {
        {"Escape", [](Display* input) { Corvel::Test::TypeKey(input, XK_Escape); }},
        {"outside click",
         [](Display* input) {
             Corvel::Test::MovePointer(input, 40, 40);
             Corvel::Test::ClickButton(input, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEffectsPopup effects;
        CMenuHook hook([&](id menu, unsigned long) {
            // Over an item first: leaving must not choose what was highlighted.
            int x = 0;
            int y = 0;
            Corvel::Test::RootPointOfMenuItem(m_Input, menu, 0, x, y);
            Corvel::Test::MovePointer(m_Input, x, y);
            c.close(m_Input);
        });
        EXPECT_EQ(effects.popup.ShowInView(m_View, Core::C2DPoint(200, 150)), -1);
        EXPECT_EQ(hook.windows.size(), 1u);
        EXPECT_EQ(effects.cleanRuns + effects.crunchRuns + effects.fuzzRuns, 0);
    }
}

TEST_F(CPopupMenuX11, AMenuNearTheScreensCornerStaysOnTheScreen)
{
    CEffectsPopup effects;
    XWindowAttributes placed{};
    CMenuHook hook([&](id, unsigned long window) {
        Window child = 0;
        XGetWindowAttributes(m_Input, window, &placed);
        XTranslateCoordinates(m_Input, window, DefaultRootWindow(m_Input), 0, 0, &placed.x, &placed.y, &child);
        NativeUI::NativeUICancelMenuTracking();
    });
    effects.popup.ShowInView(nullptr, Core::C2DPoint(1275, 795));
    ASSERT_EQ(hook.windows.size(), 1u);
    EXPECT_GT(placed.width, 10);
    EXPECT_GE(placed.x, 0);
    EXPECT_GE(placed.y, 0);
    EXPECT_LE(placed.x + placed.width, 1280);
    EXPECT_LE(placed.y + placed.height, 800);
}
