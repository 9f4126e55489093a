/*
 * Feeds key, mouse and pasteboard input to a text field and checks its text, caret, selection,
 * notifications and drawing. The field is an instance of a subclass made at run time that writes
 * the notifications it sends itself into g_Notifications. Most tests set the text, which leaves
 * the caret at its end, then call Focus and send events straight to the field without a window.
 * g_Notifications and the general pasteboard outlive a test, so SetUp empties both. Table-driven
 * tests reuse one field for all their cases and give up the focus between cases where a new
 * editing session is needed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glib.h>

#include "Platform/Clipboard/Pasteboard.h"
#include "Platform/CoreGraphics/CoreGraphics.h"
#include "Platform/NativeUI/NativeColor.h"
#include "Platform/NativeUI/NativeDisplay.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTextField.h"
#include "Platform/NativeUI/NativeView.h"

using namespace NativeUI;
using Corvel::Platform::CPasteboard;

namespace {

using NativeUI::Detail::Sel;

std::string Utf8(std::uint32_t code)
{
    // g_unichar_to_utf8 writes no terminator; the zeroed buffer supplies it. 0xF702, for example,
    // becomes the three bytes EF 9C 82.
    char buffer[8] = {};
    g_unichar_to_utf8(static_cast<gunichar>(code), buffer);
    return buffer;
}

// Arrow and editing keys arrive as characters too, each a single code point, so a test can mix
// them with typed text in one list.
const std::string kLeft = Utf8(0xF702), kRight = Utf8(0xF703), kHome = Utf8(0xF729), kEnd = Utf8(0xF72B),
                  kDelete = Utf8(0xF728), kBackspace = "\x7f", kReturn = "\r", kTab = "\t";
constexpr unsigned long kShift = NSEventModifierFlagShift, kControl = NSEventModifierFlagControl;

struct CKey
{
    std::string characters;
    unsigned long flags = 0;
};

// The notifications a field sent itself, in order.
std::vector<std::string> g_Notifications;

// One function serves the three selectors; the selector it is called with tells which notification
// it was.
void RecordNotification(id, SEL selector, id) { g_Notifications.emplace_back(sel_getName(selector)); }

// A field class that records its notifications, as the toolkit's subclass handles them.
Class RecordingFieldClass()
{
    // Built once, as a class name can be registered a single time.
    static const Class cls = [] {
        Class made = objc_allocateClassPair(NativeUITextFieldClass(), "TestRecordingTextField", 0);
        for (const char* name : {"textDidBeginEditing:", "textDidChange:", "textDidEndEditing:"})
            class_addMethod(made, Sel(name), reinterpret_cast<IMP>(&RecordNotification), "v@:@");
        objc_registerClassPair(made);
        return made;
    }();
    return cls;
}

class CTextFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Notifications.clear();
        m_Field = objc_msgSend<id, CGRect>(objc_alloc(RecordingFieldClass()), Sel("initWithFrame:"),
                                           CGRect{{0, 0}, {120, 22}});
        CPasteboard::GetGeneral()->ClearContents();
    }
    void TearDown() override { objc_msgSend(m_Field, Sel("release")); }

    // Called directly, as the field has no window to hand it the focus.
    void Focus() { objc_msgSend<BOOL>(m_Field, Sel("becomeFirstResponder")); }
    void Press(const CKey& key)
    {
        NativeEventRecord record;
        record.type = NSEventTypeKeyDown;
        // Both strings get the same text, so a Control combination carries its plain letter, such
        // as "c", and the flag alone marks it as a command.
        record.characters = key.characters;
        record.charactersIgnoringModifiers = key.characters;
        record.modifierFlags = key.flags;
        NativeUIDispatchEvent(m_Field, record);
    }
    void Type(const std::string& text)
    {
        for (gchar* p = const_cast<gchar*>(text.c_str()); *p != '\0'; p = g_utf8_next_char(p))
            Press(CKey{std::string(p, g_utf8_next_char(p))});
    }
    // Copied into a std::string, so the result stays as it was when later keys edit the field. As
    // a C string it ends at the first NUL.
    std::string Text() const { return objc_msgSend<const char*>(m_Field, Sel("stringValue")); }
    void SetText(const char* text) { objc_msgSend<void, const char*>(m_Field, Sel("setStringValue:"), text); }
    void PutOnPasteboard(const std::string& bytes)
    {
        const auto& pasteboard = CPasteboard::GetGeneral();
        pasteboard->ClearContents();
        pasteboard->AddType("public.utf8-plain-text");
        // The size is passed along, so bytes after a NUL reach the pasteboard as well.
        pasteboard->SetData("public.utf8-plain-text", bytes.data(), bytes.size());
    }
    std::string Pasteboard() const
    {
        const auto data = CPasteboard::GetGeneral()->GetData("public.utf8-plain-text");
        return data != nullptr ? std::string(data->begin(), data->end()) : std::string("<none>");
    }

    id m_Field = nullptr;
};

} // namespace

TEST_F(CTextFieldTest, KeysMoveTheCaretExtendTheSelectionAndEditTheText)
{
    struct Case
    {
        const char* name;
        const char* start; // the caret at its end
        std::vector<CKey> keys;
        const char* text;
        // Caret and anchor are byte offsets into the UTF-8 text. The caret is the end that moves,
        // the anchor the end that stays; equal values mean that nothing is selected.
        std::size_t caret;
        std::size_t anchor;
    };
    // Two shifted lefts in "abc" take the caret from 3 to 1 and leave the anchor at 3; typing "z"
    // then replaces bytes 1 to 3, giving "az" with both at 2. After a plain left, shift Home and
    // shift End swing the caret from 0 to 3 around the anchor at 2. In "a\xC3\xA9" one left goes
    // from 3 to 1, over both bytes of the last character.
    const Case cases[] = {
        {"typing appends", "ab", {{"c"}}, "abc", 3, 3},
        {"left then typing inserts", "ab", {{kLeft}, {"x"}}, "axb", 2, 2},
        {"home then typing prepends", "ab", {{kHome}, {"x"}}, "xab", 1, 1},
        {"shift left selects backwards", "abc", {{kLeft, kShift}, {kLeft, kShift}}, "abc", 1, 3},
        {"typing replaces the selection", "abc", {{kLeft, kShift}, {kLeft, kShift}, {"z"}}, "az", 2, 2},
        {"left collapses a selection to its start", "abc", {{kHome, kShift}, {kLeft}}, "abc", 0, 0},
        {"right collapses a selection to its end", "abc", {{kHome}, {kEnd, kShift}, {kRight}}, "abc", 3, 3},
        {"shift home then shift end", "abc", {{kLeft}, {kHome, kShift}, {kEnd, kShift}}, "abc", 3, 2},
        {"backspace removes the character before", "abc", {{kLeft}, {kBackspace}}, "ac", 1, 1},
        {"backspace at the start does nothing", "abc", {{kHome}, {kBackspace}}, "abc", 0, 0},
        {"delete removes the character after", "abc", {{kHome}, {kDelete}}, "bc", 0, 0},
        {"delete at the end does nothing", "abc", {{kDelete}}, "abc", 3, 3},
        {"backspace removes the selection", "abcd", {{kLeft, kShift}, {kLeft, kShift}, {kBackspace}}, "ab", 2, 2},
        {"left steps over a whole character", "a\xC3\xA9", {{kLeft}, {"x"}}, "ax\xC3\xA9", 2, 2},
        {"backspace removes a whole character", "a\xE2\x82\xAC", {{kBackspace}}, "a", 1, 1},
        {"control a selects everything", "abc", {{"a", kControl}}, "abc", 3, 0},
        {"control keys type nothing", "abc", {{"q", kControl}}, "abc", 3, 3},
        {"command keys type nothing", "abc", {{"c", NSEventModifierFlagCommand}}, "abc", 3, 3},
        {"escape types nothing", "abc", {{"\x1b"}}, "abc", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.start);
        Focus();
        for (const CKey& key : c.keys)
            Press(key);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(NativeUITextFieldCaret(m_Field), c.caret);
        EXPECT_EQ(NativeUITextFieldAnchor(m_Field), c.anchor);
        // Ends the session, so the next case begins with a fresh one.
        objc_msgSend<BOOL>(m_Field, Sel("resignFirstResponder"));
    }
}

TEST_F(CTextFieldTest, EditingSessionsAnnounceTheirFirstChangeEachChangeAndTheirEndOnce)
{
    struct Case
    {
        const char* name;
        std::vector<CKey> keys;
        // Whether the case gives up the focus before the comparison.
        bool resign;
        std::vector<std::string> told;
    };
    const std::string begin = "textDidBeginEditing:", change = "textDidChange:", end = "textDidEndEditing:";
    // A session begins with the first change and not with the focus, so caret moves and a
    // backspace without effect bring no begin. Return ends it, a second Return finds nothing to
    // end, and the next typed character begins another. Losing the focus untouched still sends the
    // end.
    const Case cases[] = {
        {"two characters and Return", {{"a"}, {"b"}, {kReturn}}, false, {begin, change, change, end}},
        {"Return twice ends once", {{"a"}, {kReturn}, {kReturn}}, false, {begin, change, end}},
        {"typing after Return begins again", {{"a"}, {kReturn}, {"b"}}, false, {begin, change, end, begin, change}},
        {"Tab leaves the field", {{"a"}, {kTab}}, false, {begin, change, end}},
        {"losing the focus untouched ends", {}, true, {end}},
        {"caret moves change nothing", {{kLeft}, {kHome}}, true, {end}},
        {"a backspace at the start changes nothing", {{kHome}, {kBackspace}}, true, {end}},
        {"setting the text changes nothing", {}, true, {end}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("x");
        // Cleared after SetText, which also drops what the previous case's closing resign sent.
        g_Notifications.clear();
        Focus();
        for (const CKey& key : c.keys)
            Press(key);
        if (c.resign)
            objc_msgSend<BOOL>(m_Field, Sel("resignFirstResponder"));
        EXPECT_EQ(g_Notifications, c.told);
        // Comes after the comparison, so cases that keep the focus do not have to list this end.
        objc_msgSend<BOOL>(m_Field, Sel("resignFirstResponder"));
    }
}

TEST_F(CTextFieldTest, ControlCAndControlXPutTheSelectionOnTheGeneralPasteboard)
{
    SetText("Lead guitar");
    Focus();
    // From the end at 11 six steps bring the caret to 5, which selects "guitar".
    for (int i = 0; i < 6; ++i)
        Press(CKey{kLeft, kShift});
    Press(CKey{"c", kControl});
    EXPECT_EQ(Pasteboard(), "guitar");
    EXPECT_EQ(Text(), "Lead guitar");
    // Home without Shift drops the selection; one shifted right then selects the "L".
    Press(CKey{kHome});
    Press(CKey{kRight, kShift});
    Press(CKey{"x", kControl});
    EXPECT_EQ(Pasteboard(), "L");
    EXPECT_EQ(Text(), "ead guitar");
    // Nothing selected: the pasteboard keeps what it has.
    Press(CKey{"c", kControl});
    EXPECT_EQ(Pasteboard(), "L");
}

TEST_F(CTextFieldTest, ControlVInsertsThePasteboardTextAtTheCaret)
{
    SetText("Ld");
    Focus();
    Press(CKey{kLeft});
    PutOnPasteboard("ea");
    Press(CKey{"v", kControl});
    EXPECT_EQ(Text(), "Lead");
    // The caret was at 1 and moves behind the two pasted bytes.
    EXPECT_EQ(NativeUITextFieldCaret(m_Field), 3u);
    // A paste counts as one change, however many characters it brings. Nothing was cleared after
    // SetText, so the list also shows that setting the text sent no notification.
    EXPECT_EQ(g_Notifications, (std::vector<std::string>{"textDidBeginEditing:", "textDidChange:"}));
}

// Text from other programs is outside input: the field keeps valid UTF-8 only, and never
// more than its bound, however much arrives.
TEST_F(CTextFieldTest, PastedTextIsMadeValidAndBoundedBeforeTheFieldKeepsIt)
{
    struct Case
    {
        const char* name;
        std::string before;
        std::string pasted;
        // In bytes. The replacement character takes three, so "a", one bad byte and "b" give 1 + 3
        // + 1 = 5, and "a" with two bad bytes gives 1 + 2 * 3 = 7.
        std::size_t expectedSize;
        std::string expectedStart;
    };
    const std::string big(100000, 'x');
    // Leaves room for two bytes: of "zzzz" two go in, while the three-byte character has to stay
    // out whole, since a part of it would be invalid UTF-8.
    const std::string nearlyFull(kNativeUITextFieldMaxBytes - 2, 'y');
    // The literal is split after \xFF because a hex escape would take the following "b" as another
    // digit. The string with the NUL needs its length given, or it would end at the "a".
    const Case cases[] = {
        {"an invalid byte becomes the replacement character", "", std::string("a\xFF" "b"), 5, "a\xEF\xBF\xBD" "b"},
        {"each byte of a truncated sequence becomes the replacement character", "", std::string("a\xE2\x82"), 7,
         "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a NUL becomes the replacement character", "", std::string("a\0b", 3), 5, "a\xEF\xBF\xBD" "b"},
        {"an overlong slash is refused", "", std::string("\xC0\xAF"), 6, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a large paste keeps the bound", "", big, kNativeUITextFieldMaxBytes, "xxx"},
        {"a paste into a nearly full field fills it", nearlyFull, "zzzz", kNativeUITextFieldMaxBytes, "yyy"},
        {"a character that does not fit is left out", nearlyFull, "\xE2\x82\xAC", kNativeUITextFieldMaxBytes - 2, "yyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.before.c_str());
        Focus();
        PutOnPasteboard(c.pasted);
        Press(CKey{"v", kControl});
        const std::string text = Text();
        // A NUL kept in the field would show here as well, because Text() would stop at it and
        // return one byte.
        EXPECT_EQ(text.size(), c.expectedSize);
        EXPECT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr));
        EXPECT_EQ(text.substr(0, c.expectedStart.size()), c.expectedStart);
        objc_msgSend<BOOL>(m_Field, Sel("resignFirstResponder"));
    }
}

TEST_F(CTextFieldTest, TypingStopsAtTheBound)
{
    const std::string full(kNativeUITextFieldMaxBytes, 'y');
    SetText(full.c_str());
    Focus();
    // Leaves the list empty before the key, so the check below covers the begin notification too:
    // a refused character does not start a session.
    g_Notifications.clear();
    Press(CKey{"z"});
    EXPECT_EQ(Text().size(), kNativeUITextFieldMaxBytes);
    EXPECT_TRUE(g_Notifications.empty());
    // Room made by a selection is room again.
    Press(CKey{kLeft, kShift});
    Press(CKey{"z"});
    EXPECT_EQ(Text().back(), 'z');
}

TEST_F(CTextFieldTest, AScrollableFieldKeepsTheCaretInsideItsWidth)
{
    objc_msgSend<void, BOOL>(objc_msgSend<id>(m_Field, Sel("cell")), Sel("setScrollable:"), YES);
    // Setting the text moves the caret to the end, so the field has scrolled before it gets the
    // focus.
    SetText("A long text that is much wider than the hundred and twenty points of the field");
    const double width = objc_msgSend<CGRect>(m_Field, Sel("bounds")).size.width;
    EXPECT_GT(NativeUITextFieldScroll(m_Field), 0);
    // The caret's x is measured in the view after scrolling, so it has to lie between the two
    // insets however long the text is.
    EXPECT_GT(NativeUITextFieldCaretX(m_Field), kNativeUITextFieldInset);
    EXPECT_LE(NativeUITextFieldCaretX(m_Field), width - kNativeUITextFieldInset);
    Focus();
    Press(CKey{kHome});
    // With the caret at the start there is nothing to reveal on the left, so the scroll returns to
    // 0 and the caret stands at the inset.
    EXPECT_EQ(NativeUITextFieldScroll(m_Field), 0);
    EXPECT_EQ(NativeUITextFieldCaretX(m_Field), kNativeUITextFieldInset);
    // Without scrolling the text stays put and the caret may leave the view.
    objc_msgSend<void, BOOL>(m_Field, Sel("setScrollable:"), NO);
    Press(CKey{kEnd});
    EXPECT_EQ(NativeUITextFieldScroll(m_Field), 0);
    EXPECT_GT(NativeUITextFieldCaretX(m_Field), width);
}

TEST_F(CTextFieldTest, AClickPlacesTheCaretAtTheNearestCharacterBoundary)
{
    SetText("iiii");
    // Measured with the keys instead of written as a number, since it depends on the width of the
    // font's letters.
    const double after2 = [&] {
        Focus();
        Press(CKey{kHome});
        Press(CKey{kRight});
        Press(CKey{kRight});
        return NativeUITextFieldCaretX(m_Field);
    }();
    struct Case
    {
        const char* name;
        double x;
        unsigned long flags;
        std::size_t caret;
        std::size_t anchor;
    };
    const Case cases[] = {
        {"left of the text", 0, 0, 0, 0},
        {"on the boundary after two", after2, 0, 2, 2},
        {"right of the text", 110, 0, 4, 4},
        {"shift extends from the caret", 110, kShift, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts caret and anchor at 2 before the click; Home without Shift also drops a selection
        // left by the previous case. A plain click moves both, while the shifted one at 110 moves
        // the caret to 4 and leaves the anchor at 2.
        Press(CKey{kHome});
        Press(CKey{kRight});
        Press(CKey{kRight});
        NativeEventRecord record;
        record.type = NSEventTypeLeftMouseDown;
        record.clickCount = 1;
        record.modifierFlags = c.flags;
        // The field's superview is none: window points are its own, bottom-up.
        record.locationInWindow = CGPoint{c.x, 11};
        NativeUIDispatchEvent(m_Field, record);
        EXPECT_EQ(NativeUITextFieldCaret(m_Field), c.caret);
        EXPECT_EQ(NativeUITextFieldAnchor(m_Field), c.anchor);
    }
}

namespace {

// The field drawn into a 32-bit bitmap of its size; pixels as 0xRRGGBB, row 0 on top.
struct CDrawn
{
    // Draws once, on construction, so the pixels are a snapshot: after a change to the field a new
    // CDrawn is needed. The null data pointer makes the context allocate its own pixels, which
    // live until the destructor releases it.
    explicit CDrawn(id field)
    {
        const CGSize size = objc_msgSend<CGRect>(field, Sel("bounds")).size;
        width = static_cast<int>(size.width);
        height = static_cast<int>(size.height);
        CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
        context = CGBitmapContextCreate(nullptr, width, height, 8, width * 4, space, 0x2002);
        // The context keeps its own reference to the colour space.
        CGColorSpaceRelease(space);
        NativeUIDrawViewTree(field, CGRect{{0, 0}, size}, context, 1);
    }
    ~CDrawn() { CGContextRelease(context); }
    unsigned At(int x, int y) const
    {
        // Rows are width * 4 bytes apart, hence exactly width pixels. x and y have to lie inside
        // the bitmap. The mask drops the top byte and leaves 0xRRGGBB.
        const auto* row = static_cast<const std::uint32_t*>(CGBitmapContextGetData(context)) +
                          static_cast<std::size_t>(y) * width;
        return row[x] & 0xFFFFFF;
    }
    // Pixels of the inside darker than mid-grey.
    int Ink(int x0, int x1) const
    {
        // Judges by the green channel alone, so the test's pure green background counts as light
        // and black strokes as dark. Two rows at the top and bottom are left out to keep the
        // border from counting; the caller keeps it out sideways through x0 and x1, of which x1 is
        // exclusive.
        int dark = 0;
        for (int y = 2; y < height - 2; ++y)
            for (int x = x0; x < x1; ++x)
                dark += ((At(x, y) >> 8) & 0xFF) < 0x80 ? 1 : 0;
        return dark;
    }
    CGContextRef context = nullptr;
    int width = 0;
    int height = 0;
};

} // namespace

TEST_F(CTextFieldTest, DrawsItsBackgroundBorderTextSelectionAndCaret)
{
    SetText("Lead");
    id green = NativeUICreateColor(0, 1, 0, 1);
    objc_msgSend<void, id>(m_Field, Sel("setBackgroundColor:"), green);
    objc_msgSend(green, Sel("release"));
    {
        // Drawn before the field has the focus, so the dark pixels on the left are the text's, and
        // the space to its right holds none.
        const CDrawn drawn(m_Field);
        EXPECT_EQ(drawn.At(0, 11), kNativeUITextFieldBorder);
        EXPECT_EQ(drawn.At(60, 0), kNativeUITextFieldBorder);
        EXPECT_EQ(drawn.At(100, 11), 0x00FF00u);
        EXPECT_GT(drawn.Ink(3, 40), 20);
        EXPECT_EQ(drawn.Ink(60, 117), 0);
    }
    objc_msgSend<void, BOOL>(m_Field, Sel("setBordered:"), NO);
    Focus();
    {
        const CDrawn drawn(m_Field);
        // The same pixel showed the border above; without one the background reaches the edge.
        EXPECT_EQ(drawn.At(0, 11), 0x00FF00u);
        // The caret after the text: one dark column, nothing beyond it.
        const int caret = static_cast<int>(NativeUITextFieldCaretX(m_Field));
        EXPECT_EQ((drawn.At(caret, 11) >> 8) & 0xFF, 0u);
        EXPECT_EQ(drawn.Ink(caret + 1, 117), 0);
    }
    // Selects the whole text, which gives the next picture a selection to paint.
    Press(CKey{"a", kControl});
    {
        const CDrawn drawn(m_Field);
        // The selection's colour shows between the letters' strokes.
        int selected = 0;
        // A fixed pixel could fall on a letter, so the row is searched for the exact selection
        // colour and one hit is enough.
        for (int x = 3; x < 30; ++x)
            selected += drawn.At(x, 11) == kNativeUITextFieldSelection ? 1 : 0;
        EXPECT_GT(selected, 0);
        // Right of the text the background remains, so the selection covers the letters and not
        // the full width.
        EXPECT_EQ(drawn.At(100, 11), 0x00FF00u);
    }
}
