/*
 * Picks items from a drop-down list's menu with the mouse and checks that each pick is announced
 * once, with the new selection already readable. A command connected to the event stores the
 * selected index at the moment it runs, so one vector shows both the number of notifications and
 * their timing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GUI/CDropDownList.h"
#include "Tests/GUI/X11/CControlWindowTest.h"
#include "Tests/GUI/X11/CMenuItemClicker.h"
#include "Tests/Support/CLambdaCommand.h"

using namespace Corvel;

namespace {

class CDropDownListX11 : public Corvel::Test::CControlWindowTest
{
protected:
    void TearDown() override
    {
        NativeUI::NativeUISetMenuTrackingHook(nullptr);
        m_List.DestroyNativeObject();
        CControlWindowTest::TearDown();
    }
    GUI::Widgets::CDropDownList m_List;
};

} // namespace

TEST_F(CDropDownListX11, AClickedItemIsShownBeforeTheOneSelectionChangedNotification)
{
    m_List.SetPosition(Core::C2DPoint(20, 20));
    m_List.SetSize(Core::C2DSize(140, 25));
    ASSERT_TRUE(m_List.CreateInWidget(&m_Content));
    for (const char* title : {"Humbucker", "Single Coil", "Piezo"})
        m_List.AddItem(title);
    Show();
    std::vector<int> shown;
    Corvel::Test::CLambdaCommand record{[&] { shown.push_back(m_List.GetSelectedIndex()); }};
    m_List.GetSelectionChangedEvent().Connect(record);
    // Picking 2 and then 1 makes the second pick a change as well.
    for (long picked : {2L, 1L}) {
        SCOPED_TRACE(picked);
        shown.clear();
        Corvel::Test::CMenuItemClicker clicker(m_Input, picked);
        NativeUI::NativeUISetMenuTrackingHook(&clicker);
        ClickAt(60, 32);
        NativeUI::NativeUISetMenuTrackingHook(nullptr);
        EXPECT_EQ(clicker.opened, 1);
        EXPECT_EQ(shown, std::vector<int>{static_cast<int>(picked)});
    }
    // The list lives in the fixture and outlasts this local command, so the command is
    // disconnected before it goes away.
    m_List.GetSelectionChangedEvent().DisconnectAll(&record);
}
