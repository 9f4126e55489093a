#include "GUI/CWidgetBase.h"

#include <cmath>

#include "Core/CCharString.h"
#include "GUI/CWidgetAdapter.h"
#include "GUI/ClampOpacity.h"
#include "GUI/COSXKeyEvent.h"
#include "GUI/COSXMouseEvent.h"
#include "GUI/COSXMouseWheelEvent.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeEvent.h"
#include "Platform/NativeUI/NativeNotification.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"
#include "Platform/NativeUI/NativeTracking.h"
#include "Platform/NativeUI/NativeView.h"
#include "Platform/NativeUI/X11Display.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"

namespace Corvel::GUI {

using namespace NativeUI;
using Private::COSXNativeBoolEvent;
using Private::COSXNativeBoolReturnEvent;
using Private::COSXNativeEvent;
using Private::COSXNativeHitTestEvent;
using Private::COSXNativeNSEvent;

namespace {

using NativeUI::Detail::AsIMP;
using NativeUI::Detail::Sel;

// Press, drag, release, key and wheel methods share one body.
const char* const kInputSelectors[] = {
    "mouseDown:",      "mouseDragged:",      "mouseUp:",      "rightMouseDown:", "rightMouseDragged:",
    "rightMouseUp:",   "otherMouseDown:",    "otherMouseDragged:", "otherMouseUp:", "keyDown:",
    "keyUp:",          "flagsChanged:",      "scrollWheel:",
};

const char* FrameChangedSelectorName() { return "CWidgetBase_OnFrameChanged:"; }

constexpr unsigned long kTrackingOptions = NSTrackingMouseEnteredAndExited | NSTrackingMouseMoved |
                                           NSTrackingActiveInKeyWindow | NSTrackingInVisibleRect |
                                           NSTrackingEnabledDuringMouseDrag;

// The selectors every event sends, registered once.
struct CHotSelectors
{
    SEL type = Sel("type"), retain = Sel("retain"), release = Sel("release"), superview = Sel("superview"),
        locationInWindow = Sel("locationInWindow"), convertFrom = Sel("convertPoint:fromView:"),
        hitTest = Sel("hitTest:"), mouseMoved = Sel("mouseMoved:"), mouseEntered = Sel("mouseEntered:"),
        cursorUpdate = Sel("cursorUpdate:"), displayIfNeeded = Sel("displayIfNeeded");
};
const CHotSelectors& Hot()
{
    static const CHotSelectors selectors;
    return selectors;
}

unsigned long EventType(id event) { return objc_msgSend<unsigned long>(event, Hot().type); }

// The methods run only on views of the widget classes, which are views: no kind check.
CWidgetBase* WidgetOf(id view)
{
    void* widget = nullptr;
    if (object_getInstanceVariable(view, Private::GetWidgetVariableName(), &widget) && widget != nullptr)
        return static_cast<CWidgetBase*>(widget);
    return CWidgetAdapter::FindAdapterOfView(view);
}

const char* TrackerVariableName() { return "m_GUIWidgetBaseDataMember"; }

CWidgetBase* TrackedWidget(id tracker)
{
    void* widget = nullptr;
    object_getInstanceVariable(tracker, TrackerVariableName(), &widget);
    return static_cast<CWidgetBase*>(widget);
}

} // namespace

// The run-time methods: each finds the widget of its view and answers the neutral value
// without one, so a view whose widget has gone keeps working.
struct CWidgetBaseMethods
{
    static void Input(id self, SEL selector, id event)
    {
        objc_msgSend(self, Hot().retain);
        if (CWidgetBase* widget = WidgetOf(self)) {
            COSXNativeNSEvent native(self, selector, event);
            widget->DispatchNativeInput(native);
        }
        objc_msgSend(self, Hot().release);
    }

