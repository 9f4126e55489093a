/*
 * Provides input events for camera tests that answer each query with what their constructor was
 * given, so a test states a whole gesture step in one expression.
 */
#pragma once
// Mouse and wheel events with the position, buttons and modifiers a camera test chooses.
#include <set>

#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"
#include "GUI/IMouseWheelEvent.h"

namespace Corvel::Test {

// Modifier indices: 0 Option, 1 Shift, 2 Command, 3 Control; buttons: 0 left, 1 right.
class CCameraMouseEvent : public GUI::IMouseEvent
{
public:
    // The defaults describe a left-button drag without modifiers; with an empty button set
    // IsAnyButtonDown is false, as in a plain move.
    CCameraMouseEvent(Core::C2DPoint position, std::set<int> buttons = {0}, std::set<int> modifiers = {})
        : m_Position(position), m_Buttons(std::move(buttons)), m_Modifiers(std::move(modifiers))
    {
    }
    // Points to a member, so it is valid only as long as the event lives and the caller must not
    // delete it.
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return m_Position; }
    bool IsModifierDown(int modifier) override { return m_Modifiers.count(modifier) != 0; }
    bool IsButtonDown(int button) override { return m_Buttons.count(button) != 0; }
    bool IsAnyButtonDown() override { return !m_Buttons.empty(); }

private:
    GUI::Private::CDummyEvent m_Native;
    Core::C2DPoint m_Position;
    std::set<int> m_Buttons;
    std::set<int> m_Modifiers;
};

class CCameraWheelEvent : public GUI::IMouseWheelEvent
{
public:
    CCameraWheelEvent(int delta, bool shift) : m_Delta(delta), m_Shift(shift) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    int GetDelta() override { return m_Delta; }
    // Shift, index 1, is the only modifier this event can report as held.
    bool IsModifierDown(int modifier) override { return modifier == 1 && m_Shift; }

private:
    GUI::Private::CDummyEvent m_Native;
    int m_Delta;
    bool m_Shift;
};

} // namespace Corvel::Test
