#include "GUI/CFakeMenu.h"

#include <gtest/gtest.h>

#include "DataModel/CAction.h"
#include "Tests/GUI/RecordingMenu.h"

using Corvel::AppEngine::CFakeMenu;
using Corvel::DataModel::Objects::CAction;
using Corvel::Test::CRecordingMenu;
using Titles = std::vector<std::string>;

namespace {

CAction* NamedAction(const char* name)
{
    auto* action = new CAction(nullptr);
    action->GetInfo().SetName(name);
    return action;
}

} // namespace

TEST(CFakeMenu, ReplaysItsEntriesInOrderWithTheirStates)
{
    CFakeMenu recorded;
    EXPECT_EQ(recorded.AddItem(NamedAction("Load"), true, "l"), 0);
    EXPECT_EQ(recorded.AddSeparator(), 1);
    EXPECT_EQ(recorded.AddTextItem("About", nullptr), 2);
    EXPECT_EQ(recorded.AddSubMenu(new CRecordingMenu("More"), true), 3);
    recorded.SetItemChecked(2, true);
    recorded.SetItemEnabled(0, false);
    recorded.SetItemChecked(-1, true);
    recorded.SetItemEnabled(4, false);

    CRecordingMenu menu;
    menu.AddTextItem("Before", nullptr);
    recorded.ApplyTo(&menu);

    EXPECT_EQ(menu.Titles(), (Titles{"Before", "Load", "", "About", "More"}));
    EXPECT_FALSE(menu.Items()[1].enabled);
    EXPECT_TRUE(menu.Items()[3].checked);
    EXPECT_FALSE(menu.Items()[1].checked);
    for (const auto& item : menu.Items())
        EXPECT_FALSE(item.owned) << item.title;
}

TEST(CFakeMenu, ForwardsStateChangesOnlyToTheMenuItWasLastAppliedTo)
{
    CFakeMenu recorded;
    recorded.AddTextItem("About", nullptr);
    CRecordingMenu menu;
    menu.AddSeparator();
    recorded.ApplyTo(&menu);

    recorded.SetItemChecked(0, true);
    EXPECT_TRUE(menu.Items()[1].checked);

    recorded.ApplyTo(nullptr);
    recorded.SetItemEnabled(0, false);
    EXPECT_TRUE(menu.Items()[1].enabled);
    EXPECT_EQ(recorded.GetItemCount(), 1);
}

TEST(CFakeMenu, RemovingAllItemsEmptiesOwnedSubMenusWhenRecursive)
{
    CRecordingMenu borrowed("Borrowed");
    borrowed.AddTextItem("Kept", nullptr);
    CFakeMenu recorded;
    recorded.AddSubMenu(&borrowed, false);
    recorded.RemoveAllItems(false);
    EXPECT_EQ(recorded.GetItemCount(), 0);
    EXPECT_EQ(borrowed.GetItemCount(), 1);

    recorded.AddSubMenu(&borrowed, false);
    recorded.RemoveAllItems(true);
    EXPECT_EQ(borrowed.GetItemCount(), 0);
}
