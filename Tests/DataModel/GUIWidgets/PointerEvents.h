#pragma once
// A mouse event at a point with chosen modifiers, for driving mouse controls directly.
#include "GUI/COSXNativeEvent.h"
#include "GUI/IMouseEvent.h"

namespace Corvel::Test
{

class CPointerEvent : public GUI::IMouseEvent
{
public:
    // Modifier indices: 0 option, 1 shift, 2 command, 3 control; -1 none.
    explicit CPointerEvent(Core::C2DPoint position, int modifier = -1)
        : m_Position(position), m_Modifier(modifier)
    {
    }
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return m_Position; }
    bool IsModifierDown(int modifier) override { return modifier == m_Modifier; }
    bool IsButtonDown(int) override { return false; }
    bool IsAnyButtonDown() override { return false; }

private:
    GUI::Private::CDummyEvent m_Native;
    Core::C2DPoint m_Position;
    int m_Modifier;
};

} // namespace Corvel::Test
