/*
 * Checks cursors, modifier keys, pointer state, window operations and scale factors of the GUI
 * utilities against a live X server. Input and window properties go through m_Input, an X
 * connection separate from the layer's own, so the tests see what reached the server and not only
 * what the layer remembers. The fixture activates the application before a test body runs. The
 * last test stands outside the fixture and asks the same utilities for answers when there is no
 * display at all.
 */
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeCursor.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "X11/CLayerInputTest.h"
#include "X11/CXvfbServer.h"
#include "X11/XTestInput.h"

// Fontconfig links its patterns by encoded offsets, which the leak checker cannot follow:
// its caches, made once per process when the boxes measure their text, would count as leaks.
extern "C" const char* __lsan_default_suppressions()
{
    // cairo keeps a record of each X connection it has drawn on, made inside cairo with the
    // first window surface (the checker cannot unwind cairo's own frames); it outlives the
    // finished device. The headless suite checks the boxes' own cairo use without this.
    return "leak:libfontconfig.so\n"
           "leak:libcairo.so\n";
}

using namespace Corvel;
using namespace Corvel::GUI::Private;
using Platform::CX11Display;

namespace {

// The test's own Xvfb, the layer's connection to it and a second connection for XTest,
// with the application activated.
class OSXGUIUtilsX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        CLayerInputTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, and so does a
        // skip. Without this check the activation below would run although the base had not
        // finished.
        if (IsSkipped() || HasFatalFailure())
            return;
        GUI::EnsureActivationPolicy();
    }
};

} // namespace

TEST_F(OSXGUIUtilsX11, SystemCursorsAreCursorFontShapesAndUnknownKindsTheArrow)
{
    struct Case
    {
        int kind;
        unsigned shape;
    };
    // 3, 99 and -1 are kinds without a shape of their own. They must give the arrow, as kind 0
    // does, and not a null cursor.
    const Case cases[] = {{0, XC_left_ptr}, {1, XC_hand2}, {2, XC_crosshair}, {3, XC_left_ptr}, {6, XC_sb_h_double_arrow},
                          {7, XC_sb_v_double_arrow}, {12, XC_xterm}, {99, XC_left_ptr}, {-1, XC_left_ptr}};
    for (const Case& c : cases) {
        NativeUI::id cursor = GetSystemCursor(c.kind);
        ASSERT_NE(cursor, nullptr) << c.kind;
        EXPECT_EQ(NativeUI::NativeUICursorShape(cursor), static_cast<int>(c.shape)) << c.kind;
        EXPECT_NE(NativeUI::NativeUICursorHandle(cursor), 0u);
    }
    // Compares the objects and not just their shapes: an unknown kind shares the arrow's cursor
    // and makes no second one.
    EXPECT_EQ(GetSystemCursor(99), GetSystemCursor(0));

    // Unlike the cursors fetched above, this one is created for the caller, who must release it
    // once it is no longer compared.
    NativeUI::id hand = GUI::Private::CreateSystemCursor(1);
    SetCurrentCursor(hand);
    EXPECT_EQ(GUI::Private::GetCurrentCursor(), hand);
    // Null does not clear the current cursor: the hand stays in force.
    SetCurrentCursor(nullptr);
    EXPECT_EQ(GUI::Private::GetCurrentCursor(), hand);
    NativeUI::objc_msgSend(hand, NativeUI::sel_registerName("release"));
}

TEST_F(OSXGUIUtilsX11, ModifierKeysCountEitherKeyOfAPair)
{
    struct Case
    {
        KeySym key;
        int index;
    };
    // Index 2 is Command: the left and the right Super key both count.
    const Case cases[] = {{XK_Super_L, 2}, {XK_Super_R, 2}, {XK_Alt_L, 0}, {XK_Alt_R, 0},
                          {XK_Shift_R, 1}, {XK_Control_L, 3}, {XK_Control_R, 3}};
    // The loop skips a key that the server's keyboard map lacks. These two assertions make sure
    // that the Super pair is really tested and does not pass by being skipped.
    ASSERT_NE(XKeysymToKeycode(m_Input, XK_Super_L), 0);
    ASSERT_NE(XKeysymToKeycode(m_Input, XK_Super_R), 0);
    for (const Case& c : cases) {
        if (XKeysymToKeycode(m_Input, c.key) == 0)
            continue;
        // All four indexes must be up before the press, so a key left down by the previous case is
        // noticed here and not mistaken for this one.
        for (int index = 0; index < 4; ++index)
            EXPECT_FALSE(GUI::Private::IsModifierKeyDown(index))
                << XKeysymToString(c.key) << " before, index " << index;
        ASSERT_TRUE(::Corvel::Test::PressKey(m_Input, c.key, true));
        // Exactly one index may answer. With XK_Shift_R held, index 1 is down while 0, 2 and 3
        // stay up.
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ(GUI::Private::IsModifierKeyDown(index), index == c.index)
                << XKeysymToString(c.key) << " index " << index;
        ASSERT_TRUE(::Corvel::Test::PressKey(m_Input, c.key, false));
    }
    // 4 is one past the last modifier index and reads as not pressed.
    EXPECT_FALSE(GUI::Private::IsModifierKeyDown(4));
}

