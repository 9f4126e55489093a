#pragma once
// A call the platform made on one of the layer's native objects: receiver, selector and the
// call's own arguments, so that a handler can send it on to the native superclass or to
// another object and read its result. Built on the native method's stack, never kept.
#include "GUI/IEvent.h"
#include "Platform/CoreGraphics/CGTypes.h"
#include "Platform/NativeUI/ObjCRuntime.h"

namespace Corvel::GUI::Private {

class COSXNativeEvent : public virtual IEvent, public virtual INativeEvent
{
public:
    COSXNativeEvent(NativeUI::id receiver, NativeUI::SEL selector);

    INativeEvent* GetNativeEvent() override { return this; }
    void CallSuper(void* superclass) override;
    void CallOn(void* target) override;
    void* GetReceiver() override { return m_Receiver; }
    const void* GetSelector() override { return m_Selector; }
    void* GetNSEvent() override { return nullptr; }
    void* GetArguments() override { return nullptr; }

protected:
    // Each kind sends its own arguments and keeps its own result.
    virtual bool CanPassOn() { return true; }
    virtual void SendSuper(const NativeUI::objc_super* super);
    virtual void SendTo(NativeUI::id target);

    NativeUI::id m_Receiver;
    NativeUI::SEL m_Selector;
};

class COSXNativeBoolReturnEvent : public COSXNativeEvent
{
public:
    using COSXNativeEvent::COSXNativeEvent;
    bool GetResult() const { return m_Result; }
    void SetResult(bool result) { m_Result = result; }

protected:
    void SendSuper(const NativeUI::objc_super* super) override;
    void SendTo(NativeUI::id target) override;

private:
    bool m_Result = false;
};

class COSXNativeBoolEvent : public COSXNativeEvent
{
public:
    COSXNativeBoolEvent(NativeUI::id receiver, NativeUI::SEL selector, NativeUI::BOOL value);
    NativeUI::BOOL GetValue() const { return m_Value; }

protected:
    void SendSuper(const NativeUI::objc_super* super) override;
    void SendTo(NativeUI::id target) override;

private:
    NativeUI::BOOL m_Value;
};

class COSXNativeNSEvent : public COSXNativeEvent
{
public:
    // Keeps the argument only when it is an event object.
    COSXNativeNSEvent(NativeUI::id receiver, NativeUI::SEL selector, NativeUI::id event);
    void* GetNSEvent() override { return m_Event; }
    void* GetArguments() override { return &m_Event; }
    NativeUI::id GetEvent() const { return m_Event; }
    void SetPassOn(bool passOn) { m_PassOn = passOn; }
    bool IsPassOn() const { return m_PassOn; }

protected:
    bool CanPassOn() override { return m_PassOn && m_Event != nullptr; }
    void SendSuper(const NativeUI::objc_super* super) override;
    void SendTo(NativeUI::id target) override;

private:
    NativeUI::id m_Event;
    bool m_PassOn = true;
};

class COSXNativeDrawEvent : public COSXNativeEvent
{
public:
    COSXNativeDrawEvent(NativeUI::id receiver, NativeUI::SEL selector, const CGRect& rect);
    void* GetArguments() override { return &m_Rect; }
    const CGRect& GetRect() const { return m_Rect; }

protected:
    void SendSuper(const NativeUI::objc_super* super) override;
    void SendTo(NativeUI::id target) override;

private:
    CGRect m_Rect;
};

class COSXNativeHitTestEvent : public COSXNativeEvent
{
public:
    COSXNativeHitTestEvent(NativeUI::id receiver, NativeUI::SEL selector, const CGPoint& point);
    void* GetArguments() override { return &m_Point; }
    const CGPoint& GetPoint() const { return m_Point; }
    NativeUI::id GetResult() const { return m_Result; }
    void SetResult(NativeUI::id result) { m_Result = result; }

protected:
    void SendSuper(const NativeUI::objc_super* super) override;
    void SendTo(NativeUI::id target) override;

private:
    CGPoint m_Point;
    NativeUI::id m_Result = nullptr;
};

class COSXNativeNotificationEvent : public COSXNativeEvent
{
public:
    COSXNativeNotificationEvent(NativeUI::id receiver, NativeUI::SEL selector, NativeUI::id object);
    NativeUI::id GetObject() const { return m_Object; }

protected:
    void SendSuper(const NativeUI::objc_super* super) override;
    void SendTo(NativeUI::id target) override;

private:
    NativeUI::id m_Object;
};

class COSXNativeShouldCloseEvent : public COSXNativeEvent
{
public:
    COSXNativeShouldCloseEvent(NativeUI::id receiver, NativeUI::SEL selector, NativeUI::id sender);
    bool GetResult() const { return m_Result; }
    void SetResult(bool result) { m_Result = result; }

protected:
    void SendSuper(const NativeUI::objc_super* super) override;
    void SendTo(NativeUI::id target) override;

private:
    NativeUI::id m_Sender;
    bool m_Result = true;
};

// Modifier index (0 Option, 1 Shift, 2 Command, 3 Control) held in an event object's flags;
// false without an event or for another index.
bool OSXEventModifierDown(NativeUI::id event, int modifier);

// The do-nothing event of the native view: events made by the layer itself (positions,
// sizes, synthesised characters) are never passed on to the platform.
class CDummyEvent : public virtual IEvent, public virtual INativeEvent
{
public:
    INativeEvent* GetNativeEvent() override { return this; }
    void CallSuper(void*) override {}
    void CallOn(void*) override {}
    void* GetReceiver() override { return nullptr; }
    const void* GetSelector() override { return nullptr; }
    void* GetNSEvent() override { return nullptr; }
    void* GetArguments() override { return nullptr; }
};

} // namespace Corvel::GUI::Private
