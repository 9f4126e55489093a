// The keyboard of a host whose window holds an embedded window: a click leaves the host its
// keys, a text field borrows the focus while it is edited and gives it back.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTextField.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "X11/CLayerInputTest.h"
#include "X11/XTestInput.h"

using namespace NativeUI;
using Corvel::Platform::CX11Display;

namespace {

using NativeUI::Detail::Sel;

std::vector<std::string> g_FocusTestsTold;

void FocusTestsTell(id, SEL selector, id) { g_FocusTestsTold.push_back(sel_getName(selector)); }

// A view that takes the first responder and records the keys it gets.
Class FocusTestsKeyViewClass()
{
    static Class cls = [] {
        Class c = objc_allocateClassPair(NativeUIViewClass(), "FocusTestsKeyView", 0);
        for (const char* name : {"keyDown:", "keyUp:"})
            class_addMethod(c, Sel(name), reinterpret_cast<IMP>(&FocusTestsTell), "v@:@");
        class_addMethod(c, Sel("acceptsFirstResponder"), reinterpret_cast<IMP>(&Detail::AnswerYes), "c@:");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// A field that records the end of each editing session.
Class FocusTestsFieldClass()
{
    static Class cls = [] {
        Class c = objc_allocateClassPair(NativeUITextFieldClass(), "FocusTestsField", 0);
        class_addMethod(c, Sel("textDidEndEditing:"), reinterpret_cast<IMP>(&FocusTestsTell), "v@:@");
        objc_registerClassPair(c);
        return c;
    }();
    return cls;
}

// Root (0, 0) is the host window's top-left corner: the key view covers x 0..149, the
// field x 200..379 at y 20..43 (top-down).
constexpr int kFocusTestsViewX = 60, kFocusTestsViewY = 100;
constexpr int kFocusTestsFieldX = 250, kFocusTestsFieldY = 30;

class EmbeddedFocusX11 : public Corvel::Test::CLayerInputTest
{
protected:
    void SetUp() override
    {
        g_FocusTestsTold.clear();
        CLayerInputTest::SetUp();
    }
    void TearDown() override
    {
        CloseEditor();
        CLayerInputTest::TearDown();
    }

    // A host window with the keyboard focus, listening for keys, holding an embedded window
    // with the key view and the field.
    void OpenEditor()
    {
        m_Host = XCreateSimpleWindow(m_Input, DefaultRootWindow(m_Input), 0, 0, 400, 200, 0, 0, 0xFFFFFF);
        XSelectInput(m_Input, m_Host, KeyPressMask | KeyReleaseMask);
        XMapRaised(m_Input, m_Host);
        XSync(m_Input, False);
        m_Window = NativeUICreateEmbeddedWindow(m_Host);
        ASSERT_NE(m_Window, nullptr);
        id content = objc_msgSend<id>(m_Window, Sel("contentView"));
        m_View = objc_msgSend<id, CGRect>(objc_alloc(FocusTestsKeyViewClass()), Sel("initWithFrame:"),
                                          CGRect{{0, 0}, {150, 200}});
        m_Field = objc_msgSend<id, CGRect>(objc_alloc(FocusTestsFieldClass()), Sel("initWithFrame:"),
                                           CGRect{{200, 200 - 44}, {180, 24}});
        objc_msgSend<void, id>(content, Sel("addSubview:"), m_View);
        objc_msgSend<void, id>(content, Sel("addSubview:"), m_Field);
        objc_msgSend<void, id>(m_Window, Sel("orderFront:"), nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            XWindowAttributes attributes{};
            XSync(CX11Display::Get(), False);
            return XGetWindowAttributes(m_Input, NativeUIWindowXID(m_Window), &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        }));
        XSetInputFocus(m_Input, m_Host, RevertToParent, CurrentTime);
        XSync(m_Input, False);
        Drain();
        ASSERT_EQ(Focus(), m_Host);
    }

    void CloseEditor()
    {
        if (m_Window != nullptr) {
            objc_msgSend(m_Window, Sel("close"));
            m_Window = nullptr;
        }
        for (id* view : {&m_View, &m_Field})
            if (*view != nullptr) {
                objc_msgSend(*view, Sel("release"));
                *view = nullptr;
            }
        Drain();
        if (m_Host != 0)
            XDestroyWindow(m_Input, m_Host);
        m_Host = 0;
        XSync(m_Input, False);
    }

    Window Focus()
    {
        XSync(CX11Display::Get(), False);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_Input, &focus, &revert);
        return focus;
    }

    void Click(int x, int y)
    {
        ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, x, y));
        ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
        XSync(m_Input, False);
        Drain();
    }

    // The host's window gets a press of the key (with Control when asked), as it sees it
    // while the layer runs its loop.
    bool HostGetsKey(KeySym keysym, bool control = false)
    {
        XSync(m_Input, False);
        XEvent drop;
        while (XCheckWindowEvent(m_Input, m_Host, KeyPressMask | KeyReleaseMask, &drop)) {
        }
        if (control)
            Corvel::Test::PressKey(m_Input, XK_Control_L, true);
        Corvel::Test::TypeKey(m_Input, keysym);
        if (control)
            Corvel::Test::PressKey(m_Input, XK_Control_L, false);
        XSync(m_Input, False);
        const KeyCode code = XKeysymToKeycode(m_Input, keysym);
        return PumpUntil([&] {
            XEvent event;
            while (XCheckWindowEvent(m_Input, m_Host, KeyPressMask, &event))
                if (event.xkey.keycode == code && ((event.xkey.state & ControlMask) != 0) == control)
                    return true;
            return false;
        });
    }

    std::size_t Told(const char* selector)
    {
        std::size_t count = 0;
        for (const std::string& told : g_FocusTestsTold)
            count += told == selector ? 1 : 0;
        return count;
    }

    Window m_Host = 0;
    id m_Window = nullptr;
    id m_View = nullptr;
    id m_Field = nullptr;
};

