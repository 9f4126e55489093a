#include <gtest/gtest.h>

#include <string>

#include "Platform/NativeUI/NativeButton.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeMenu.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTextField.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"

using namespace NativeUI;
using Corvel::Platform::CX11Display;
using Corvel::Test::CXvfbServer;

namespace {

using NativeUI::Detail::Sel;

// Which button's action ran, by title.
std::string g_Pressed;

void RecordPress(id, SEL, id sender) { g_Pressed += objc_msgSend<const char*>(sender, Sel("title")); }

id MakeTarget()
{
    static const Class cls = [] {
        Class made = objc_allocateClassPair(NativeUIRootClass(), "TestButtonTarget", 0);
        class_addMethod(made, Sel("pressed:"), reinterpret_cast<IMP>(&RecordPress), "v@:@");
        objc_registerClassPair(made);
        return made;
    }();
    return class_createInstance(cls, 0);
}

// A window of the test's Xvfb with an OK and a Cancel button and a text field.
class CNativeButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CORVEL_START_XVFB(m_Server);
        m_Server.Export();
        ASSERT_TRUE(CX11Display::Open());
        g_Pressed.clear();
        m_Window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{100, 100}, {300, 100}},
                                        NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
        ASSERT_NE(m_Window, nullptr);
        objc_msgSend<void, BOOL>(m_Window, Sel("setReleasedWhenClosed:"), NO);
        m_Target = MakeTarget();
        m_Ok = AddButton("OK", 10);
        m_Cancel = AddButton("Cancel", 100);
        m_Field = NativeUICreateTextField(CGRect{{190, 10}, {100, 22}});
        objc_msgSend<void, id>(Content(), Sel("addSubview:"), m_Field);
        objc_msgSend(m_Field, Sel("release"));
    }
    void TearDown() override
    {
        if (m_Window != nullptr) {
            objc_msgSend(m_Window, Sel("close"));
            objc_msgSend(m_Window, Sel("release"));
        }
        objc_msgSend(m_Target, Sel("release"));
        Corvel::Test::RunQueuedRequests();
        CX11Display::Close();
    }

    id Content() { return objc_msgSend<id>(m_Window, Sel("contentView")); }
    id AddButton(const char* title, double x)
    {
        id button = objc_msgSend<id, CGRect>(objc_alloc(NativeUIButtonClass()), Sel("initWithFrame:"),
                                             CGRect{{x, 10}, {80, 25}});
        objc_msgSend<void, const char*>(button, Sel("setTitle:"), title);
        objc_msgSend<void, id>(button, Sel("setTarget:"), m_Target);
        objc_msgSend<void, SEL>(button, Sel("setAction:"), Sel("pressed:"));
        objc_msgSend<void, id>(Content(), Sel("addSubview:"), button);
        objc_msgSend(button, Sel("release"));
        return button;
    }
    void Key(const char* characters, unsigned long flags = 0)
    {
        NativeEventRecord record;
        record.type = NSEventTypeKeyDown;
        record.characters = characters;
        record.charactersIgnoringModifiers = characters;
        record.modifierFlags = flags;
        id event = NativeUICreateEvent(record);
        objc_msgSend<void, id>(m_Window, Sel("sendEvent:"), event);
        objc_msgSend(event, Sel("release"));
    }

public:
    CXvfbServer m_Server;
    id m_Window = nullptr;
    id m_Target = nullptr;
    id m_Ok = nullptr;
    id m_Cancel = nullptr;
    id m_Field = nullptr;
};

} // namespace

