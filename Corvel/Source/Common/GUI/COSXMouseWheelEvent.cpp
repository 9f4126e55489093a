#include "GUI/COSXMouseWheelEvent.h"

#include <cmath>

namespace Corvel::GUI::Private {

using namespace NativeUI;

int COSXMouseWheelEvent::GetDelta()
{
    id event = m_NativeEvent.GetEvent();
    if (event == nullptr)
        return 0;
    double delta = objc_msgSend<double>(event, sel_registerName("deltaY"));
    // A classic wheel turned with Shift scrolls sideways; a precise device says so itself.
    if (OSXEventModifierDown(event, 1) &&
        objc_msgSend<BOOL>(event, sel_registerName("hasPreciseScrollingDeltas")) == NO) {
        const double deltaX = objc_msgSend<double>(event, sel_registerName("deltaX"));
        if (deltaX != 0)
            delta = deltaX;
    }
    // Away from zero: every notch, and every tiny precise movement, is at least one step.
    return static_cast<int>(delta > 0 ? std::ceil(delta) : std::floor(delta));
}

bool COSXMouseWheelEvent::IsModifierDown(int modifier)
{
    return OSXEventModifierDown(m_NativeEvent.GetEvent(), modifier);
}

} // namespace Corvel::GUI::Private
