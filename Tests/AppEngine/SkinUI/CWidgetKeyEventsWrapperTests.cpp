/*
 * Checks which key presses a semicolon-separated key list lets through, and what the press and
 * release wrappers do with an accepted key. The filter is tried alone against a table of lists and
 * presses, and the code-to-name lookup against a table of codes. The wrappers are attached to a
 * test widget, whose keyboard target is then sent presses and releases by hand. The results are
 * read back as the stored key, the stored characters and the counts of three events, so the
 * counters have to be attached before the first key is sent.
 */
#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CWidgetKeyEventsWrapper.h"
#include "GUI/EKeyCode.h"
#include "Tests/AppEngine/SkinUI/SkinUIInputEvents.h"
#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/Support/CEventCounter.h"

#include <string>

using namespace Corvel;
using AppEngine::CWidgetKeyDownEventsWrapper;
using AppEngine::CWidgetKeyEventsWrapper;
using AppEngine::CWidgetKeyUpEventsWrapper;
using Corvel::Test::CEventCounter;
using Corvel::Test::CKeyPress;
using Corvel::Test::CTestLightWidget;

namespace
{

struct SFilterCase
{
    const char* keys;
    CKeyPress press;
    bool accepted;
};

CKeyPress Named(int code) { return CKeyPress(code); }

} // namespace

TEST(CKeysFilter, AcceptsExactlyTheKeysNamedAsWholeItemsOfTheList)
{
    // Items match whole and with their case. With "F1;F20" the code after F1 is refused although
    // "F2" begins the item "F20", and "esc" or "A" accept neither Esc nor 'a'. The words
    // "character" and "unknown" are no items either, while "all" lets even the unknown code
    // through.
    const SFilterCase cases[] = {
        {"Enter;Esc;a", CKeyPress::Character('a'), true},
        {"Enter;Esc;a", CKeyPress::Character('b'), false},
        {"Enter;Esc;a", Named(GUI::kKeyEscape), true},
        {"Enter;Esc;a", Named(GUI::kKeyReturn), true},
        {"Enter;Esc;a", Named(GUI::kKeySpace), false},
        {"Esc", Named(GUI::kKeyEscape), true},
        {"Escape;Enter", Named(GUI::kKeyEscape), false},
        {"Tab;Esc", Named(GUI::kKeyEscape), true},
        {"a;Esc;b", Named(GUI::kKeyEscape), true},
        {"esc", Named(GUI::kKeyEscape), false},
        {"A", CKeyPress::Character('a'), false},
        {"F1;F20", Named(GUI::kKeyF1), true},
        {"F1;F20", Named(GUI::kKeyF20), true},
        {"F1;F20", Named(GUI::kKeyF1 + 1), false},
        {"F2", Named(GUI::kKeyF1 + 1), true},
        {"ArrowUp;PgDn;Backspace", Named(GUI::kKeyPageDown), true},
        {"ArrowUp;PgDn;Backspace", Named(GUI::kKeyBackspace), true},
        {"character", CKeyPress::Character('x'), false},
        {"unknown", Named(GUI::kKeyUnknown), false},
        {"", Named(GUI::kKeyReturn), false},
        {"", CKeyPress::Character('a'), false},
        {"all", Named(GUI::kKeyUnknown), true},
        {"all", CKeyPress::Character('q'), true},
        // A character outside ASCII, or several of them, never matches.
        {"\xC3\xA9", CKeyPress(0, -1, "\xC3\xA9"), false},
        {"ab;a", CKeyPress(0, 'a', "ab"), false},
    };
    for (const SFilterCase& c : cases)
    {
        CWidgetKeyEventsWrapper::CKeysFilter filter(c.keys);
        // The table entries are const, so the filter gets a modifiable copy.
        CKeyPress press = c.press;
        EXPECT_EQ(filter.IsHandled(press), c.accepted)
            << "keys \"" << c.keys << "\", code " << press.GetKeyCode() << ", char " << int(press.GetChar());
    }
}