    static id HitTest(id self, SEL selector, CGPoint point)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr)
            return nullptr;
        COSXNativeHitTestEvent event(self, selector, point);
        widget->OnHitTest(event);
        return event.GetResult();
    }

    static BOOL AcceptsFirstResponder(id self, SEL selector)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr)
            return NO;
        COSXNativeBoolReturnEvent event(self, selector);
        widget->OnAcceptsFirstResponder(event);
        return event.GetResult() ? YES : NO;
    }

    static BOOL BecomeFirstResponder(id self, SEL selector)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr)
            return YES;
        COSXNativeBoolReturnEvent event(self, selector);
        widget->OnBecomeFirstResponder(event);
        if (event.GetResult() && !widget->m_Focused) {
            widget->m_Focused = true;
            widget->m_FocusChangedEvent.Notify();
        }
        return event.GetResult() ? YES : NO;
    }

    static BOOL ResignFirstResponder(id self, SEL selector)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr)
            return YES;
        COSXNativeBoolReturnEvent event(self, selector);
        widget->OnResignFirstResponder(event);
        if (event.GetResult() && widget->m_Focused) {
            widget->m_Focused = false;
            widget->m_FocusChangedEvent.Notify();
        }
        return event.GetResult() ? YES : NO;
    }

    static BOOL CanBecomeKeyView(id self, SEL)
    {
        CWidgetBase* widget = WidgetOf(self);
        return widget == nullptr || widget->m_KeyViewAnswer ? YES : NO;
    }

    static void Dealloc(id self, SEL selector)
    {
        if (CWidgetBase* widget = WidgetOf(self)) {
            COSXNativeEvent event(self, selector);
            widget->OnNativeDealloc(event);
            return;
        }
        objc_super super{self, CWidgetBase::ClassAfter(self, selector, reinterpret_cast<IMP>(&Dealloc))};
        objc_msgSendSuper(&super, selector);
    }

    static void VisibilityChanged(id self, SEL)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr)
            return;
        const bool visible = objc_msgSend<BOOL>(self, Sel("isHidden")) == NO;
        if (visible != widget->m_Visible) {
            widget->m_Visible = visible;
            widget->m_VisibilityChangedEvent.Notify();
        }
    }

    static void SetEnabled(id self, SEL selector, BOOL enabled)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr)
            return;
        COSXNativeBoolEvent event(self, selector, enabled);
        widget->CallNative(&event);
        widget->OnEnableChanged(event);
        const bool value = enabled != NO;
        if (widget->m_Enabled != value) {
            widget->m_Enabled = value;
            widget->m_EnabledChangedEvent.Notify();
        }
    }

    static void FrameChanged(id self, SEL, id)
    {
        if (CWidgetBase* widget = WidgetOf(self))
            widget->UpdateGeometry();
    }

    static void MovedToWindow(id self, SEL selector)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr)
            return;
        COSXNativeEvent event(self, selector);
        widget->CallNative(&event);
        id view = static_cast<id>(widget->m_NativeObject);
        if (view == nullptr)
            return;
        id window = objc_msgSend<id>(view, Sel("window"));
        if (window == widget->m_CachedWindow)
            return;
        widget->m_CachedWindow = window;
        objc_msgSend(window, Sel("disableCursorRects"));
        widget->OnWindowChanged(event);
        widget->m_NativeWindowChangedEvent.Notify();
    }

    static void SetShouldNotMove(id self, SEL, char value)
    {
        if (CWidgetBase* widget = WidgetOf(self))
            widget->m_ShouldNotMove = value != 0;
    }

    static BOOL ShouldNotMove(id self, SEL)
    {
        CWidgetBase* widget = WidgetOf(self);
        return widget == nullptr || widget->m_ShouldNotMove ? YES : NO;
    }

    static unsigned long DraggingEntered(id self, SEL selector, id info)
    {
        CWidgetBase* widget = WidgetOf(self);
        return widget == nullptr ? 0 : widget->m_DragDropHandler.DraggingEntered(self, selector, info);
    }

    static unsigned long DraggingUpdated(id self, SEL selector, id info)
    {
        CWidgetBase* widget = WidgetOf(self);
        return widget == nullptr ? 0 : widget->m_DragDropHandler.DraggingUpdated(self, selector, info);
    }

    static void DraggingExited(id self, SEL selector, id info)
    {
        if (CWidgetBase* widget = WidgetOf(self))
            widget->m_DragDropHandler.DraggingExited(self, selector, info);
    }

    static BOOL PrepareForDragOperation(id self, SEL selector, id info)
    {
        CWidgetBase* widget = WidgetOf(self);
        return widget == nullptr ? NO : widget->m_DragDropHandler.PrepareForDragOperation(self, selector, info);
    }

    static BOOL PerformDragOperation(id self, SEL selector, id info)
    {
        CWidgetBase* widget = WidgetOf(self);
        return widget == nullptr ? NO : widget->m_DragDropHandler.PerformDragOperation(self, selector, info);
    }

    static BOOL ClipsToBounds(id self, SEL selector)
    {
        CWidgetBase* widget = WidgetOf(self);
        if (widget == nullptr || widget->GetDrawerGraphics() != nullptr)
            return YES;
        COSXNativeBoolReturnEvent event(self, selector);
        widget->CallNative(&event);
        return event.GetResult() ? YES : NO;
    }

    static void TrackerEvent(id self, SEL selector, id event)
    {
        CWidgetBase* widget = TrackedWidget(self);
        id view = widget != nullptr ? static_cast<id>(widget->m_NativeObject) : nullptr;
        if (view == nullptr)
            return;
        // Positions are read against the view, so the event names it as receiver.
        COSXNativeNSEvent native(view, selector, event);
        widget->OnTrackerEvent(native);
    }
};

