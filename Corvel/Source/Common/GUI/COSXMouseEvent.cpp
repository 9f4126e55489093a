#include "GUI/COSXMouseEvent.h"

#include <algorithm>

#include "GUI/OSXRuntimeBridge.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

Core::C2DPoint OSXViewPointToTopLeft(id view, const CGPoint& point)
{
    double y = point.y;
    if (objc_msgSend<BOOL>(view, sel_registerName("isFlipped")) == NO) {
        const CGRect frame = objc_msgSend<CGRect>(view, sel_registerName("frame"));
        y = std::max(0.0, frame.size.height - 1) - y;
    }
    return {static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(y)};
}

COSXMouseEvent::COSXMouseEvent(COSXNativeNSEvent& nativeEvent, bool left, bool right, bool other)
    : m_NativeEvent(nativeEvent), m_Buttons{left, right, other}
{
}

Core::C2DPoint COSXMouseEvent::GetPosition()
{
    id event = m_NativeEvent.GetEvent();
    id view = OSXCastToView(static_cast<id>(m_NativeEvent.GetReceiver()));
    if (event == nullptr || view == nullptr)
        return {};
    const CGPoint inWindow = objc_msgSend<CGPoint>(event, sel_registerName("locationInWindow"));
    const CGPoint inView = objc_msgSend<CGPoint, CGPoint, id>(view, sel_registerName("convertPoint:fromView:"),
                                                               inWindow, nullptr);
    return OSXViewPointToTopLeft(view, inView);
}

bool COSXMouseEvent::IsModifierDown(int modifier)
{
    return OSXEventModifierDown(m_NativeEvent.GetEvent(), modifier);
}

bool COSXMouseEvent::IsButtonDown(int button)
{
    if (m_NativeEvent.GetEvent() == nullptr || button < 0 || button > 2)
        return false;
    return m_Buttons[button];
}

bool COSXMouseEvent::IsAnyButtonDown()
{
    for (int button = 0; button <= 3; ++button)
        if (IsButtonDown(button))
            return true;
    return false;
}

} // namespace Corvel::GUI::Private