TEST_F(OSXGUIUtilsX11, MouseStateComesFromThePointer)
{
    ASSERT_TRUE(::Corvel::Test::MovePointer(m_Input, 123, 45));
    // The position comes back in the coordinates the pointer was moved to, with y counted down
    // from the top. It is not flipped.
    const C2DPoint position = GUI::Private::GetMouseScreenPosition();
    EXPECT_EQ(position.x, 123);
    EXPECT_EQ(position.y, 45);
    const CGRect screen = GetMainScreenFrame();
    EXPECT_EQ(screen.size.width, 1280);
    EXPECT_EQ(screen.size.height, 800);
    // Native points count y upwards from the bottom row, so the top row 0 of an 800 high screen
    // becomes 800 - 1 - 0 = 799.
    EXPECT_EQ(ToNativePointOnScreen(C2DPoint(0, 0)).y, 799);

    // 0 left, 1 right (X button 3), 2 middle.
    ASSERT_TRUE(::Corvel::Test::PressButton(m_Input, 3, true));
    EXPECT_FALSE(IsMouseButtonPressed(0));
    EXPECT_TRUE(IsMouseButtonPressed(1));
    EXPECT_FALSE(IsMouseButtonPressed(2));
    ASSERT_TRUE(::Corvel::Test::PressButton(m_Input, 3, false));
    EXPECT_FALSE(IsMouseButtonPressed(1));
}

TEST_F(OSXGUIUtilsX11, WindowOperationsReachTheTopLevelAndItsWindowManagerProperties)
{
    using namespace NativeUI;
    using NativeUI::sel_registerName;
    id parent = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 400}, {200, 100}}, NSWindowStyleMaskTitled);
    id child = NativeUICreateWindow(NativeUIPanelClass(), CGRect{{50, 300}, {80, 60}}, NSWindowStyleMaskTitled);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);

    // The accented letter is two bytes in UTF-8. Both must survive the way into the window and
    // back.
    SetWindowTitle(parent, "Gain \xC3\xA9");
    Core::CCharString title;
    GetWindowTitle(parent, title);
    EXPECT_STREQ(title, "Gain \xC3\xA9");

    EXPECT_TRUE(IsWindowOpaque(parent));
    SetWindowOpacity(parent, 0.5);
    EXPECT_FALSE(IsWindowOpaque(parent));

    ShowWindowTopmost(parent);
    EXPECT_TRUE(IsKeyWindow(parent));
    EXPECT_TRUE(IsWindowVisible(parent));
    EXPECT_EQ(GUI::Private::GetKeyWindow(), parent);
    // The layer sets the property on its own connection and the test reads it on another. The sync
    // makes the server handle the layer's requests first; otherwise the read could overtake them.
    XSync(CX11Display::Get(), False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(m_Input, NativeUIWindowXID(parent), XInternAtom(m_Input, "_NET_WM_STATE", False), 0, 8,
                                 False, XA_ATOM, &type, &format, &count, &left, &data),
              Success);
    // The first element is read below, so there must be one. Exactly one also means that no other
    // state was set beside it.
    ASSERT_EQ(count, 1u);
    // Xlib returns items of format 32 as unsigned long, even where a long has 64 bits. Reading
    // them as 32-bit integers would be wrong there.
    EXPECT_EQ(reinterpret_cast<unsigned long*>(data)[0], XInternAtom(m_Input, "_NET_WM_STATE_ABOVE", False));
    XFree(data);

    // Bringing the child to the front moves the key state to it, and MakeWindowKey moves it back.
    // At each step just one of the two windows is key.
    ShowWindowFront(child);
    EXPECT_TRUE(IsKeyWindow(child));
    EXPECT_FALSE(IsKeyWindow(parent));
    MakeWindowKey(parent);
    EXPECT_TRUE(IsKeyWindow(parent));

    // Closing a child takes it from its parent first; a panel outlives its closing.
    objc_msgSend<void, id, long>(parent, sel_registerName("addChildWindow:ordered:"), child, 1l);
    EXPECT_EQ(GetOwningWindow(child), parent);
    CloseWindow(child);
    EXPECT_EQ(GetOwningWindow(child), nullptr);
    EXPECT_FALSE(IsWindowVisible(child));
    // The X window is gone but the panel object still answers, which is why the test has to
    // release it afterwards.
    EXPECT_EQ(NativeUIWindowXID(child), 0u);
    objc_msgSend(child, sel_registerName("release"));

    SetWindowVisible(parent, false);
    EXPECT_FALSE(IsWindowVisible(parent));
    EXPECT_FALSE(IsKeyWindow(parent)) << "an ordered-out window is not key";
    EXPECT_EQ(GetWindowScaleFactor(parent), 1.0);
    CloseWindow(parent); // released when closed
}

TEST_F(OSXGUIUtilsX11, AWindowAtScaleTwoReportsItAndTheScreenInPoints)
{
    // Set before the window is created, so that it starts at scale two, and put back to 0 at the
    // end so that the factor does not carry over into other tests of the process.
    NativeUI::NativeUISetBackingScaleOverride(2);
    id window = NativeUI::NativeUICreateWindow(NativeUI::NativeUIWindowClass(), CGRect{{0, 0}, {100, 50}}, 0);
    EXPECT_EQ(GetWindowScaleFactor(window), 2.0);
    EXPECT_EQ(GetViewScaleFactor(objc_msgSend<id>(window, NativeUI::sel_registerName("contentView"))), 2.0);
    // The server's screen stays 1280 pixels wide. At two pixels to a point that is 640 points.
    EXPECT_EQ(GetMainScreenFrame().size.width, 640);
    objc_msgSend(window, NativeUI::sel_registerName("close"));
    NativeUI::NativeUISetBackingScaleOverride(0);
}

TEST(OSXGUIUtilsWithoutDisplay, NoCursorAndNoKeyState)
{
    // Dropping the connection and clearing the variable go together: a connection left from an
    // earlier test would still answer, and with DISPLAY set a new one could be opened.
    CX11Display::Close();
    unsetenv("DISPLAY");
    GUI::EnsureActivationPolicy();
    EXPECT_EQ(GetSystemCursor(0), nullptr);
    EXPECT_FALSE(GUI::Private::IsModifierKeyDown(2));
    EXPECT_EQ(GetMainScreenFrame().size.height, 0);
}