namespace {

using M = CWidgetBaseMethods;

Class TrackerClass()
{
    static const Core::CCharString name(Private::OSXMakeUniqueClassName("CWidgetBase_ObjCAreaTrackerClass"), true);
    return Private::OSXFindOrBuildClass(name, nullptr, [](Class cls) {
        for (const char* selector : {"mouseMoved:", "mouseEntered:", "mouseExited:", "cursorUpdate:"})
            class_addMethod(cls, Sel(selector), AsIMP(&M::TrackerEvent), "v@:@");
        class_addIvar(cls, TrackerVariableName(), sizeof(void*), 3, "^v");
    });
}

} // namespace

CWidgetBase::CWidgetBase()
    : m_TimerProvider(nullptr), m_ThreadInvoker(nullptr), m_DisplayCommand(this, &CWidgetBase::Display),
      m_RecursiveDrawer(*this)
{
    // Cheap stores; a widget existing means the roots need them.
    InstallNativeWidgetHooks();
    EnsureActivationPolicy();
    m_Tracker = class_createInstance(TrackerClass(), 0);
    if (m_Tracker != nullptr)
        object_setInstanceVariable(m_Tracker, TrackerVariableName(), this);
}

CWidgetBase::~CWidgetBase()
{
    if (id view = static_cast<id>(m_NativeObject)) {
        Private::SetWidgetOfView(view, nullptr);
        DetachNative();
        m_NativeObject = nullptr;
        Private::RemoveViewFromSuperview(view);
    }
    objc_msgSend(m_TrackingArea, Sel("release"));
    m_TrackingArea = nullptr;
    objc_msgSend(m_Tracker, Sel("release"));
    m_Tracker = nullptr;
}

Class CWidgetBase::ClassAfter(id object, SEL selector, IMP own)
{
    Class cls = object_getClass(object);
    while (cls != nullptr && class_getMethodImplementation(cls, selector) == own)
        cls = class_getSuperclass(cls);
    return cls;
}

bool CWidgetBase::HasFocus() const { return m_Focused; }

void CWidgetBase::SetOpacity(float opacity)
{
    opacity = ClampOpacity(opacity);
    objc_msgSend<void, double>(static_cast<id>(m_NativeObject), Sel("setAlphaValue:"), opacity);
    CWidgetRoot::SetOpacity(opacity);
}

