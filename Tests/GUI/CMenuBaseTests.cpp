/*
 * These tests drive menus through their C++ interface and through the native menu items behind
 * them: items are added, then read back or chosen on the platform's side with the MenuTest
 * helpers. What a choice caused is seen in three places: a run counter that counted actions
 * increment, the indices a recording menu collects, and an event counter attached to a menu's
 * item-selected event. Ownership is seen through bool flags given to actions and menus and read
 * after the owner has let go. Counters and flags are declared before the menus that reach them, so
 * they outlive those menus.
 */
#include <gtest/gtest.h>

#include <string>

#include "GUI/CMenu.h"
#include "GUI/CPopupMenu.h"
#include "MenuTestActions.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace Corvel::GUI;
namespace MenuTest = Corvel::Test;
using Corvel::Test::CCountedAction;
using Corvel::Test::CEventCounter;
using Corvel::Test::CSelectionRecordingMenu;

TEST(CMenuBase, IndicesCountSeparatorsTextItemsAndSubMenus)
{
    int runs = 0;
    CMenu menu("Presets");
    // The returned index is the item's position, and separators take one too: the separator gets
    // 1, so "Save" gets 2 and the submenu 3.
    EXPECT_EQ(menu.AddTextItem("Recent", nullptr), 0);
    EXPECT_EQ(menu.AddSeparator(), 1);
    EXPECT_EQ(menu.AddItem(new CCountedAction("Save", &runs), true, "s"), 2);
    EXPECT_EQ(menu.AddSubMenu(new CMenu("Factory"), true), 3);
    EXPECT_EQ(menu.GetItemCount(), 4);
    // The title is read from the native item, which shows that a submenu's own title labels its
    // entry in the parent.
    EXPECT_STREQ(NativeUI::NativeUIStringText(NativeUI::objc_msgSend<NativeUI::id>(MenuTest::NativeItem(menu, 3),
                                                                                 NativeUI::sel_registerName("title"))),
                 "Factory");
}