TEST_F(EmbeddedFocusX11, AClickMakesTheEmbeddedWindowKeyForItsViewsAndTheHostKeepsItsKeys)
{
    OpenEditor();
    Click(kFocusTestsViewX, kFocusTestsViewY);
    ASSERT_TRUE(PumpUntil([&] { return objc_msgSend<BOOL>(m_Window, Sel("isKeyWindow")) == YES; }));
    const BOOL taken = objc_msgSend<BOOL, id>(m_Window, Sel("makeFirstResponder:"), m_View);
    ASSERT_EQ(taken, YES);
    EXPECT_EQ(Focus(), m_Host);
    EXPECT_FALSE(NativeUIWindowHasBorrowedFocus(m_Window));
    // The pointer stays over the editor, whose window would get the keys if it asked X for them.
    const struct
    {
        KeySym key;
        bool control;
    } cases[] = {{XK_space, false}, {XK_s, true}, {XK_Up, false}, {XK_d, false}};
    for (const auto& c : cases)
        EXPECT_TRUE(HostGetsKey(c.key, c.control)) << XKeysymToString(c.key) << (c.control ? " with Control" : "");
    EXPECT_EQ(Told("keyDown:"), 0u);
    EXPECT_EQ(Focus(), m_Host);
}

TEST_F(EmbeddedFocusX11, ATextFieldTakesTheFocusWhileEditedAndGivesItBackHoweverTheEditingEnds)
{
    enum class End { Return, Escape, Tab, ClickBeside, HostTakesIt, FieldLeaves, WindowCloses };
    const struct
    {
        End end;
        const char* name;
    } cases[] = {{End::Return, "Return"},
                 {End::Escape, "Escape"},
                 {End::Tab, "Tab"},
                 {End::ClickBeside, "a click beside the field"},
                 {End::HostTakesIt, "the host taking the focus"},
                 {End::FieldLeaves, "the field leaving the window"},
                 {End::WindowCloses, "the window closing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_FocusTestsTold.clear();
        OpenEditor();
        if (HasFatalFailure())
            return;
        Click(kFocusTestsFieldX, kFocusTestsFieldY);
        const Window own = NativeUIWindowXID(m_Window);
        ASSERT_TRUE(PumpUntil([&] { return Focus() == own; }));
        EXPECT_TRUE(NativeUIWindowHasBorrowedFocus(m_Window));
        ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_a));
        ASSERT_TRUE(PumpUntil([&] { return std::string(objc_msgSend<const char*>(m_Field, Sel("stringValue"))) == "a"; }));

        switch (c.end) {
        case End::Return: ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return)); break;
        case End::Escape: ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Escape)); break;
        case End::Tab: ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Tab)); break;
        case End::ClickBeside: Click(kFocusTestsViewX, kFocusTestsViewY); break;
        case End::HostTakesIt:
            XSetInputFocus(m_Input, m_Host, RevertToParent, CurrentTime);
            XSync(m_Input, False);
            break;
        case End::FieldLeaves: objc_msgSend(m_Field, Sel("removeFromSuperview")); break;
        case End::WindowCloses:
            objc_msgSend(m_Window, Sel("close"));
            m_Window = nullptr;
            break;
        }
        EXPECT_TRUE(PumpUntil([&] { return Focus() == m_Host; })) << "the focus is with " << Focus();
        EXPECT_TRUE(PumpUntil([&] { return Told("textDidEndEditing:") == 1; }));
        if (m_Window != nullptr)
            EXPECT_FALSE(NativeUIWindowHasBorrowedFocus(m_Window));
        // The next key is the host's, and the field keeps what was typed.
        EXPECT_TRUE(HostGetsKey(XK_space));
        EXPECT_STREQ(objc_msgSend<const char*>(m_Field, Sel("stringValue")), "a");
        CloseEditor();
    }
}