bool CWidgetBase::AddDragSource(IDragDropSource* source) { return m_DragDropHandler.AddSource(source); }
bool CWidgetBase::RemoveDragSource(IDragDropSource* source) { return m_DragDropHandler.RemoveSource(source); }
bool CWidgetBase::AddDropTarget(IDragDropTarget* target) { return m_DragDropHandler.AddTarget(target); }
bool CWidgetBase::RemoveDropTarget(IDragDropTarget* target) { return m_DragDropHandler.RemoveTarget(target); }

void CWidgetBase::Invalidate(const Core::C2DRectangle& rect)
{
    if (m_NativeObject == nullptr)
        return;
    Private::InvalidateViewRect(static_cast<id>(m_NativeObject), rect);
    if (!m_DisplayPending && m_ImmediateDisplay)
        m_DisplayPending = m_ThreadInvoker.Post(&m_DisplayCommand, 0);
}

void CWidgetBase::InvalidateAll()
{
    if (m_NativeObject == nullptr)
        return;
    Private::InvalidateView(static_cast<id>(m_NativeObject));
    if (!m_DisplayPending && m_ImmediateDisplay)
        m_DisplayPending = m_ThreadInvoker.Post(&m_DisplayCommand, 0);
}

void CWidgetBase::Display()
{
    m_DisplayPending = false;
    // A view on its way out is not drawn again.
    if (m_NativeObject != nullptr && !m_LettingGo)
        objc_msgSend(static_cast<id>(m_NativeObject), Hot().displayIfNeeded);
}

void CWidgetBase::DestroyNativeObject()
{
    if (m_NativeObject == nullptr || m_LettingGo)
        return;
    m_LettingGo = true;
    id view = static_cast<id>(m_NativeObject);
    // The superview may hold the last reference: the deallocation path then forgets the view.
    Private::RemoveViewFromSuperview(view);
    if (m_NativeObject != nullptr) {
        m_NativeDestroyedEvent.Notify();
        COSXNativeEvent event(nullptr, Sel("dealloc"));
        OnDestroyed(event);
        Private::SetWidgetOfView(view, nullptr);
        DetachNative();
        ForgetView();
    }
    m_LettingGo = false;
}

void CWidgetBase::ForgetView()
{
    m_NativeObject = nullptr;
    m_ShouldNotMove = false;
    m_CreatingParent = nullptr;
    m_NativeSuperclass = nullptr;
    m_CachedWindow = nullptr;
    m_Focused = false;
}

bool CWidgetBase::CanBecomeKeyView()
{
    id view = static_cast<id>(m_NativeObject);
    return view != nullptr && objc_msgSend<BOOL>(view, Sel("canBecomeKeyView")) == YES;
}

Class CWidgetBase::GetViewClass(Class baseClass, const char* name)
{
    m_NativeSuperclass = baseClass;
    if (baseClass == nullptr || name == nullptr)
        return nullptr;
    Core::CCharString fullName(Private::OSXMakeUniqueClassName(name), true);
    fullName.Append("_");
    fullName.Append(class_getName(baseClass));
    if (Class found = Private::OSXFindClass(fullName))
        return found;
    Class cls = Private::OSXAllocateClass(fullName, class_getName(baseClass));
    if (cls == nullptr)
        return Private::OSXFindClass(fullName);
    RegisterViewMethods(cls, fullName);
    Private::OSXRegisterClass(cls);
    // Another builder may have recorded the name first.
    Class recorded = Private::OSXFindClass(fullName);
    if (recorded != cls)
        objc_disposeClassPair(cls);
    return recorded;
}

