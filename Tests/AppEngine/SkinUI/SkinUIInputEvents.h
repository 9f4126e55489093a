/*
 * Three events answer their getters from values fixed at construction, so a test can call a
 * widget's handlers directly, without a window system producing the input. Each event owns the
 * dummy native event it hands out, so that pointer is good only while the event object lives.
 * Modifiers always read as up, so a branch that needs one held can't be reached with these
 * classes.
 */
#pragma once
// Input events whose every answer the test chooses, for injecting into light widgets.
#include "Core/CCharString.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/IKeyEvent.h"
#include "GUI/IMouseEvent.h"
#include "GUI/IMouseWheelEvent.h"

namespace Corvel::Test
{

class CKeyPress : public GUI::IKeyEvent
{
public:
    // A null text and an empty text are different answers: m_HasText records which was given,
    // because m_Text alone could not tell them apart in GetText.
    CKeyPress(int code, signed char character = -1, const char* text = nullptr, int repeats = 1)
        : m_Code(code), m_Char(character), m_Text(text), m_HasText(text != nullptr), m_Repeats(repeats)
    {
    }
    // A character key typing one ASCII character.
    static CKeyPress Character(char character)
    {
        // The terminator makes the one character a C string: Character('a') answers key code 0,
        // character 97 and text "a".
        const char text[2] = {character, '\0'};
        return CKeyPress(0, static_cast<signed char>(character), text);
    }

    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetKeyCode() override { return m_Code; }
    signed char GetChar() override { return m_Char; }
    const char* GetText() override { return m_HasText ? m_Text.GetString() : nullptr; }
    bool IsModifierDown(int) override { return false; }
    int GetRepeatCount() override { return m_Repeats; }

private:
    GUI::Private::CDummyEvent m_Native;
    int m_Code;
    signed char m_Char;
    Core::CCharString m_Text;
    bool m_HasText;
    int m_Repeats;
};

// A mouse event at a point with the buttons held that the mask names (1, 2, 4).
class CMouseAt : public GUI::IMouseEvent
{
public:
    explicit CMouseAt(Core::C2DPoint position, int buttons = 0) : m_Position(position), m_Buttons(buttons) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return m_Position; }
    bool IsModifierDown(int) override { return false; }
    // The range check comes first, so a negative index never reaches the shift. With mask 5,
    // buttons 0 and 2 are down and button 1 is up.
    bool IsButtonDown(int button) override { return button >= 0 && button < 3 && (m_Buttons & (1 << button)) != 0; }
    bool IsAnyButtonDown() override { return m_Buttons != 0; }

private:
    GUI::Private::CDummyEvent m_Native;
    Core::C2DPoint m_Position;
    int m_Buttons;
};

class CWheelSteps : public GUI::IMouseWheelEvent
{
public:
    explicit CWheelSteps(int steps) : m_Steps(steps) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetDelta() override { return m_Steps; }
    bool IsModifierDown(int) override { return false; }

private:
    GUI::Private::CDummyEvent m_Native;
    int m_Steps;
};

} // namespace Corvel::Test
