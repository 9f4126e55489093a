/*
 * Checks menus first through messages alone, for ownership and for which items may act, and then
 * by tracking them on an X display with real key and button input. Tracking returns once the menu
 * has closed, so those tests install a CMenuHook beforehand, and its callback does the typing,
 * clicking or cancelling when a menu window opens. A chosen item sends its action to a target that
 * records the sender in g_Senders, which the tests clear before a run and compare after it.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeString.h"
#include "X11/CLayerInputTest.h"
#include "X11/MenuClicks.h"
#include "X11/XTestInput.h"

using namespace NativeUI;

namespace {

using NativeUI::Detail::Release;
using NativeUI::Detail::Sel;

// Targets record which items sent them their action.
std::vector<id> g_Senders;
// Keeps the sender's bare pointer without retaining it. The tests compare it while the menu still
// holds the item.
void Picked(id, SEL, id sender) { g_Senders.push_back(sender); }

// Registered once and kept in a static, since a second class of the same name cannot be
// registered.
Class TargetClass()
{
    static const Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIRootClass(), "NativeMenuTestsTarget", 0);
        class_addMethod(c, Sel("picked:"), reinterpret_cast<IMP>(&Picked), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// The caller owns the menu. The title string is released here, as it is needed no longer than the
// init call.
id NewMenu(const char* title)
{
    id text = NativeUICreateString(title);
    id menu = objc_msgSend<id, id>(objc_alloc(NativeUIMenuClass()), Sel("initWithTitle:"), text);
    Release(text);
    return menu;
}

// An item sending "picked:" to the target; null key gives none.
id AddItem(id menu, const char* title, id target, const char* key = nullptr)
{
    id text = NativeUICreateString(title);
    id keyText = NativeUICreateString(key);
    // The item returned belongs to the menu, so callers do not release it, and it is gone once the
    // menu drops it.
    id item = objc_msgSend<id, id, SEL, id>(menu, Sel("addItemWithTitle:action:keyEquivalent:"), text, Sel("picked:"), keyText);
    objc_msgSend<void, id>(item, Sel("setTarget:"), target);
    Release(text);
    Release(keyText);
    return item;
}

void AddSeparator(id menu)
{
    id separator = NativeUICreateSeparatorItem();
    objc_msgSend<void, id>(menu, Sel("addItem:"), separator);
    // The menu keeps its own reference after addItem:, so the one from creating the separator has
    // to be given up or the live object count would grow.
    Release(separator);
}

// The item gets the "picked:" action like any other, which lets a test show that a sub-menu keeps
// it from being sent. The caller still owns the submenu, and the item is returned even if the
// submenu was not attached.
id AddSubmenu(id menu, id submenu, id target)
{
    id item = AddItem(menu, NativeUIStringText(objc_msgSend<id>(submenu, Sel("title"))), target);
    objc_msgSend<void, id, id>(menu, Sel("setSubmenu:forItem:"), submenu, item);
    return item;
}

void SetEnabled(id item, bool enabled) { objc_msgSend<void, BOOL>(item, Sel("setEnabled:"), enabled ? YES : NO); }
long Count(id menu) { return objc_msgSend<long>(menu, Sel("numberOfItems")); }

// Installs itself for the length of its scope. There is one hook slot and the destructor sets it
// to null, so two hooks must not overlap: the end of the inner one would remove the outer one too.
class CMenuHook : public INativeMenuTrackingHook
{
public:
    explicit CMenuHook(std::function<void(id, unsigned long)> opened) : m_Opened(std::move(opened))
    {
        NativeUISetMenuTrackingHook(this);
    }
    ~CMenuHook() override { NativeUISetMenuTrackingHook(nullptr); }
    // Also called when a sub-menu opens, so a callback meant for one menu has to compare the menu
    // it is given.
    void MenuOpened(id menu, unsigned long window) override { m_Opened(menu, window); }

private:
    std::function<void(id, unsigned long)> m_Opened;
};

} // namespace

TEST(NativeMenu, MenusItemsAndSubMenusLeaveNothingBehind)
{
    // The count before anything is made. Comparing with it, and not with zero, leaves out objects
    // that live on from elsewhere.
    const std::int64_t live = NativeUILiveObjectCount();
    id target = objc_alloc(TargetClass());
    id menu = NewMenu("Main");
    AddItem(menu, "Open", target, "o");
    AddSeparator(menu);
    id submenu = NewMenu("Recent");
    AddItem(submenu, "a.wav", target);
    AddSubmenu(menu, submenu, target);
    EXPECT_EQ(objc_msgSend<id>(submenu, Sel("supermenu")), menu);
    // From here on the parent menu alone keeps the submenu alive, so releasing the parent has to
    // free both.
    Release(submenu);
    EXPECT_EQ(Count(menu), 3);
    objc_msgSend<void, long>(menu, Sel("removeItemAtIndex:"), 0);
    EXPECT_EQ(Count(menu), 2);
    // Removing "Open" moves the separator to index 0 and "Recent" to index 1, and the lookup has
    // to agree with the new places.
    EXPECT_EQ(objc_msgSend<long>(menu, Sel("indexOfItem:"), objc_msgSend<id, long>(menu, Sel("itemAtIndex:"), 1)), 1);
    Release(menu);
    Release(target);
    EXPECT_EQ(NativeUILiveObjectCount(), live);
}

TEST(NativeMenu, AnItemBelongsToOneMenuAndASubMenuToOneSuperMenu)
{
    id first = NewMenu("First");
    id second = NewMenu("Second");
    id item = AddItem(first, "Shared", nullptr);
    objc_msgSend<void, id>(second, Sel("addItem:"), item);
    // The item is already in the first menu, so the second add does nothing; the item is not
    // moved.
    EXPECT_EQ(Count(second), 0);
    EXPECT_EQ(objc_msgSend<id>(item, Sel("menu")), first);

    id submenu = NewMenu("Sub");
    AddSubmenu(first, submenu, nullptr);
    id other = AddSubmenu(second, submenu, nullptr);
    // The new item itself is added to the second menu, but it gets no submenu, because the submenu
    // already hangs under the first.
    EXPECT_EQ(objc_msgSend<id>(other, Sel("submenu")), nullptr);
    EXPECT_EQ(objc_msgSend<id>(submenu, Sel("supermenu")), first);
    objc_msgSend(first, Sel("removeAllItems"));
    // Removing the item clears the link back to the parent. The test's own reference keeps the
    // submenu alive, so it can still be asked.
    EXPECT_EQ(objc_msgSend<id>(submenu, Sel("supermenu")), nullptr);
    Release(submenu);
    Release(first);
    Release(second);
}

TEST(NativeMenu, OnlyEnabledItemsWithoutSubMenusSendTheirAction)
{
    id target = objc_alloc(TargetClass());
    id menu = NewMenu("Main");
    id plain = AddItem(menu, "Plain", target);
    SetEnabled(AddItem(menu, "Greyed", target), false);
    AddSeparator(menu);
    id submenu = NewMenu("Sub");
    AddSubmenu(menu, submenu, target);
    Release(submenu);
    // Index 0 is the plain item, 1 the greyed one, 2 the separator and 3 the one with a sub-menu.
    // 4 is one past the end and -1 lies before the start, and both have to be ignored.
    struct Case
    {
        long index;
        bool sends;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, false}, {-1, false}};
    for (const Case& c : cases) {
        g_Senders.clear();
        objc_msgSend<void, long>(menu, Sel("performActionForItemAtIndex:"), c.index);
        EXPECT_EQ(g_Senders.size(), c.sends ? 1u : 0u) << c.index;
        // A failed EXPECT does not stop the test, so the vector is checked again before its first
        // element is read.
        if (c.sends && !g_Senders.empty())
            EXPECT_EQ(g_Senders[0], plain);
    }
    Release(menu);
    Release(target);
}

namespace {

// Rows of the main menu: 0 Bypass (checked), 1 separator, 2 Lead (greyed), 3 Save with key "s", 4
// Kits, whose sub-menu holds Rock. The tests refer to rows by these indexes, so a new row has to
// go at the end or they all need a change.
class NativeMenuX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        g_Senders.clear();
        m_Target = objc_alloc(TargetClass());
        m_Menu = NewMenu("Amp");
        m_Bypass = AddItem(m_Menu, "Bypass", m_Target);
        objc_msgSend<void, long>(m_Bypass, Sel("setState:"), NSControlStateValueOn);
        AddSeparator(m_Menu);
        m_Greyed = AddItem(m_Menu, "Lead", m_Target);
        SetEnabled(m_Greyed, false);
        m_Save = AddItem(m_Menu, "Save", m_Target, "s");
        m_Submenu = NewMenu("Kits");
        m_Rock = AddItem(m_Submenu, "Rock", m_Target);
        AddSubmenu(m_Menu, m_Submenu, m_Target);
    }
    void TearDown() override
    {
        // The fixture kept its own reference to the submenu, next to the one held through the
        // menu, so both are released.
        Release(m_Submenu);
        Release(m_Menu);
        Release(m_Target);
        CLayerInputTest::TearDown();
    }

    // A failed assertion here leaves this helper only; the calling callback goes on with its next
    // step.
    void Click(id menu, long index) { ASSERT_TRUE(Corvel::Test::ClickMenuItem(m_Input, menu, index)); }

    id m_Target = nullptr;
    id m_Menu = nullptr;
    id m_Bypass = nullptr;
    id m_Greyed = nullptr;
    id m_Save = nullptr;
    id m_Submenu = nullptr;
    id m_Rock = nullptr;
};

} // namespace

TEST_F(NativeMenuX11, ChecksGreyedItemsKeyEquivalentsAndSubMenuArrowsAreDrawnInTheirPlaces)
{
    // One entry per row looked at: ink in the check column, in the title column and in the right
    // part of the row.
    std::vector<Corvel::Test::CMenuRowInk> checks, titles, rights;
    CMenuHook hook([&](id menu, unsigned long window) {
        const std::string path = Corvel::Test::PicturePath("native-menu-amp.png");
        ASSERT_TRUE(Corvel::Test::SaveWindowPNG(m_Input, window, path));
        cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        const int width = cairo_image_surface_get_width(picture);
        // Row 1, the separator, is left out, so positions 0 to 3 in the vectors stand for Bypass,
        // Lead, Save and Kits.
        for (long i : {0L, 2L, 3L, 4L}) {
            CGRect row{};
            ASSERT_TRUE(NativeUIMenuItemRect(menu, i, row));
            checks.push_back(Corvel::Test::CountMenuRowInk(picture, row, 2, 18, 1));
            titles.push_back(Corvel::Test::CountMenuRowInk(picture, row, 20, 60, 1));
            // Starts 10 pixels right of the middle so that titles stay out of it. In a picture 200
            // wide this counts from 110 to 198.
            rights.push_back(Corvel::Test::CountMenuRowInk(picture, row, width / 2 + 10, width - 2, 1));
        }
        cairo_surface_destroy(picture);
        // Tracking would go on waiting for input; cancelling it makes NativeUITrackMenu return
        // false.
        NativeUICancelMenuTracking();
    });
    EXPECT_FALSE(NativeUITrackMenu(m_Menu, 300, 200));
    // Stops here if the callback left early, since the lines below index four entries.
    ASSERT_EQ(checks.size(), 4u);
    EXPECT_GT(checks[0].dark, 5) << "Bypass is checked";
    for (int i : {1, 2, 3})
        EXPECT_EQ(checks[i].marked, 0) << i;
    EXPECT_GT(titles[0].dark, 20);
    // Greyed text leaves marks that are too light to count as dark, so the two counts together
    // tell a greyed title from a missing one.
    EXPECT_EQ(titles[1].dark, 0) << "greyed";
    EXPECT_GT(titles[1].marked, 20) << "greyed, not missing";
    EXPECT_EQ(rights[0].marked, 0);
    EXPECT_GT(rights[2].dark, 20) << "the key equivalent";
    EXPECT_GT(rights[3].dark, 5) << "the sub-menu's arrow";
    EXPECT_TRUE(g_Senders.empty());
}

TEST_F(NativeMenuX11, KeysSkipSeparatorsAndGreyedItemsAndChooseOrOpenSubMenus)
{
    // The first Down selects Bypass and the second passes rows 1 and 2 to reach Save. Up with
    // nothing selected goes to the last row, Kits, where Right opens the sub-menu with Rock ready
    // for Return. After Left the selection is on Kits again, so Up gives Save.
    struct Case
    {
        const char* what;
        std::vector<unsigned long> keys;
        id* expected; // null: no choice
    } cases[] = {
        {"down twice", {XK_Down, XK_Down, XK_Return}, &m_Save},
        {"up into the sub-menu", {XK_Up, XK_Right, XK_Return}, &m_Rock},
        {"open and leave the sub-menu", {XK_Up, XK_Right, XK_Left, XK_Up, XK_Return}, &m_Save},
        {"Escape", {XK_Down, XK_Escape}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Senders.clear();
        CMenuHook hook([&](id menu, unsigned long) {
            // The keys are all sent when the main menu opens. The sub-menu's opening calls the
            // hook again, and without this check the whole sequence would be typed twice.
            if (menu != m_Menu)
                return;
            for (unsigned long key : c.keys)
                Corvel::Test::TypeKey(m_Input, key);
        });
        id chosenMenu = nullptr;
        long chosenIndex = -1;
        EXPECT_EQ(NativeUITrackMenu(m_Menu, 300, 200, &chosenMenu, &chosenIndex), c.expected != nullptr);
        if (c.expected == nullptr) {
            EXPECT_TRUE(g_Senders.empty());
            continue;
        }
        ASSERT_EQ(g_Senders.size(), 1u);
        EXPECT_EQ(g_Senders[0], *c.expected);
        // The menu reported is the one that holds the item, so for Rock it is the sub-menu and not
        // the menu tracking began with.
        EXPECT_EQ(objc_msgSend<id>(*c.expected, Sel("menu")), chosenMenu);
    }
}

TEST_F(NativeMenuX11, ClicksOnGreyedItemsAndSeparatorsKeepTheMenuOpen)
{
    // Row 1 is the separator and row 2 the greyed Lead.
    for (long row : {1L, 2L}) {
        SCOPED_TRACE(row);
        g_Senders.clear();
        CMenuHook hook([&](id menu, unsigned long) {
            Click(menu, row);
            // Ends the tracking if the click did not. Had the click chosen a row, tracking would
            // return true or a sender would be recorded.
            Corvel::Test::TypeKey(m_Input, XK_Escape);
        });
        EXPECT_FALSE(NativeUITrackMenu(m_Menu, 300, 200));
        EXPECT_TRUE(g_Senders.empty());
    }
}

TEST_F(NativeMenuX11, TrackingGrabsThePointerAndKeyboardAndLetsThemGo)
{
    int pointerGrab = -1;
    int keyboardGrab = -1;
    // m_Input is a connection of its own, so to the X server it is another client than the one
    // that tracks the menu.
    CMenuHook hook([&](id, unsigned long) {
        // Another client cannot take what the menu holds.
        pointerGrab = XGrabPointer(m_Input, DefaultRootWindow(m_Input), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                   None, None, CurrentTime);
        keyboardGrab = XGrabKeyboard(m_Input, DefaultRootWindow(m_Input), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        NativeUICancelMenuTracking();
    });
    NativeUITrackMenu(m_Menu, 300, 200);
    EXPECT_EQ(pointerGrab, AlreadyGrabbed);
    EXPECT_EQ(keyboardGrab, AlreadyGrabbed);
    // Waits until the server has handled the menu's ungrab requests. They could still sit in that
    // connection's buffer, and the grab below would then fail by timing alone.
    XSync(Corvel::Platform::CX11Display::Get(), False);
    EXPECT_EQ(XGrabPointer(m_Input, DefaultRootWindow(m_Input), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                           None, CurrentTime),
              GrabSuccess);
    // Gives the pointer back, and the sync makes sure the request is carried out before the next
    // test runs.
    XUngrabPointer(m_Input, CurrentTime);
    XSync(m_Input, False);
}

TEST_F(NativeMenuX11, AnEmptyMenuDoesNotOpen)
{
    int opened = 0;
    // Cancels as well as counts, so that the test ends even if a menu opens that should not.
    CMenuHook hook([&](id, unsigned long) {
        ++opened;
        NativeUICancelMenuTracking();
    });
    id empty = NewMenu("Empty");
    EXPECT_FALSE(NativeUITrackMenu(empty, 300, 200));
    EXPECT_EQ(opened, 0);
    // The control run: it shows the hook does get called, so the zero above means something.
    NativeUITrackMenu(m_Menu, 300, 200);
    EXPECT_EQ(opened, 1) << "a menu with items opens";
    Release(empty);
}

TEST_F(NativeMenuX11, TheReleaseOfTheClickThatOpenedTheMenuChoosesNothing)
{
    // The button goes down over where the first row will be, before the menu opens.
    ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, 330, 212));
    // The button is still down when tracking starts. The pointer rests 30 right of and 12 below
    // the point where the menu is opened.
    ASSERT_TRUE(Corvel::Test::PressButton(m_Input, 1, true));
    long rowUnderPointer = -1;
    CMenuHook hook([&](id menu, unsigned long) {
        for (long i = 0; i < 2; ++i) {
            int x = 0;
            int y = 0;
            CGRect row{};
            // True when the row's middle is less than half a row from the pointer's y of 212. For
            // a row 20 high the middle has to lie within 10 pixels, so a middle at 210 passes and
            // one at 230 does not.
            if (Corvel::Test::RootPointOfMenuItem(m_Input, menu, i, x, y) && NativeUIMenuItemRect(menu, i, row) &&
                std::abs(y - 212) * 2 < row.size.height)
                rowUnderPointer = i;
        }
        // However long the button stays down, a release where the click left the pointer
        // ends that click (a slow machine must not turn it into a choice).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Corvel::Test::PressButton(m_Input, 1, false);
        Corvel::Test::TypeKey(m_Input, XK_Escape);
    });
    EXPECT_FALSE(NativeUITrackMenu(m_Menu, 300, 200));
    // Proves the release had an enabled item under it. Without this the test would also pass with
    // the pointer beside the menu.
    EXPECT_EQ(rowUnderPointer, 0) << "the release lands on Bypass";
    EXPECT_TRUE(g_Senders.empty());
}