void CWidgetBase::RegisterViewMethods(Class cls, const char*)
{
    for (const char* selector : kInputSelectors)
        class_addMethod(cls, Sel(selector), AsIMP(&M::Input), "v@:@");
    class_addMethod(cls, Sel("hitTest:"), AsIMP(&M::HitTest), "@@:{CGPoint=dd}");
    class_addMethod(cls, Sel("acceptsFirstResponder"), AsIMP(&M::AcceptsFirstResponder), "c@:");
    class_addMethod(cls, Sel("becomeFirstResponder"), AsIMP(&M::BecomeFirstResponder), "c@:");
    class_addMethod(cls, Sel("resignFirstResponder"), AsIMP(&M::ResignFirstResponder), "c@:");
    class_addMethod(cls, Sel("canBecomeKeyView"), AsIMP(&M::CanBecomeKeyView), "c@:");
    class_addMethod(cls, Sel("dealloc"), AsIMP(&M::Dealloc), "v@:");
    class_addMethod(cls, Sel("viewDidHide"), AsIMP(&M::VisibilityChanged), "v@:");
    class_addMethod(cls, Sel("viewDidUnhide"), AsIMP(&M::VisibilityChanged), "v@:");
    class_addMethod(cls, Sel("setEnabled:"), AsIMP(&M::SetEnabled), "v@:B");
    class_addMethod(cls, Sel(FrameChangedSelectorName()), AsIMP(&M::FrameChanged), "v@:@");
    class_addMethod(cls, Sel("viewDidMoveToWindow"), AsIMP(&M::MovedToWindow), "v@:");
    class_addMethod(cls, Sel("qzxExtSetShouldNotMoveWhileResize:"), AsIMP(&M::SetShouldNotMove), "v@:c");
    class_addMethod(cls, Sel("qzxExtShouldNotMoveWhileResize"), AsIMP(&M::ShouldNotMove), "c@:");
    class_addMethod(cls, Sel("draggingEntered:"), AsIMP(&M::DraggingEntered), "Q@:@");
    class_addMethod(cls, Sel("draggingUpdated:"), AsIMP(&M::DraggingUpdated), "Q@:@");
    class_addMethod(cls, Sel("draggingExited:"), AsIMP(&M::DraggingExited), "v@:@");
    class_addMethod(cls, Sel("prepareForDragOperation:"), AsIMP(&M::PrepareForDragOperation), "c@:@");
    class_addMethod(cls, Sel("performDragOperation:"), AsIMP(&M::PerformDragOperation), "c@:@");
    class_addMethod(cls, Sel("clipsToBounds"), AsIMP(&M::ClipsToBounds), "c@:");
}

void CWidgetBase::BindToCurrentThread()
{
    // Only the main thread has a run loop the layer pumps.
    Platform::CThreadRunLoop& main = Platform::CThreadRunLoop::GetMain();
    Platform::CThreadRunLoop* loop = main.IsCurrentThread() ? &main : nullptr;
    m_ThreadInvoker.SetThread(loop);
    m_TimerProvider.SetRunLoop(loop);
}

bool CWidgetBase::IsOnMainThread(CWidgetBase& widget) { return widget.m_ThreadInvoker.IsCurrentThread(); }

void CWidgetBase::AttachNative()
{
    id view = static_cast<id>(m_NativeObject);
    if (view == nullptr)
        return;
    m_DragDropHandler.SetView(view);
    objc_msgSend<void, id, SEL, const char*, id>(NativeUIDefaultNotificationCenter(),
                                                 Sel("addObserver:selector:name:object:"), view,
                                                 Sel(FrameChangedSelectorName()), NSViewFrameDidChangeNotification, view);
    objc_msgSend<void, BOOL>(view, Sel("setPostsFrameChangedNotifications:"), YES);
    objc_msgSend(m_TrackingArea, Sel("release"));
    const CGRect bounds = objc_msgSend<CGRect>(view, Sel("bounds"));
    m_TrackingArea = NativeUICreateTrackingArea(bounds, kTrackingOptions, m_Tracker);
    objc_msgSend<void, id>(view, Sel("addTrackingArea:"), m_TrackingArea);
    m_Attached = true;
}