// A field edited again after Return borrows the focus again.
TEST_F(EmbeddedFocusX11, AClickIntoTheFieldAfterReturnEditsAgainWithTheFocus)
{
    OpenEditor();
    Click(kFocusTestsFieldX, kFocusTestsFieldY);
    const Window own = NativeUIWindowXID(m_Window);
    ASSERT_TRUE(PumpUntil([&] { return Focus() == own; }));
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Focus() == m_Host; }));
    Click(kFocusTestsFieldX, kFocusTestsFieldY);
    ASSERT_TRUE(PumpUntil([&] { return Focus() == own; }));
    ASSERT_TRUE(Corvel::Test::TypeKey(m_Input, XK_b));
    EXPECT_TRUE(PumpUntil([&] { return std::string(objc_msgSend<const char*>(m_Field, Sel("stringValue"))) == "b"; }));
}

// Borrowing is for windows inside a host: a top-level window has the focus as its key state says.
TEST_F(EmbeddedFocusX11, OnlyAShownEmbeddedWindowBorrowsTheFocus)
{
    id window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 300}, {200, 100}}, NSWindowStyleMaskTitled);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(NativeUIWindowBorrowFocus(window));
    EXPECT_FALSE(NativeUIWindowBorrowFocus(nullptr));
    NativeUIWindowReturnFocus(window);
    objc_msgSend(window, Sel("close"));

    const Window host = XCreateSimpleWindow(m_Input, DefaultRootWindow(m_Input), 0, 0, 100, 100, 0, 0, 0);
    XSync(m_Input, False);
    id unmapped = NativeUICreateEmbeddedWindow(host);
    ASSERT_NE(unmapped, nullptr);
    EXPECT_FALSE(NativeUIWindowBorrowFocus(unmapped)) << "not shown";
    objc_msgSend(unmapped, Sel("close"));
    Drain();
    XDestroyWindow(m_Input, host);
}

// The window forgets a first responder that leaves its tree before the view can go: a key
// after that reaches no view that is gone.
TEST_F(EmbeddedFocusX11, AFirstResponderLeavingTheWindowResignsAndGetsNoMoreKeys)
{
    id window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 300}, {200, 100}}, NSWindowStyleMaskTitled);
    ASSERT_NE(window, nullptr);
    id view = objc_msgSend<id, CGRect>(objc_alloc(FocusTestsKeyViewClass()), Sel("initWithFrame:"),
                                       CGRect{{0, 0}, {200, 100}});
    objc_msgSend<void, id>(objc_msgSend<id>(window, Sel("contentView")), Sel("addSubview:"), view);
    objc_msgSend(view, Sel("release")); // the superview holds it
    const BOOL taken = objc_msgSend<BOOL, id>(window, Sel("makeFirstResponder:"), view);
    ASSERT_EQ(taken, YES);
    objc_msgSend(view, Sel("removeFromSuperview")); // and lets it go
    EXPECT_EQ(objc_msgSend<id>(window, Sel("firstResponder")), nullptr);
    NativeEventRecord record;
    record.type = NSEventTypeKeyDown;
    record.characters = record.charactersIgnoringModifiers = "x";
    record.window = window;
    id key = NativeUICreateEvent(record);
    objc_msgSend<void, id>(window, Sel("sendEvent:"), key);
    objc_msgSend(key, Sel("release"));
    EXPECT_EQ(Told("keyDown:"), 0u);
    objc_msgSend(window, Sel("close"));
    Drain();
}

} // namespace
