/*
 * Drives a text edit box with pointer and key input sent through XTest, then checks the model's
 * call log, the field's native string, the pasteboard and the pixels drawn. The fixture opens a
 * window, makes the box in it and clears the pasteboard and the log, so a test starts from a known
 * state. Tests that type first click into the box, since keys need its focus, and then enter
 * "Lead" as the common text. Input helpers pump the layer before returning, so expectations read
 * the state after the events were handled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "DataModel/CCaptureText.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Tests/GUI/TextEditBoxFakes.h"
#include "GUI/CTextEditBoxBase.h"
#include "GUI/ICursor.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/Clipboard/Pasteboard.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeTextField.h"
#include "Platform/NativeUI/NativeWindow.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Tests/GUI/X11/CLayerWindowTest.h"
#include "X11/CLayerInputTest.h"
#include "X11/LayerLoop.h"
#include "X11/XclipClipboard.h"
#include "X11/XTestInput.h"

using namespace Corvel;
using namespace NativeUI;
using GUI::Widgets::CTextEditBoxBase;

namespace {

using NativeUI::Detail::Sel;

// The window's top-left corner on the screen, and the box's in the window.
constexpr int kBoxX = 20, kBoxY = 30;

// A box typed into through XTest in a window of the layer under the test's own Xvfb.
class CTextEditBoxBaseX11 : public Corvel::Test::CLayerWindowTest
{
protected:
    // The base SetUp can skip or fail fatally, and neither stops this function, hence the explicit
    // returns. The log is cleared last so that calls made while the box is created don't count in
    // a test.
    void SetUp() override
    {
        Corvel::Test::CLayerWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenWindow(kWindowLeft, kWindowTop, 300, 100);
        if (HasFatalFailure())
            return;
        m_Box.SetPosition(Core::C2DPoint(kBoxX, kBoxY));
        m_Box.SetSize(Core::C2DSize(150, 23));
        m_Box.SetFlag(false);
        ASSERT_TRUE(m_Box.CreateInWidget(&m_Parent));
        MakeWindowKey();
        Platform::CPasteboard::GetGeneral()->ClearContents();
        m_Model.log.clear();
    }

    // The box gives up its native object while the window that holds it still exists.
    void TearDown() override
    {
        m_Box.DestroyNativeObject();
        CloseWindow();
        Corvel::Test::CLayerWindowTest::TearDown();
    }

    // Clicks at (100, 11) inside the 150 by 23 box, then waits for focus. A failed assertion here
    // ends this helper but not the test that called it.
    void ClickIntoBox()
    {
        // Apart from an earlier click: the second press of a double click reaches nobody.
        const auto apart = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        Corvel::Test::PumpLayerUntil([&] { return std::chrono::steady_clock::now() > apart; });
        ASSERT_TRUE(Corvel::Test::MovePointer(m_Input, kWindowLeft + kBoxX + 100, kWindowTop + kBoxY + 11));
        ASSERT_TRUE(Corvel::Test::ClickButton(m_Input, 1));
        ASSERT_TRUE(Corvel::Test::PumpLayerUntil([&] { return m_Box.HasFocus(); }));
    }

    // Keys with modifiers held around them.
    void Chord(const std::vector<unsigned long>& held, unsigned long key)
    {
        // Modifiers go down in the listed order and come up in reverse, so the key is typed while
        // all of them are held.
        for (unsigned long modifier : held)
            Corvel::Test::PressKey(m_Input, modifier, true);
        Corvel::Test::TypeKey(m_Input, key);
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            Corvel::Test::PressKey(m_Input, *it, false);
        Corvel::Test::DrainLayer();
    }

    void TypeLead()
    {
        Chord({XK_Shift_L}, XK_l);
        for (unsigned long key : {XK_e, XK_a, XK_d})
            Corvel::Test::TypeKey(m_Input, key);
        Corvel::Test::DrainLayer();
    }

    // Gives "" both for missing data and for empty data; after ClearContents, "" therefore means
    // that no text was copied.
    std::string PasteboardText()
    {
        const auto data = Platform::CPasteboard::GetGeneral()->GetLocalData("public.utf8-plain-text");
        return data != nullptr ? std::string(data->begin(), data->end()) : std::string();
    }

    Corvel::Test::CRecordingText m_Model;
    CTextEditBoxBase m_Box{&m_Model};
};

} // namespace

TEST_F(CTextEditBoxBaseX11, TypedTextAndReturnWriteTheModelOnceAndControlCCopiesItForOtherPrograms)
{
    ClickIntoBox();
    TypeLead();
    // The std::string on the right makes this a comparison of contents, not of pointers.
    EXPECT_EQ(objc_msgSend<const char*>(static_cast<id>(m_Box.GetNativeObject()), Sel("stringValue")), std::string("Lead"));
    EXPECT_EQ(m_Model.log, (std::vector<std::string>{"begin"})) << "change-on-type is off";
    Corvel::Test::TypeKey(m_Input, XK_Return);
    Corvel::Test::DrainLayer();
    EXPECT_EQ(m_Model.log, (std::vector<std::string>{"begin", "set:Lead", "end"}));
    EXPECT_STREQ(m_Model.GetValue(), "Lead");

    // Control+A first selects the whole text, which is what Control+C then copies.
    ClickIntoBox();
    Chord({XK_Control_L}, XK_a);
    Chord({XK_Control_L}, XK_c);
    EXPECT_EQ(PasteboardText(), "Lead");
    // The pasteboard check above has already run when the test is skipped here.
    if (std::system("which xclip > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xclip is not installed";
    EXPECT_EQ(Corvel::Test::ReadClipboardWithXclip(), "Lead");
}

TEST_F(CTextEditBoxBaseX11, CommandCAloneCopiesOtherModifiersLeaveTheKeyToTheField)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned long> held;
        std::string copied;
    };
    const Case cases[] = {
        {"Super and C", {XK_Super_L}, "Lead"},
        {"Super, Shift and C", {XK_Super_L, XK_Shift_L}, ""},
        {"Caps Lock on, Super and C", {XK_Super_L}, ""},
    };
    ClickIntoBox();
    TypeLead();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Caps Lock case is picked out by its name, so renaming it changes what is tested.
        const bool capsLock = std::string(c.name).find("Caps") != std::string::npos;
        if (capsLock)
            Corvel::Test::TypeKey(m_Input, XK_Caps_Lock);
        // Without this, the text copied by an earlier case could still be read in a later one.
        Platform::CPasteboard::GetGeneral()->ClearContents();
        Chord({XK_Control_L}, XK_a);
        Chord(c.held, XK_c);
        EXPECT_EQ(PasteboardText(), c.copied);
        // The whole text is selected at this point, so a "c" typed into the field would have
        // replaced it.
        EXPECT_EQ(objc_msgSend<const char*>(static_cast<id>(m_Box.GetNativeObject()), Sel("stringValue")),
                  std::string("Lead"));
        // Caps Lock is a toggle: a second press turns it off again.
        if (capsLock)
            Corvel::Test::TypeKey(m_Input, XK_Caps_Lock);
    }
}

TEST_F(CTextEditBoxBaseX11, TheFieldShowsItsTextBorderAndCaretInTheWindow)
{
    ClickIntoBox();
    TypeLead();
    NativeUIDisplayWindow(m_Window, true);
    const unsigned long xid = NativeUIWindowXID(m_Window);
    Corvel::Test::SaveWindowPNG(m_Input, xid, ::testing::TempDir() + "text-edit-box.png");
    // The border of the focused field at its left edge, white inside, ink in the text.
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, xid, kBoxX, kBoxY + 11), static_cast<long>(kNativeUITextFieldFocusBorder));
    // This is x 160 of a box that spans 20 to 169, well to the right of the short text.
    EXPECT_EQ(Corvel::Test::ProbeWindowPixel(m_Input, xid, kBoxX + 140, kBoxY + 11), 0xFFFFFF);
    // Scans 37 columns by 15 rows. A caret one pixel wide could add at most 15 dark pixels, so
    // passing 20 needs more than that.
    int ink = 0;
    for (int x = kBoxX + 3; x < kBoxX + 40; ++x)
        for (int y = kBoxY + 4; y < kBoxY + 19; ++y)
            ink += Corvel::Test::ProbeWindowPixel(m_Input, xid, x, y) < 0x808080 ? 1 : 0;
    EXPECT_GT(ink, 20);
}

TEST_F(CTextEditBoxBaseX11, ABoxMadeWithADisplayShowsTheIBeamCursor)
{
    Corvel::Test::CRecordingText model;
    CTextEditBoxBase box(&model);
    ASSERT_NE(box.GetCursor(), nullptr);
    EXPECT_EQ(box.GetCursor()->GetCursorHandle(), GUI::Private::GetSystemCursor(12));
    // Shows that the handle depends on the index; otherwise the equality above would prove little.
    EXPECT_NE(GUI::Private::GetSystemCursor(12), GUI::Private::GetSystemCursor(0));
}
