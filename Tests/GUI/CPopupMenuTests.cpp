/*
 * Shows pop-up menus without a display and checks the returned index, the actions that run and the
 * selection notifications. ShowInView starts tracking and the hook is called from within it; the
 * hook's answer chooses an item or cancels, and only then does ShowInView return the index or -1.
 * The tracking hook is one global slot, so a test keeps one hook alive at a time.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GUI/CPopupMenu.h"
#include "MenuTestActions.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace Corvel::GUI;
namespace MenuTest = Corvel::Test;
using Corvel::Test::CCountedAction;

namespace {

// Answers every menu that tracking opens as the user would, without a display.
class CAnsweringMenuHook : public NativeUI::INativeMenuTrackingHook
{
public:
    // Construction takes the hook slot. The destructor sets it to null and does not restore an
    // earlier hook, so these objects must not be nested.
    explicit CAnsweringMenuHook(std::function<void(NativeUI::id)> answer) : m_Answer(std::move(answer))
    {
        NativeUI::NativeUISetMenuTrackingHook(this);
    }
    ~CAnsweringMenuHook() override { NativeUI::NativeUISetMenuTrackingHook(nullptr); }
    void MenuOpened(NativeUI::id menu, unsigned long) override
    {
        ++opened;
        m_Answer(menu);
    }
    int opened = 0;

private:
    std::function<void(NativeUI::id)> m_Answer;
};

} // namespace

// All cases share one menu, so the counts add up from row to row: Clean stays at 1 after the first
// case. A text item returns its index and notifies but has nothing to run. An item in the sub-menu
// runs and notifies yet returns -1, as the result covers only the menu's own rows.
TEST(CPopupMenu, GivesTheChosenIndexRunningOnlyActionsAndMinusOneWithoutAChoice)
{
    int cleanRuns = 0;
    int greyedRuns = 0;
    int fuzzRuns = 0;
    CPopupMenu popup;
    popup.AddItem(new CCountedAction("Clean", &cleanRuns), true, nullptr);
    popup.AddTextItem("Crunch", nullptr);
    popup.AddSeparator();
    auto* greyed = new CCountedAction("Lead", &greyedRuns);
    greyed->SetEnabled(false);
    popup.AddItem(greyed, true, nullptr);
    auto* more = new CMenu("More");
    more->AddItem(new CCountedAction("Fuzz", &fuzzRuns), true, nullptr);
    popup.AddSubMenu(more, true);
    MenuTest::CEventCounter events(popup.GetItemSelectedEvent());

    struct Case
    {
        const char* what;
        IMenu* menu; // null: closed without a choice
        long index;
        int expected;
        int clean, fuzz, notified;
    } cases[] = {
        {"action", &popup, 0, 0, 1, 0, 1},
        {"closed after a choice", nullptr, 0, -1, 1, 0, 1},
        {"text item", &popup, 1, 1, 1, 0, 2},
        {"separator", &popup, 2, -1, 1, 0, 2},
        {"greyed item", &popup, 3, -1, 1, 0, 2},
        {"sub-menu's own row", &popup, 4, -1, 1, 0, 2},
        {"sub-menu item", more, 0, -1, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAnsweringMenuHook hook([&](NativeUI::id opened) {
            EXPECT_EQ(opened, popup.GetNativeMenu());
            // The separator, the greyed item and the sub-menu's own row are refused. The cancel
            // then closes the menu as a user would who chose nothing.
            if (c.menu == nullptr || !NativeUI::NativeUIChooseMenuItem(static_cast<NativeUI::id>(c.menu->GetNativeMenu()), c.index))
                NativeUI::NativeUICancelMenuTracking();
        });
        EXPECT_EQ(popup.ShowInView(nullptr, Core::C2DPoint(200, 150)), c.expected);
        EXPECT_EQ(hook.opened, 1);
        EXPECT_EQ(cleanRuns, c.clean);
        EXPECT_EQ(fuzzRuns, c.fuzz);
        EXPECT_EQ(events.Count(), c.notified);
    }
    EXPECT_EQ(greyedRuns, 0);
    EXPECT_FALSE(NativeUI::NativeUIIsTrackingMenu());
}

// No hook is installed here, so the call must come back by itself instead of waiting for input.
TEST(CPopupMenu, WithoutADisplayOrAnyoneToAnswerItClosesAtOnce)
{
    int runs = 0;
    CPopupMenu popup;
    popup.AddItem(new CCountedAction("Clean", &runs), true, nullptr);
    EXPECT_EQ(popup.Show(nullptr, Core::C2DPoint(10, 10)), -1);
    EXPECT_EQ(runs, 0);
}

// Row 0 is a valid, enabled item of the other menu. It is refused because that menu is neither the
// tracked one nor one of its sub-menus, and its action must not run.
TEST(CPopupMenu, AChoiceOutsideTheTrackedMenuIsRefused)
{
    int runs = 0;
    CPopupMenu popup;
    popup.AddTextItem("Clean", nullptr);
    CMenu stranger("Elsewhere");
    stranger.AddItem(new CCountedAction("Reset", &runs), true, nullptr);
    bool refused = false;
    CAnsweringMenuHook hook([&](NativeUI::id) {
        refused = !NativeUI::NativeUIChooseMenuItem(static_cast<NativeUI::id>(stranger.GetNativeMenu()), 0);
        NativeUI::NativeUICancelMenuTracking();
    });
    EXPECT_EQ(popup.ShowInView(nullptr, Core::C2DPoint(0, 0)), -1);
    EXPECT_TRUE(refused);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(NativeUI::NativeUIChooseMenuItem(static_cast<NativeUI::id>(popup.GetNativeMenu()), 0))
        << "nothing is tracked any more";
}
