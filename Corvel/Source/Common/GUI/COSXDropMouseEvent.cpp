#include "GUI/COSXDropMouseEvent.h"

#include "GUI/COSXMouseEvent.h"
#include "GUI/EKeyCode.h"
#include "Platform/NativeUI/NativeDragging.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

COSXDropMouseEvent::COSXDropMouseEvent(id draggingInfo, id view) : m_DraggingInfo(draggingInfo), m_View(view) {}

Core::C2DPoint COSXDropMouseEvent::GetPosition()
{
    if (m_DraggingInfo == nullptr || m_View == nullptr)
        return {};
    const CGPoint inWindow = objc_msgSend<CGPoint>(m_DraggingInfo, sel_registerName("draggingLocation"));
    const CGPoint inView =
        objc_msgSend<CGPoint, CGPoint, id>(m_View, sel_registerName("convertPoint:fromView:"), inWindow, nullptr);
    return OSXViewPointToTopLeft(m_View, inView);
}

bool COSXDropMouseEvent::IsModifierDown(int modifier)
{
    const auto mask = objc_msgSend<unsigned long>(m_DraggingInfo, sel_registerName("draggingSourceOperationMask"));
    switch (modifier) {
    case kModifierOption:
        return mask == NSDragOperationCopy;
    case kModifierCommand:
        return mask == NSDragOperationGeneric;
    case kModifierControl:
        return mask == NSDragOperationLink;
    default:
        return false;
    }
}

bool COSXDropMouseEvent::IsButtonDown(int) { return m_ButtonPressed; }

bool COSXDropMouseEvent::IsAnyButtonDown() { return m_ButtonPressed; }

} // namespace Corvel::GUI::Private