TEST(CWidgetKeyEventsWrapper, NamesEveryCodeAsTheKeyListWritesIt)
{
    // Codes without a name, such as -1 and 39, give an empty text, as do the character and unknown
    // codes.
    const std::pair<int, const char*> cases[] = {
        {GUI::kKeyCharacter, ""}, {GUI::kKeyReturn, "Enter"}, {GUI::kKeyControl, "Ctrl"},
        {GUI::kKeyRight, "ArrowRight"}, {GUI::kKeyDelete, "Delete"}, {GUI::kKeyF1, "F1"},
        {GUI::kKeyF20, "F20"}, {GUI::kKeyUnknown, ""}, {-1, ""}, {39, ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(CWidgetKeyEventsWrapper::GetKeyName(code), name) << code;
}

TEST(CWidgetKeyEventsWrapper, KeepsTheLastAcceptedKeyAndFiresOncePerRepeat)
{
    CTestLightWidget widget;
    CWidgetKeyDownEventsWrapper pressed(widget, "Enter;Esc;a");
    CEventCounter fired(pressed.GetKeyEvent());
    CEventCounter keyChanged(pressed.GetKeyChangedEvent());
    CEventCounter charactersChanged(pressed.GetCharactersChangedEvent());
    // Before any accepted key the characters are an empty string, not null.
    EXPECT_EQ(pressed.GetKey(), GUI::kKeyUnknown);
    EXPECT_STREQ(pressed.GetCharacters(), "");

    CKeyPress a = CKeyPress::Character('a');
    widget.GetKeyboardTarget()->OnKeyDown(a);
    // A character press is stored as code 0 together with its text, so both change events fire
    // along with the key event.
    EXPECT_EQ(pressed.GetKey(), 0);
    EXPECT_STREQ(pressed.GetCharacters(), "a");
    EXPECT_EQ(fired.Count(), 1);
    EXPECT_EQ(keyChanged.Count(), 1);
    EXPECT_EQ(charactersChanged.Count(), 1);

    CKeyPress b = CKeyPress::Character('b');
    // A refused key leaves the stored state and the counts as they were.
    widget.GetKeyboardTarget()->OnKeyDown(b);
    EXPECT_EQ(fired.Count(), 1);
    EXPECT_STREQ(pressed.GetCharacters(), "a");

    // The repeat count of 3 fires the key event three times, 1 + 3 = 4, but the key and the
    // characters change just once each, from "a" to an empty text.
    CKeyPress escape(GUI::kKeyEscape, -1, nullptr, 3);
    widget.GetKeyboardTarget()->OnKeyDown(escape);
    EXPECT_EQ(pressed.GetKey(), GUI::kKeyEscape);
    EXPECT_STREQ(pressed.GetCharacters(), "");
    EXPECT_EQ(fired.Count(), 4);
    EXPECT_EQ(keyChanged.Count(), 2);
    EXPECT_EQ(charactersChanged.Count(), 2);

    // A release is not a press.
    widget.GetKeyboardTarget()->OnKeyUp(a);
    EXPECT_EQ(fired.Count(), 4);
}

TEST(CWidgetKeyEventsWrapper, WithoutAListNoKeyFiresAndWithAllEveryKeyDoes)
{
    CTestLightWidget widget;
    // Both wrappers listen to the same widget, so each release reaches the two of them and only
    // their lists differ. A null list accepts nothing.
    CWidgetKeyUpEventsWrapper none(widget, nullptr);
    CWidgetKeyUpEventsWrapper all(widget, "all");
    CEventCounter noneFired(none.GetKeyEvent());
    CEventCounter allFired(all.GetKeyEvent());
    CKeyPress unknown(GUI::kKeyUnknown);
    CKeyPress enter(GUI::kKeyReturn);
    widget.GetKeyboardTarget()->OnKeyUp(unknown);
    widget.GetKeyboardTarget()->OnKeyUp(enter);
    EXPECT_EQ(noneFired.Count(), 0);
    EXPECT_EQ(allFired.Count(), 2);
    EXPECT_EQ(all.GetKey(), GUI::kKeyReturn);
}
