#include "GUI/COSXNativeEvent.h"

#include "GUI/OSXRuntimeBridge.h"

namespace Corvel::GUI::Private {

using namespace NativeUI;

bool OSXEventModifierDown(id event, int modifier)
{
    static const unsigned long bits[] = {1ul << 19, 1ul << 17, 1ul << 20, 1ul << 18};
    if (event == nullptr || modifier < 0 || modifier > 3)
        return false;
    return (objc_msgSend<unsigned long>(event, sel_registerName("modifierFlags")) & bits[modifier]) != 0;
}

COSXNativeEvent::COSXNativeEvent(id receiver, SEL selector) : m_Receiver(receiver), m_Selector(selector) {}

void COSXNativeEvent::CallSuper(void* superclass)
{
    auto* cls = static_cast<Class>(superclass);
    if (cls == nullptr || m_Selector == nullptr || m_Receiver == nullptr || !CanPassOn())
        return;
    if (!class_respondsToSelector(cls, m_Selector))
        return;
    const objc_super super{m_Receiver, cls};
    SendSuper(&super);
}

void COSXNativeEvent::CallOn(void* target)
{
    auto* object = static_cast<id>(target);
    if (m_Selector == nullptr || object == nullptr)
        return;
    if (objc_msgSend<BOOL, SEL>(object, sel_registerName("respondsToSelector:"), m_Selector) != YES)
        return;
    SendTo(object);
}

void COSXNativeEvent::SendSuper(const objc_super* super)
{
    objc_msgSendSuper(super, m_Selector);
}

void COSXNativeEvent::SendTo(id target)
{
    objc_msgSend(target, m_Selector);
}

void COSXNativeBoolReturnEvent::SendSuper(const objc_super* super)
{
    m_Result = objc_msgSendSuper<BOOL>(super, m_Selector) != NO;
}

void COSXNativeBoolReturnEvent::SendTo(id target)
{
    m_Result = objc_msgSend<BOOL>(target, m_Selector) != NO;
}

COSXNativeBoolEvent::COSXNativeBoolEvent(id receiver, SEL selector, BOOL value)
    : COSXNativeEvent(receiver, selector), m_Value(value)
{
}

void COSXNativeBoolEvent::SendSuper(const objc_super* super)
{
    objc_msgSendSuper<void, BOOL>(super, m_Selector, m_Value);
}

void COSXNativeBoolEvent::SendTo(id target)
{
    objc_msgSend<void, BOOL>(target, m_Selector, m_Value);
}

COSXNativeNSEvent::COSXNativeNSEvent(id receiver, SEL selector, id event)
    : COSXNativeEvent(receiver, selector), m_Event(OSXCastToEvent(event))
{
}

void COSXNativeNSEvent::SendSuper(const objc_super* super)
{
    objc_msgSendSuper<void, id>(super, m_Selector, m_Event);
}

void COSXNativeNSEvent::SendTo(id target)
{
    objc_msgSend<void, id>(target, m_Selector, m_Event);
}

COSXNativeDrawEvent::COSXNativeDrawEvent(id receiver, SEL selector, const CGRect& rect)
    : COSXNativeEvent(receiver, selector), m_Rect(rect)
{
}

void COSXNativeDrawEvent::SendSuper(const objc_super* super)
{
    objc_msgSendSuper<void, CGRect>(super, m_Selector, m_Rect);
}

void COSXNativeDrawEvent::SendTo(id target)
{
    objc_msgSend<void, CGRect>(target, m_Selector, m_Rect);
}

COSXNativeHitTestEvent::COSXNativeHitTestEvent(id receiver, SEL selector, const CGPoint& point)
    : COSXNativeEvent(receiver, selector), m_Point(point)
{
}

void COSXNativeHitTestEvent::SendSuper(const objc_super* super)
{
    m_Result = objc_msgSendSuper<id, CGPoint>(super, m_Selector, m_Point);
}

void COSXNativeHitTestEvent::SendTo(id target)
{
    m_Result = objc_msgSend<id, CGPoint>(target, m_Selector, m_Point);
}

COSXNativeNotificationEvent::COSXNativeNotificationEvent(id receiver, SEL selector, id object)
    : COSXNativeEvent(receiver, selector), m_Object(object)
{
}

void COSXNativeNotificationEvent::SendSuper(const objc_super* super)
{
    objc_msgSendSuper<void, id>(super, m_Selector, m_Object);
}

void COSXNativeNotificationEvent::SendTo(id target)
{
    objc_msgSend<void, id>(target, m_Selector, m_Object);
}

COSXNativeShouldCloseEvent::COSXNativeShouldCloseEvent(id receiver, SEL selector, id sender)
    : COSXNativeEvent(receiver, selector), m_Sender(sender)
{
}

void COSXNativeShouldCloseEvent::SendSuper(const objc_super* super)
{
    m_Result = objc_msgSendSuper<BOOL, id>(super, m_Selector, m_Sender) != NO;
}

void COSXNativeShouldCloseEvent::SendTo(id target)
{
    m_Result = objc_msgSend<BOOL, id>(target, m_Selector, m_Sender) != NO;
}

} // namespace Corvel::GUI::Private
