#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "GUI/COSXKeyEvent.h"
#include "GUI/COSXMouseWheelEvent.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/EKeyCode.h"
#include "GUI/OSXRuntimeBridge.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "X11/CXvfbServer.h"
#include "X11/LayerLoop.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace Corvel::GUI;
using namespace Corvel::GUI::Private;
using namespace NativeUI;
using Platform::CX11Display;
using Platform::CX11MainLoop;

namespace {

// One key or wheel event as the widget layer reads it.
struct Seen
{
    int keyCode;
    int character;
    std::string text;
    bool madeCharacter;
    int madeChar;
    int wheel;
};
std::vector<Seen> g_Seen;

void OnKey(id self, SEL selector, id event)
{
    COSXNativeNSEvent native(self, selector, event);
    COSXKeyEvent key(native);
    COSXDummyCharKeyEvent character(native);
    const bool made = std::string(sel_getName(selector)) == "keyDown:" && MakeCharacterEvent(key, character);
    const char* text = key.GetText();
    g_Seen.push_back({key.GetKeyCode(), key.GetChar(), text != nullptr ? text : "", made,
                      made ? character.GetChar() : 0, 0});
}

void OnWheel(id self, SEL selector, id event)
{
    COSXNativeNSEvent native(self, selector, event);
    g_Seen.push_back({-1, 0, "", false, 0, COSXMouseWheelEvent(native).GetDelta()});
}

Class InputViewClass()
{
    static Class cls = [] {
        Class view = OSXAllocateClass("EventX11TestsInputView", "NSView");
        for (const char* name : {"keyDown:", "flagsChanged:"})
            OSXAddObjectArgMethod(view, sel_registerName(name), &OnKey);
        OSXAddObjectArgMethod(view, sel_registerName("scrollWheel:"), &OnWheel);
        OSXRegisterClass(view);
        return view;
    }();
    return cls;
}

bool PumpUntil(const std::function<bool()>& done) { return Corvel::Test::PumpLayerUntil(done); }

} // namespace

// Real keys through the server, the window and the view's methods to the widget layer's
// key and wheel events.
TEST(COSXNativeEventX11, XTestKeysAndWheelReachAViewAsThePlatformsKeyCodesAndCharacters)
{
    Corvel::Test::CXvfbServer server;
    CORVEL_START_XVFB(server);
    server.Export();
    EnsureActivationPolicy();
    Display* input = XOpenDisplay(server.GetDisplayName().c_str());
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(Corvel::Test::HasXTest(input));
    {
        id window = NativeUICreateWindow(NativeUIWindowClass(), CGRect{{0, 500}, {200, 100}}, NSWindowStyleMaskTitled);
        ASSERT_NE(window, nullptr);
        id view = objc_msgSend<id, CGRect>(objc_alloc(InputViewClass()), sel_registerName("initWithFrame:"),
                                           CGRect{{0, 0}, {200, 100}});
        objc_msgSend<void, id>(objc_msgSend<id>(window, sel_registerName("contentView")), sel_registerName("addSubview:"),
                               view);
        objc_msgSend<BOOL, id>(window, sel_registerName("makeFirstResponder:"), view);
        objc_msgSend<void, id>(window, sel_registerName("makeKeyAndOrderFront:"), nullptr);
        ASSERT_TRUE(PumpUntil([&] {
            XSync(CX11Display::Get(), False);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(input, &focus, &revert);
            return focus == NativeUIWindowXID(window);
        }));

        struct Case
        {
            unsigned long keysym;
            int keyCode;
            int character;
            const char* text;
            bool madeCharacter;
            int madeChar;
        } cases[] = {
            {XK_Delete, kKeyDelete, -1, "\xEF\x9C\xA8", false, 0},
            {XK_BackSpace, kKeyBackspace, -1, "\x7F", false, 0},
            {XK_Home, kKeyCharacter, -1, "\xEF\x9C\xA9", false, 0},
            {XK_End, kKeyCharacter, -1, "\xEF\x9C\xAB", false, 0},
            {XK_eacute, kKeyCharacter, -1, "\xC3\xA9", false, 0},
            {XK_Return, kKeyReturn, 13, "\r", true, 10},
        };
        for (const Case& c : cases) {
            g_Seen.clear();
            ASSERT_TRUE(Corvel::Test::TypeKey(input, c.keysym)) << std::hex << c.keysym;
            ASSERT_TRUE(PumpUntil([] { return !g_Seen.empty(); })) << std::hex << c.keysym;
            EXPECT_EQ(g_Seen[0].keyCode, c.keyCode) << std::hex << c.keysym;
            EXPECT_EQ(g_Seen[0].character, c.character) << std::hex << c.keysym;
            EXPECT_EQ(g_Seen[0].text, c.text) << std::hex << c.keysym;
            EXPECT_EQ(g_Seen[0].madeCharacter, c.madeCharacter) << std::hex << c.keysym;
            EXPECT_EQ(g_Seen[0].madeChar, c.madeChar) << std::hex << c.keysym;
        }

        // Shift down names Shift; releasing the last modifier gives the unknown key.
        g_Seen.clear();
        ASSERT_TRUE(Corvel::Test::PressKey(input, XK_Shift_L, true));
        ASSERT_TRUE(PumpUntil([] { return g_Seen.size() == 1; }));
        EXPECT_EQ(g_Seen[0].keyCode, kKeyShift);
        // Shift with wheel button 4 is one step sideways, to the view under the pointer.
        ASSERT_TRUE(Corvel::Test::MovePointer(input, 50, 250));
        ASSERT_TRUE(Corvel::Test::ClickButton(input, 4));
        ASSERT_TRUE(PumpUntil([] { return g_Seen.size() == 2; }));
        EXPECT_EQ(g_Seen[1].wheel, 1);
        ASSERT_TRUE(Corvel::Test::PressKey(input, XK_Shift_L, false));
        ASSERT_TRUE(PumpUntil([] { return g_Seen.size() == 3; }));
        EXPECT_EQ(g_Seen[2].keyCode, kKeyUnknown);

        objc_msgSend(view, sel_registerName("release"));
        objc_msgSend(window, sel_registerName("close"));
    }
    XCloseDisplay(input);
    CX11Display::Close();
}