void CWidgetBase::DetachNative()
{
    id view = static_cast<id>(m_NativeObject);
    if (m_Attached && view != nullptr) {
        objc_msgSend<void, id, const char*, id>(NativeUIDefaultNotificationCenter(),
                                                Sel("removeObserver:name:object:"), view,
                                                NSViewFrameDidChangeNotification, view);
        objc_msgSend<void, id>(view, Sel("removeTrackingArea:"), m_TrackingArea);
        m_DragDropHandler.SetView(nullptr);
    }
    objc_msgSend(m_TrackingArea, Sel("release"));
    m_TrackingArea = nullptr;
    m_Attached = false;
}

bool CWidgetBase::AcceptsHit(const Core::C2DPoint&) const { return m_MouseSensitive; }

void CWidgetBase::OnNativeDealloc(COSXNativeEvent& event)
{
    m_LettingGo = true;
    // Posted work still runs (it may clean up), but finds the view going.
    m_ThreadInvoker.Flush();
    m_NativeDestroyedEvent.Notify();
    OnDestroyed(event);
    DetachNative();
    m_EventsEvent.Notify(event);
    CallNative(&event);
    ForgetView();
    m_LettingGo = false;
}

void CWidgetBase::CallNative(INativeEvent* event)
{
    if (event != nullptr && m_NativeObject != nullptr && m_NativeSuperclass != nullptr)
        event->CallSuper(m_NativeSuperclass);
}

void CWidgetBase::OnInputEvent(COSXNativeNSEvent& event)
{
    if (EventType(event.GetEvent()) == NSEventTypeLeftMouseDragged) {
        Private::COSXMouseEvent mouse(event, true, false, false);
        if (m_DragDropHandler.OnMouseDrag(mouse)) {
            ResetButtonStates();
            return;
        }
    }
    CallNative(&event);
}

void CWidgetBase::OnDestroyed(INativeEvent&)
{
    m_ThreadInvoker.Discard();
    m_TimerProvider.SetRunLoop(nullptr);
    m_DisplayPending = false;
}

void CWidgetBase::UpdateGeometry()
{
    id view = static_cast<id>(m_NativeObject);
    if (view == nullptr)
        return;
    const Core::C2DSize size = Private::GetViewSize(view);
    m_Size = size;
    m_RequestedSize = size;
    m_Position = PositionFromNative(Private::GetViewPosition(view));
    const Core::C2DSize lastSize = m_LastSize;
    const int newHeight = std::max(1, size.height), oldHeight = std::max(1, lastSize.height);
    if (newHeight != oldHeight && objc_msgSend<BOOL>(view, Sel("isFlipped")) == NO) {
        // Children keep their distance from the top edge.
        static const SEL answersSel = Sel("respondsToSelector:"), shouldNotMove = Sel("qzxExtShouldNotMoveWhileResize");
        const double shift = newHeight - oldHeight;
        const std::size_t count = NativeUIViewSubviewCount(view);
        for (std::size_t i = 0; i < count; ++i) {
            id child = NativeUIViewSubviewAt(view, i);
            const bool answers = objc_msgSend<BOOL, SEL>(child, answersSel, shouldNotMove) == YES;
            const bool moves = answers ? objc_msgSend<BOOL>(child, shouldNotMove) == NO : WidgetOf(child) != nullptr;
            if (!moves)
                continue;
            CGPoint origin = objc_msgSend<CGRect>(child, Sel("frame")).origin;
            origin.y += shift;
            objc_msgSend<void, CGPoint>(child, Sel("setFrameOrigin:"), origin);
        }
    }
    const bool sizeChanged = size != lastSize, positionChanged = m_Position != m_LastPosition;
    m_LastSize = size;
    m_LastPosition = m_Position;
    OnGeometryChanged();
    if (sizeChanged) {
        m_SizeChangedEvent.Notify();
        m_ResizedEvent.Notify();
    }
    if (positionChanged)
        m_AbsolutePositionChangedEvent.Notify();
    Private::CDummyEvent dummy;
    m_EventsEvent.Notify(dummy);
}

