#pragma once
// A mouse event with one modifier held, for the controls that reset on a modifier.
#include "Tests/GUI/LightWidgetFakes.h"

namespace Corvel::Test
{

class CModifiedPointerEvent : public CPointerEvent
{
public:
    // Modifier indices: 0 option, 1 shift, 2 command, 3 control; -1 none.
    CModifiedPointerEvent(Core::C2DPoint position, int modifier)
        : CPointerEvent(position), m_Modifier(modifier)
    {
    }
    bool IsModifierDown(int modifier) override { return modifier == m_Modifier; }

private:
    int m_Modifier;
};

} // namespace Corvel::Test
