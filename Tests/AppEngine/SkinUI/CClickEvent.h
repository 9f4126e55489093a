/*
 * Serves as a mouse event fixed at (5, 6) with no button down, where Control is the one thing a
 * test can choose.
 */
#pragma once
// A released click at a point, with or without Control held.
#include "GUI/COSXNativeEvent.h"
#include "GUI/EKeyCode.h"
#include "GUI/IMouseEvent.h"

namespace Corvel::Test {

class CClickEvent : public GUI::IMouseEvent
{
public:
    explicit CClickEvent(bool control) : m_Control(control) {}
    GUI::INativeEvent* GetNativeEvent() override { return &m_Native; }
    Core::C2DPoint GetPosition() override { return Core::C2DPoint(5, 6); }
    // Any modifier other than Control reads as up, even when m_Control is set.
    bool IsModifierDown(int modifier) override { return m_Control && modifier == GUI::kModifierControl; }
    bool IsButtonDown(int) override { return false; }
    bool IsAnyButtonDown() override { return false; }

private:
    GUI::Private::CDummyEvent m_Native;
    bool m_Control;
};

} // namespace Corvel::Test