void CWidgetBase::DispatchNativeInput(COSXNativeNSEvent& event)
{
    id nsEvent = event.GetEvent();
    if (nsEvent == nullptr)
        return;
    const unsigned long type = EventType(nsEvent);
    if (type == NSEventTypeLeftMouseDown) {
        Private::COSXMouseEvent mouse(event, true, false, false);
        m_DragDropHandler.OnMouseDown(mouse);
    } else if (type == NSEventTypeLeftMouseUp) {
        m_DragDropHandler.OnMouseUp();
    }
    id view = static_cast<id>(event.GetReceiver());
    OnInputEvent(event);
    // A handler may have destroyed the widget's view.
    if (WidgetOf(view) == this)
        NotifyInputListeners(event);
}

void CWidgetBase::NotifyInputListeners(COSXNativeNSEvent& event)
{
    switch (EventType(event.GetEvent())) {
    case NSEventTypeMouseMoved:
    case NSEventTypeLeftMouseDragged:
    case NSEventTypeRightMouseDragged:
    case NSEventTypeOtherMouseDragged: {
        if (m_MouseMoveEvent.GetListenerCount() == 0)
            break;
        Private::COSXMouseEvent mouse(event, false, false, false);
        const Core::C2DPoint position = mouse.GetPosition();
        if (AcceptsHit(position))
            m_MouseMoveEvent.Notify(position);
        break;
    }
    case NSEventTypeKeyDown: {
        Private::COSXKeyEvent key(event);
        m_KeyDownManager.Notify(key);
        Private::COSXDummyCharKeyEvent character(event);
        if (Private::MakeCharacterEvent(key, character))
            m_KeyDownManager.Notify(character);
        break;
    }
    case NSEventTypeKeyUp: {
        Private::COSXKeyEvent key(event);
        m_KeyUpManager.Notify(key);
        break;
    }
    case NSEventTypeScrollWheel: {
        Private::COSXMouseWheelEvent wheel(event);
        m_MouseWheelEvent.Notify(wheel);
        break;
    }
    default:
        break;
    }
    if (m_EventsEvent.GetListenerCount() != 0) {
        COSXNativeNSEvent copy(event);
        m_EventsEvent.Notify(copy);
    }
}

void CWidgetBase::OnTrackerEvent(COSXNativeNSEvent& event)
{
    id view = static_cast<id>(m_NativeObject);
    id nsEvent = event.GetEvent();
    if (view == nullptr || nsEvent == nullptr)
        return;
    const CHotSelectors& hot = Hot();
    const SEL selector = static_cast<SEL>(const_cast<void*>(event.GetSelector()));
    const bool moved = selector == hot.mouseMoved, entered = selector == hot.mouseEntered;
    if (moved || entered) {
        id top = view;
        while (id parent = objc_msgSend<id>(top, hot.superview))
            top = parent;
        const CGPoint inWindow = objc_msgSend<CGPoint>(nsEvent, hot.locationInWindow);
        const CGPoint point = objc_msgSend<CGPoint, CGPoint, id>(top, hot.convertFrom, inWindow, nullptr);
        if (objc_msgSend<id, CGPoint>(top, hot.hitTest, point) != view) {
            if (moved && m_MouseOver) {
                OnTrackingEvent(event);
                if (m_MouseOver) {
                    m_MouseOver = false;
                    m_MouseOverChangedEvent.Notify();
                }
            }
            return;
        }
    }
    if (moved || entered || selector == hot.cursorUpdate) {
        void* cursor = m_Cursor != nullptr ? m_Cursor->GetCursorHandle() : nullptr;
        // The shared arrow: made once by the layer, never released here.
        Private::SetCurrentCursor(cursor != nullptr ? static_cast<id>(cursor) : Private::GetSystemCursor(0));
    }
    OnTrackingEvent(event);
    if (m_EventsEvent.GetListenerCount() != 0) {
        COSXNativeNSEvent copy(event);
        m_EventsEvent.Notify(copy);
    }
}

} // namespace Corvel::GUI
