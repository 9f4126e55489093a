/*
 * Opens the menu of a drop-down list by mouse and by keyboard and checks what the widget base
 * reports through its log of calls. A tracking hook supplies the input for the open menu: it is
 * called when the menu opens and clicks a row or types Escape. Each hook is a local of its test,
 * so it is unregistered before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "GUI/CDropDownListWidgetBase.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Tests/GUI/NativeControlFakes.h"
#include "Tests/GUI/X11/CControlWindowTest.h"

using namespace Corvel;
using namespace NativeUI;
using Corvel::Test::CRecordingList;
using Corvel::Test::Log;

namespace {

// Clicks an item of each menu that opens, through XTest at the item's row on the screen.
class CClickingMenuHook : public INativeMenuTrackingHook
{
public:
    CClickingMenuHook(Display* input, long index) : m_Input(input), m_Index(index) {}
    void MenuOpened(id menu, unsigned long xWindow) override
    {
        // Counted before the early return, so a menu whose row cannot be found still shows up as
        // opened.
        ++opened;
        CGRect row{};
        if (xWindow == 0 || !NativeUIMenuItemRect(menu, m_Index, row))
            return;
        // The row is given relative to the menu's window, but the pointer moves in root
        // coordinates. A row at y 40 with height 20 is hit at y 50 of the menu, 10 in from its
        // left edge, and then translated.
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_Input, xWindow, DefaultRootWindow(m_Input), static_cast<int>(row.origin.x + 10),
                              static_cast<int>(row.origin.y + row.size.height / 2), &x, &y, &child);
        Corvel::Test::MovePointer(m_Input, x, y);
        Corvel::Test::ClickButton(m_Input, 1);
    }
    int opened = 0;

private:
    Display* m_Input;
    long m_Index;
};

class CDropDownListWidgetBaseX11 : public Corvel::Test::CControlWindowTest
{
protected:
    void SetUp() override
    {
        CControlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_List.SetPosition(Core::C2DPoint(20, 20));
        m_List.SetSize(Core::C2DSize(140, 25));
        ASSERT_TRUE(m_List.CreateInWidget(&m_Content));
        for (const char* title : {"Humbucker", "Single Coil", "Piezo"})
            m_List.AddItem(title);
        Show();
    }
    void TearDown() override
    {
        NativeUISetMenuTrackingHook(nullptr);
        // The list goes before the content widget it was created in, which the base class
        // destroys.
        m_List.DestroyNativeObject();
        CControlWindowTest::TearDown();
    }

    // Must stay declared before the list, which is constructed with a reference to it.
    Log m_Log;
    CRecordingList m_List{m_Log};
};

} // namespace

TEST_F(CDropDownListWidgetBaseX11, AClickOpensTheItemsInTheMenuWindowAndTheClickedItemIsChosen)
{
    struct Case
    {
        long index;
        const char* changed;
    } cases[] = {{1, "changed 1 shown 1"}, {1, "changed 1 shown 1"}, {2, "changed 2 shown 2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        m_Log.clear();
        CClickingMenuHook hook(m_Input, c.index);
        NativeUISetMenuTrackingHook(&hook);
        // Inside the list, which covers x 20 to 160 and y 20 to 45 of the content.
        ClickAt(60, 32);
        NativeUISetMenuTrackingHook(nullptr);
        EXPECT_EQ(hook.opened, 1);
        EXPECT_EQ(m_Log, (Log{"begin", c.changed, "end"}));
        EXPECT_EQ(m_List.GetSelectedIndex(), c.index);
        EXPECT_FALSE(NativeUIIsTrackingMenu());
    }
}

TEST_F(CDropDownListWidgetBaseX11, SpaceOnTheFocusedListOpensItsItemsAndEscapeChoosesNothing)
{
    struct CEscapeHook : INativeMenuTrackingHook
    {
        explicit CEscapeHook(Display* input) : input(input) {}
        void MenuOpened(id, unsigned long) override
        {
            ++opened;
            Corvel::Test::TypeKey(input, XK_Escape);
        }
        Display* input;
        int opened = 0;
    } hook(m_Input);
    m_List.SetFocus(true);
    NativeUISetMenuTrackingHook(&hook);
    // The menu comes up while events are drained, so the hook has to type the Escape.
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_space));
    Drain();
    NativeUISetMenuTrackingHook(nullptr);
    EXPECT_EQ(hook.opened, 1);
    // Not even a "begin" is logged when the menu is dismissed, and the first item stays selected.
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(m_List.GetSelectedIndex(), 0);
}