TEST_F(CNativeButtonTest, ReturnAndEnterPressTheDefaultButtonUnlessATextFieldHasTheKeys)
{
    struct Case
    {
        const char* what;
        const char* key;
        unsigned long flags;
        id CNativeButtonTest::*responder;
        bool okHidden;
        bool okDefault;
        const char* pressed;
    } cases[] = {
        {"Return", "\r", 0, nullptr, false, true, "OK"},
        {"Enter", "\x03", 0, nullptr, false, true, "OK"},
        {"Return while another button has the keys", "\r", 0, &CNativeButtonTest::m_Cancel, false, true, "OK"},
        {"Space goes to the focused button", " ", 0, &CNativeButtonTest::m_Cancel, false, true, "Cancel"},
        {"Return while the field edits", "\r", 0, &CNativeButtonTest::m_Field, false, true, ""},
        {"Command-Return", "\r", NSEventModifierFlagCommand, nullptr, false, true, ""},
        {"a hidden default button", "\r", 0, nullptr, true, true, ""},
        {"no default button", "\r", 0, nullptr, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Pressed.clear();
        objc_msgSend<void, id>(m_Window, Sel("setDefaultButtonCell:"), c.okDefault ? m_Ok : nullptr);
        objc_msgSend<void, BOOL>(m_Ok, Sel("setHidden:"), c.okHidden ? YES : NO);
        objc_msgSend<BOOL, id>(m_Window, Sel("makeFirstResponder:"), c.responder != nullptr ? this->*c.responder : nullptr);
        Key(c.key, c.flags);
        EXPECT_EQ(g_Pressed, c.pressed);
    }
}

TEST_F(CNativeButtonTest, ADefaultButtonThatLeavesTheWindowIsForgottenAndReturnReachesNothing)
{
    objc_msgSend<void, id>(m_Window, Sel("setDefaultButtonCell:"), m_Ok);
    EXPECT_EQ(objc_msgSend<id>(m_Window, Sel("defaultButtonCell")), m_Ok);
    // The superview held the only reference: the button is gone after this.
    objc_msgSend(m_Ok, Sel("removeFromSuperview"));
    m_Ok = nullptr;
    Key("\r");
    EXPECT_EQ(g_Pressed, "");
    EXPECT_EQ(objc_msgSend<id>(m_Window, Sel("defaultButtonCell")), nullptr);
    objc_msgSend<void, id>(m_Window, Sel("setDefaultButtonCell:"), m_Field);
    EXPECT_EQ(objc_msgSend<id>(m_Window, Sel("defaultButtonCell")), m_Field);
    id stray = objc_msgSend<id, CGRect>(objc_alloc(NativeUIButtonClass()), Sel("initWithFrame:"), CGRect{});
    objc_msgSend<void, id>(m_Window, Sel("setDefaultButtonCell:"), stray);
    EXPECT_EQ(objc_msgSend<id>(m_Window, Sel("defaultButtonCell")), nullptr) << "a button of no window is refused";
    objc_msgSend(stray, Sel("release"));
}

TEST_F(CNativeButtonTest, AClickTogglesTheStateOfTheKindsThatKeepOneAndADisabledButtonSendsNothing)
{
    struct Case
    {
        unsigned long type;
        bool enabled;
        long state;
        const char* pressed;
    } cases[] = {
        {NSButtonTypeMomentaryLight, true, NSControlStateValueOff, "OK"},
        {NSButtonTypePushOnPushOff, true, NSControlStateValueOn, "OK"},
        {NSButtonTypeSwitch, true, NSControlStateValueOn, "OK"},
        {NSButtonTypeSwitch, false, NSControlStateValueOff, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_Pressed.clear();
        objc_msgSend<void, long>(m_Ok, Sel("setState:"), NSControlStateValueOff);
        objc_msgSend<void, unsigned long>(m_Ok, Sel("setButtonType:"), c.type);
        objc_msgSend<void, BOOL>(m_Ok, Sel("setEnabled:"), c.enabled ? YES : NO);
        objc_msgSend<void, id>(m_Ok, Sel("performClick:"), nullptr);
        EXPECT_EQ(objc_msgSend<long>(m_Ok, Sel("state")), c.state);
        EXPECT_EQ(g_Pressed, c.pressed);
    }
}
