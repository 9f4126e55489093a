/*
 * Types into a native text field by synthetic key events and checks what reaches the text model,
 * and in the other direction that model and widget settings reach the field. The recording model
 * logs captures and writes as strings, so the order of begin, set and end can be compared as a
 * list. A test sets up the model, creates the box, focuses the field and then sends keys; creation
 * clears the log, which leaves the editing itself to be compared. Colours, font and selection are
 * read back from the native field and not just from the widget.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataModel/CCaptureText.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Tests/GUI/TextEditBoxFakes.h"
#include "GUI/CTextEditBoxBase.h"
#include "GUI/OSXGUIUtils.h"
#include "Graphics/CFont.h"
#include "Graphics/CFontDescription.h"
#include "Platform/NativeUI/NativeColor.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeTextField.h"
#include "Tests/GUI/TestViews.h"
#include "Tests/Support/CEventCounter.h"

using namespace Corvel;
using namespace NativeUI;
using GUI::Widgets::CTextEditBoxBase;

namespace {

using NativeUI::Detail::Sel;

const std::string kReturn = "\r", kTab = "\t";

class CTextEditBoxBaseTest : public ::testing::Test
{
protected:
    CTextEditBoxBaseTest()
    {
        m_Parent.SetSize(Core::C2DSize(200, 100));
        m_Parent.Create(m_Views.Make(CGRect{{0, 0}, {200, 100}}));
    }

    // Clears the log after creation, so what setting up the model and making the field recorded
    // does not count as editing.
    bool Create()
    {
        const bool created = m_Box.CreateInWidget(&m_Parent);
        m_Model.log.clear();
        return created;
    }
    id Field() { return static_cast<id>(m_Box.GetNativeObject()); }
    // Focus is gained and lost by sending the responder messages straight to the field.
    void Focus() { objc_msgSend<BOOL>(Field(), Sel("becomeFirstResponder")); }
    void Resign() { objc_msgSend<BOOL>(Field(), Sel("resignFirstResponder")); }
    // Sends one event, not a whole key press: a test that needs the release sends it separately.
    // Both character fields get the same string, as no modifier is held.
    void Key(const std::string& characters, NSEventType type = NSEventTypeKeyDown)
    {
        NativeEventRecord record;
        record.type = type;
        record.characters = characters;
        record.charactersIgnoringModifiers = characters;
        NativeUIDispatchEvent(Field(), record);
    }
    // Sends one key-down per byte, so the text must be plain ASCII: "abc" arrives as three events,
    // and an empty string sends none.
    void Type(const char* text)
    {
        for (const char* p = text; *p != '\0'; ++p)
            Key(std::string(1, *p));
    }
    std::string FieldText() { return objc_msgSend<const char*>(Field(), Sel("stringValue")); }
    Core::CColor FieldColour(const char* selector)
    {
        return GUI::Private::NSColorToRGB(objc_msgSend<id>(Field(), Sel(selector)));
    }

    Corvel::Test::CViews m_Views;
    Corvel::Test::CParentWidget m_Parent;
    Corvel::Test::CRecordingText m_Model;
    // The box is given the model's address, so the model is declared before it and outlives it.
    CTextEditBoxBase m_Box{&m_Model};
};

} // namespace

TEST_F(CTextEditBoxBaseTest, EditsWriteTheModelInsideOneCapturePerEditingSession)
{
    struct Case
    {
        const char* name;
        bool changeOnType;
        const char* typed;
        std::string leaveBy; // a key, or "" to lose the focus
        std::vector<std::string> log;
    };
    // The capture opens with the first change, not with the focus, which is why an untouched
    // session logs "end" without "begin". With change-on-type, "abc" logs a, ab and abc as it
    // grows, and leaving writes abc once more. Without it the one write comes on leaving.
    const Case cases[] = {
        {"without change-on-type three characters and Tab write once",
         false, "abc", kTab, {"begin", "set:abc", "end"}},
        {"with change-on-type every key writes and the end writes again",
         true, "abc", kReturn, {"begin", "set:a", "set:ab", "set:abc", "set:abc", "end"}},
        {"leaving untouched ends the capture without writing", true, "", "", {"end"}},
        {"Return untouched ends the capture without writing", false, "", kReturn, {"end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the model before the field is made, so a round does not go on from the "abc" of
        // the previous one.
        m_Model.SetValue("");
        m_Box.SetFlag(c.changeOnType);
        ASSERT_TRUE(Create());
        Focus();
        Type(c.typed);
        if (c.leaveBy.empty())
            Resign();
        else
            Key(c.leaveBy);
        EXPECT_EQ(m_Model.log, c.log);
        EXPECT_FALSE(m_Model.IsCaptured());
        // Gives up the focus once the log has been compared, so that the next round's focus opens
        // a new editing session.
        Resign();
    }
}

TEST_F(CTextEditBoxBaseTest, TheEndOfEditingCountsAsLosingTheFocus)
{
    ASSERT_TRUE(Create());
    Focus();
    ASSERT_TRUE(m_Box.HasFocus());
    // Connected after the focus was gained, so the one notification expected is the loss caused by
    // Return.
    Corvel::Test::CEventCounter focusChanges(m_Box.GetFocusChangedEvent());
    Type("x");
    Key(kReturn);
    EXPECT_FALSE(m_Box.HasFocus());
    EXPECT_EQ(focusChanges.Count(), 1);
}

TEST_F(CTextEditBoxBaseTest, AModelChangeWhileEditingReplacesTheFieldsText)
{
    m_Model.SetValue("Clean");
    ASSERT_TRUE(Create());
    EXPECT_EQ(FieldText(), "Clean");
    Focus();
    // Typing goes on at the end of the existing text: "Clean" becomes "Cleaner" and is not
    // replaced.
    Type("er");
    EXPECT_EQ(FieldText(), "Cleaner");
    m_Model.SetValue("Crunch");
    EXPECT_EQ(FieldText(), "Crunch");
    // A null text empties the field.
    m_Model.SetValue(nullptr);
    EXPECT_EQ(FieldText(), "");
}

TEST_F(CTextEditBoxBaseTest, AnEmptyFieldWritesANullText)
{
    m_Model.SetValue("a");
    ASSERT_TRUE(Create());
    Focus();
    // The delete character removes the single "a". As change-on-type is on by default, the write
    // follows at once, and it hands over a null text where an empty string might be expected.
    // There is no "end" because the field is still being edited.
    Key("\x7f");
    EXPECT_EQ(m_Model.log, (std::vector<std::string>{"begin", "set:<null>"}));
}

TEST_F(CTextEditBoxBaseTest, ReleasingReturnNotifiesTheReturnKeyEventOnce)
{
    ASSERT_TRUE(Create());
    Focus();
    Corvel::Test::CEventCounter returns(m_Box.GetReturnKeyEvent());
    // The press of Return already ends the editing, yet the event waits for the release. Counting
    // after both shows which of them notifies.
    Key(kReturn, NSEventTypeKeyDown);
    EXPECT_EQ(returns.Count(), 0);
    Key(kReturn, NSEventTypeKeyUp);
    EXPECT_EQ(returns.Count(), 1);
    // Keypad Enter.
    Key("\x03", NSEventTypeKeyUp);
    EXPECT_EQ(returns.Count(), 2);
    Key("a", NSEventTypeKeyUp);
    EXPECT_EQ(returns.Count(), 2);
}

TEST_F(CTextEditBoxBaseTest, SettingsMadeBeforeTheFieldExistsAreAppliedWhenItIsMade)
{
    // The defaults are read before the setters below replace them. The text takes system colour 0,
    // and both backgrounds take colour 1.
    EXPECT_EQ(m_Box.GetSize(), Core::C2DSize(75, 23));
    EXPECT_TRUE(m_Box.IsChangeOnType());
    EXPECT_EQ(m_Box.GetTextColor().GetRGB(), GUI::Private::GetSystemColor(0).GetRGB());
    EXPECT_EQ(m_Box.GetBackgroundColor().GetRGB(), GUI::Private::GetSystemColor(1).GetRGB());
    EXPECT_EQ(m_Box.GetEditBackgroundColor().GetRGB(), GUI::Private::GetSystemColor(1).GetRGB());
    m_Box.SetBordered(false);
    m_Box.SetTextColor(Core::CColor(200, 10, 20));
    m_Box.SetBackgroundColor(Core::CColor(5, 6, 7));
    m_Model.SetValue("Lead");
    ASSERT_TRUE(Create());
    EXPECT_EQ(objc_msgSend<BOOL>(Field(), Sel("isBordered")), NO);
    EXPECT_EQ(FieldColour("textColor").GetRGB(), Core::CColor(200, 10, 20).GetRGB());
    EXPECT_EQ(FieldColour("backgroundColor").GetRGB(), Core::CColor(5, 6, 7).GetRGB());
    EXPECT_EQ(objc_msgSend<BOOL>(Field(), Sel("isScrollable")), YES);
    EXPECT_EQ(FieldText(), "Lead");
    // Asks about descent and not about the exact class, so the field may be of a class derived
    // from the native text field.
    EXPECT_TRUE(class_isSubclassOf(object_getClass(Field()), NativeUITextFieldClass()));
}

TEST_F(CTextEditBoxBaseTest, TheSameColourTwiceLeavesTheFieldAlone)
{
    ASSERT_TRUE(Create());
    struct Case
    {
        const char* name;
        // A pointer to the widget's setter, paired with the native getter and setter names for the
        // same colour, lets one loop body test both properties.
        void (CTextEditBoxBase::*set)(const Core::CColor&);
        const char* getter;
        const char* setter;
    };
    const Case cases[] = {
        {"text colour", &CTextEditBoxBase::SetTextColor, "textColor", "setTextColor:"},
        {"background colour", &CTextEditBoxBase::SetBackgroundColor, "backgroundColor", "setBackgroundColor:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (m_Box.*c.set)(Core::CColor(10, 20, 30));
        EXPECT_EQ(FieldColour(c.getter).GetRGB(), Core::CColor(10, 20, 30).GetRGB());
        // Someone else colours the field; the same colour again must not undo it.
        id blue = NativeUICreateColor(0, 0, 1, 1);
        objc_msgSend<void, id>(Field(), Sel(c.setter), blue);
        // Gives back the reference received on creation; the field still has the colour, as the
        // next check reads it.
        objc_msgSend(blue, Sel("release"));
        (m_Box.*c.set)(Core::CColor(10, 20, 30));
        // Still blue, so the widget compares the new colour with the one it was last given and not
        // with the field's. A difference of one, 30 to 31, is enough to write again.
        EXPECT_EQ(FieldColour(c.getter).GetRGB(), Core::CColor(0, 0, 255).GetRGB());
        (m_Box.*c.set)(Core::CColor(10, 20, 31));
        EXPECT_EQ(FieldColour(c.getter).GetRGB(), Core::CColor(10, 20, 31).GetRGB());
    }
}

TEST_F(CTextEditBoxBaseTest, TheFieldDrawsWithTheFontGivenAndGivesItBack)
{
    EXPECT_EQ(m_Box.GetFont(), nullptr);
    Graphics::CFontDescription description;
    Graphics::CFont font(description);
    m_Box.SetFont(font);
    ASSERT_NE(m_Box.GetFont(), nullptr);
    ASSERT_TRUE(Create());
    Graphics::IFont* held = m_Box.GetFont();
    ASSERT_NE(held, nullptr);
    // Compares addresses: the field must use the very native font of the held object, not merely
    // one that looks the same.
    EXPECT_EQ(objc_msgSend<void*>(Field(), Sel("font")), held->GetNativeFont());
    EXPECT_EQ(m_Box.GetFont(), held) << "the same native font keeps the held font";
}

TEST_F(CTextEditBoxBaseTest, SelectAllSelectsTheWholeText)
{
    m_Model.SetValue("Lead");
    ASSERT_TRUE(Create());
    m_Box.SelectAll();
    // The selection runs from the anchor to the caret, here from 0 to 4, the length of "Lead".
    EXPECT_EQ(NativeUITextFieldAnchor(Field()), 0u);
    EXPECT_EQ(NativeUITextFieldCaret(Field()), 4u);
}