TEST(CMenuBase, TitlesComeFromTheConstructorAndNullIsEmpty)
{
    // The last title holds two-byte UTF-8 characters. Its literal is split before "e" because a
    // hex escape takes in every hex digit that follows, so \x9Fe would be read as one oversized
    // escape.
    struct Case
    {
        const char* given;
        const char* expected;
    } cases[] = {{"Skins", "Skins"}, {nullptr, ""}, {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"}};
    for (const Case& c : cases) {
        CMenu menu(c.given);
        // A null title has to come back as an empty string, so callers can use the result without
        // a null check.
        ASSERT_NE(menu.GetTitle(), nullptr);
        EXPECT_STREQ(menu.GetTitle(), c.expected);
    }
    CPopupMenu popup;
    EXPECT_STREQ(popup.GetTitle(), "");
}

TEST(CMenuBase, ANewMenuIsEmptyLeavesEnablingToItsItemsAndTargetsEveryItemAtOneObject)
{
    int runs = 0;
    CMenu menu("Main");
    auto* native = static_cast<NativeUI::id>(menu.GetNativeMenu());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(menu.GetItemCount(), 0);
    // With autoenablesItems on, AppKit works out the enabled state itself and overrides what was
    // set on the item, so the flag must be off for actions to control it.
    EXPECT_EQ(NativeUI::objc_msgSend<NativeUI::BOOL>(native, NativeUI::sel_registerName("autoenablesItems")), NativeUI::NO);
    menu.AddItem(new CCountedAction("Open", &runs), true, nullptr);
    menu.AddTextItem("About", nullptr);
    const NativeUI::SEL target = NativeUI::sel_registerName("target");
    // The target's identity is unknown to the test, so the first item's target serves as the
    // reference. The second item is a text item without an action and must still share it.
    NativeUI::id first = NativeUI::objc_msgSend<NativeUI::id>(MenuTest::NativeItem(menu, 0), target);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(NativeUI::objc_msgSend<NativeUI::id>(MenuTest::NativeItem(menu, 1), target), first);
    EXPECT_EQ(NativeUI::objc_msgSend<NativeUI::SEL>(MenuTest::NativeItem(menu, 1), NativeUI::sel_registerName("action")),
              NativeUI::sel_registerName("menuItemSelected:"));
}

TEST(CMenuBase, AnItemFollowsItsActionsEnabledState)
{
    int runs = 0;
    CMenu menu("Edit");
    auto* action = new CCountedAction("Paste", &runs);
    // Disabling before the item is added checks that AddItem takes over the current state; the
    // later SetEnabled calls check that changes are followed afterwards.
    action->SetEnabled(false);
    const int index = menu.AddItem(action, true, nullptr);
    EXPECT_FALSE(MenuTest::IsItemEnabled(menu, index));
    MenuTest::ChooseNatively(menu, index);
    EXPECT_EQ(runs, 0) << "a greyed item is not chosen";
    action->SetEnabled(true);
    EXPECT_TRUE(MenuTest::IsItemEnabled(menu, index));
    MenuTest::ChooseNatively(menu, index);
    EXPECT_EQ(runs, 1);
    action->SetEnabled(false);
    EXPECT_FALSE(MenuTest::IsItemEnabled(menu, index));
}

TEST(CMenuBase, ChoosingASubMenuItemRunsItOnceAndNotifiesEveryMenuAboveWithoutTheirOwnSelection)
{
    int runs = 0;
    CSelectionRecordingMenu top("Main");
    auto* middle = new CSelectionRecordingMenu("Effects");
    auto* bottom = new CSelectionRecordingMenu("Drive");
    // The text item and the separator push each submenu to index 1 of its parent while "Fuzz" has
    // index 0 in its own menu, so positions differ between the levels.
    top.AddTextItem("About", nullptr);
    middle->AddSeparator();
    const int fuzz = bottom->AddItem(new CCountedAction("Fuzz", &runs), true, nullptr);
    middle->AddSubMenu(bottom, true);
    top.AddSubMenu(middle, true);
    CEventCounter topEvents(top.GetItemSelectedEvent());
    CEventCounter middleEvents(middle->GetItemSelectedEvent());
    CEventCounter bottomEvents(bottom->GetItemSelectedEvent());

    MenuTest::ChooseNatively(*bottom, fuzz);

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(bottom->selected, std::vector<int>{fuzz});
    // The menus above get the event but no selection of their own, because the chosen index has a
    // meaning just in the menu that holds the item.
    EXPECT_TRUE(middle->selected.empty());
    EXPECT_TRUE(top.selected.empty());
    EXPECT_EQ(bottomEvents.Count(), 1);
    EXPECT_EQ(middleEvents.Count(), 1);
    EXPECT_EQ(topEvents.Count(), 1);
}

TEST(CMenuBase, ATextItemRunsNothingButNotifies)
{
    int runs = 0;
    CSelectionRecordingMenu menu("Help");
    // The action at index 0 is there to be missed: choosing the text item at index 1 must not run
    // its neighbour.
    menu.AddItem(new CCountedAction("Manual", &runs), true, nullptr);
    const int text = menu.AddTextItem("Version 1.31", nullptr);
    CEventCounter events(menu.GetItemSelectedEvent());
    MenuTest::ChooseNatively(menu, text);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(menu.selected, std::vector<int>{text});
    EXPECT_EQ(events.Count(), 1);
}

TEST(CMenuBase, RemoveAllItemsDeletesOwnedSubMenusAndLeavesBorrowedOnesTheirItems)
{
    // An owned submenu is deleted even without recursion. A borrowed one survives: it keeps its
    // two items without recursion and is emptied with it. The item count of the owned row is not
    // read, as the submenu no longer exists then.
    struct Case
    {
        bool owned;
        bool recursive;
        bool subMenuDeleted;
        int subMenuItemsLeft;
    } cases[] = {{true, false, true, 0}, {false, false, false, 2}, {false, true, false, 0}};
    for (const Case& c : cases) {
        // The trace shows both flags as digits, so "01" is the borrowed, recursive case.
        SCOPED_TRACE(std::to_string(c.owned) + std::to_string(c.recursive));
        int runs = 0;
        bool subDeleted = false;
        bool actionDeleted = false;
        auto* sub = new CSelectionRecordingMenu("Kits", &subDeleted);
        sub->AddItem(new CCountedAction("Rock", &runs, &actionDeleted), true, nullptr);
        sub->AddTextItem("Jazz", nullptr);
        {
            CMenu menu("Drums");
            menu.AddSubMenu(sub, c.owned);
            menu.AddSeparator();
            menu.RemoveAllItems(c.recursive);
            EXPECT_EQ(menu.GetItemCount(), 0);
            EXPECT_EQ(subDeleted, c.subMenuDeleted);
            if (!subDeleted) {
                EXPECT_EQ(sub->GetItemCount(), c.subMenuItemsLeft);
                // The submenu owns the action, so the action must be gone exactly when the submenu
                // was emptied.
                EXPECT_EQ(actionDeleted, c.subMenuItemsLeft == 0);
                // Nothing of the parent listens any more.
                CEventCounter events(menu.GetItemSelectedEvent());
                // The new item is last, at index 2 if the two old ones stayed and at 0 if the
                // submenu was emptied, hence the count minus one below.
                sub->AddTextItem("Funk", nullptr);
                MenuTest::ChooseNatively(*sub, sub->GetItemCount() - 1);
                EXPECT_EQ(events.Count(), 0);
            }
        }
        // A borrowed submenu is still the test's to delete, and this happens after the parent's
        // destructor has run. Deleting it also deletes the action, so the check below holds in all
        // three cases.
        if (!c.owned)
            delete sub;
        EXPECT_TRUE(actionDeleted);
    }
}

TEST(CMenuBase, AnOwnedActionGoesWithTheMenuABorrowedOneStays)
{
    int runs = 0;
    bool ownedDeleted = false;
    bool borrowedDeleted = false;
    // Declared outside the inner scope so that it outlives the menu that borrows it.
    CCountedAction borrowed("Undo", &runs, &borrowedDeleted);
    {
        CMenu menu("Edit");
        menu.AddItem(new CCountedAction("Redo", &runs, &ownedDeleted), true, nullptr);
        menu.AddItem(&borrowed, false, nullptr);
    }
    EXPECT_TRUE(ownedDeleted);
    EXPECT_FALSE(borrowedDeleted);
    borrowed.SetEnabled(false); // its listener went with the menu
    EXPECT_FALSE(borrowed.IsEnabled());
}

TEST(CMenuBase, DisconnectedItemsNoLongerFollowActionsOrSubMenus)
{
    int runs = 0;
    CMenu menu("Main");
    CCountedAction action("Bypass", &runs);
    menu.AddItem(&action, false, nullptr);
    auto* sub = new CMenu("Skins");
    sub->AddTextItem("Dark", nullptr);
    auto* subAction = new CCountedAction("Light", &runs);
    sub->AddItem(subAction, true, nullptr);
    menu.AddSubMenu(sub, true);
    CEventCounter events(menu.GetItemSelectedEvent());

    // Passing true reaches into the submenu as well, which the unchanged state of "Light" shows
    // below. Both items were enabled at this moment and keep that state.
    menu.DisconnectItems(true);
    action.SetEnabled(false);
    subAction->SetEnabled(false);
    EXPECT_TRUE(MenuTest::IsItemEnabled(menu, 0));
    EXPECT_TRUE(MenuTest::IsItemEnabled(*sub, 1));
    // "Dark" is still chosen in the submenu, but the parent no longer listens there and raises no
    // event.
    MenuTest::ChooseNatively(*sub, 0);
    EXPECT_EQ(events.Count(), 0);
    EXPECT_EQ(menu.GetItemCount(), 2) << "the items stay";
    menu.DisconnectItems(true); // twice is harmless
}

TEST(CMenuBase, CheckAndEnableIgnoreIndicesOutsideTheMenu)
{
    // With three items the valid indices are 0 to 2, so -1 and 3 lie just outside on either side
    // and must change nothing. Index 1 checks and disables the middle item alone.
    struct Case
    {
        int index;
        long expectedStates[3];
        bool expectedEnabled[3];
    } cases[] = {
        {-1, {0, 0, 0}, {true, true, true}},
        {3, {0, 0, 0}, {true, true, true}},
        {1, {0, 1, 0}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CMenu menu("Zoom");
        menu.AddTextItem("100%", nullptr);
        menu.AddTextItem("150%", nullptr);
        menu.AddTextItem("200%", nullptr);
        menu.SetItemChecked(c.index, true);
        menu.SetItemEnabled(c.index, false);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(MenuTest::ItemState(menu, i), c.expectedStates[i]) << i;
            EXPECT_EQ(MenuTest::IsItemEnabled(menu, i), c.expectedEnabled[i]) << i;
        }
        // Unchecking brings item 1 back to 0 in the valid case and is ignored again in the other
        // two.
        menu.SetItemChecked(c.index, false);
        EXPECT_EQ(MenuTest::ItemState(menu, 1), 0);
    }
}

TEST(CMenuBase, ChoicesOutsideTheItemListRunNothing)
{
    int runs = 0;
    CSelectionRecordingMenu menu("Main");
    menu.AddSeparator();
    menu.AddItem(new CCountedAction("Open", &runs), true, nullptr);
    // Index 0 is the separator, while -1 and 2 lie outside the two items. Index 1, the one that
    // would run the action, is left out.
    for (long index : {-1L, 0L, 2L})
        MenuTest::ChooseNatively(menu, index);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(menu.selected.empty()) << "separators and missing items are never chosen";
}

TEST(CMenuBase, NullActionsAndSubMenusAddNothing)
{
    CMenu menu("Main");
    EXPECT_EQ(menu.AddItem(nullptr, true, nullptr), -1);
    EXPECT_EQ(menu.AddSubMenu(nullptr, true), -1);
    EXPECT_EQ(menu.GetItemCount(), 0);
    // A null text still makes an item, unlike a null action or submenu. Its index 0 also shows
    // that the refused calls used up no position.
    EXPECT_EQ(menu.AddTextItem(nullptr, nullptr), 0);
}
