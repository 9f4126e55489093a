/*
 * Holds a widget's state in members and mirrors it to the native view through the Private helpers.
 * Setters for enabling, visibility and opacity ignore an unchanged value, store the new one, touch
 * the view and only then notify, so a listener already reads the new state. Positions are kept
 * relative to the creating parent, while the view's frame uses the sum over the chain of such
 * parents. Two process-wide hooks supply view adoption and child iterators, which keeps this class
 * independent of the code that provides them.
 */
#include "GUI/CWidgetRoot.h"

#include "GUI/ClampOpacity.h"
#include "GUI/OSXGUIUtils.h"
#include "Platform/NativeUI/NativeObjectHelpers.h"

namespace Corvel::GUI {

namespace {
using NativeUI::Detail::Native;
} // namespace

// Constant-initialised, so a hook installed while another file's statics are being set up is not
// overwritten later.
std::atomic<CWidgetRoot::AdoptViewHook> CWidgetRoot::s_AdoptViewHook{nullptr};
std::atomic<CWidgetRoot::ChildIteratorHook> CWidgetRoot::s_ChildIteratorHook{nullptr};

CWidgetRoot::CWidgetRoot() = default;

CWidgetRoot::~CWidgetRoot()
{
    // Notified before anything is cleared, so listeners can still reach the native object and the
    // cursor. Parts of derived classes are already gone by then, and virtual calls resolve to this
    // class.
    m_DeletingEvent.Notify();
    m_NativeObject = nullptr;
    delete m_Cursor;
    m_Cursor = nullptr;
}

void CWidgetRoot::SetAdoptViewHook(AdoptViewHook hook) { s_AdoptViewHook.store(hook); }

void CWidgetRoot::SetChildIteratorHook(ChildIteratorHook hook) { s_ChildIteratorHook.store(hook); }

IWidget* CWidgetRoot::FromNativeObject(void* view)
{
    // A native widget class has this root as its first and only base, so the widget the
    // view points back to starts with its root.
    return reinterpret_cast<CWidgetRoot*>(Private::GetWidgetOfView(Native(view)));
}

// The inverse of the sum made in SetPosition: with the creating parent at (100, 50), a native
// origin of (110, 60) gives (10, 10).
Core::C2DPoint CWidgetRoot::PositionFromNative(const Core::C2DPoint& nativePosition)
{
    if (m_CreatingParent == nullptr)
        return nativePosition;
    return nativePosition + -m_CreatingParent->GetAbsolutePosition();
}

bool CWidgetRoot::IsEnabled() const { return m_Enabled; }

Core::IEventProvider& CWidgetRoot::GetEnableChangedEvent() const { return m_EnabledChangedEvent; }

void CWidgetRoot::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Private::SetViewEnabled(Native(m_NativeObject), enabled);
    m_EnabledChangedEvent.Notify();
}

void* CWidgetRoot::GetOwningWindow() { return Private::GetViewWindow(Native(m_NativeObject)); }

// Records what was asked for, whether or not a view exists; IsShown asks the view for its actual
// state.
void CWidgetRoot::SetVisible(bool visible)
{
    if (visible == m_Visible)
        return;
    m_Visible = visible;
    Private::SetViewVisible(Native(m_NativeObject), visible);
    m_VisibilityChangedEvent.Notify();
}

bool CWidgetRoot::IsVisible() const { return m_Visible; }

bool CWidgetRoot::IsShown() const
{
    // Without a view the widget counts as shown, even if m_Visible is false.
    return m_NativeObject == nullptr || Private::IsViewVisible(Native(m_NativeObject));
}

Core::IEventProvider& CWidgetRoot::GetVisibilityChangedEvent() { return m_VisibilityChangedEvent; }

Core::C2DPoint CWidgetRoot::SetPosition(const Core::C2DPoint& position)
{
    Core::C2DPoint target = position;
    // The view lies in the native parent's coordinates, so the light parent's offset is added:
    // position (10, 10) under a parent at (100, 50) moves the view to (110, 60), while m_Position
    // stays (10, 10).
    if (m_CreatingParent != nullptr)
        target += m_CreatingParent->GetAbsolutePosition();
    NativeUI::id view = Native(m_NativeObject);
    // A content view reads (0, 0) and is never moved.
    if (view != nullptr && Private::GetViewPosition(view) != target)
        Private::SetViewPosition(view, target);
    // Stored after the view has moved, so the caller's value replaces any position that frame
    // notifications wrote during the move.
    m_Position = position;
    return m_Position;
}

void CWidgetRoot::Move(const Core::C2DPoint& delta)
{
    Private::MoveViewBy(Native(m_NativeObject), delta);
    m_Position += delta;
}

Core::C2DPoint CWidgetRoot::GetPosition() { return m_Position; }

void CWidgetRoot::BringToFront() { Private::BringViewToFront(Native(m_NativeObject)); }

bool CWidgetRoot::IsTransparent() const
{
    // A widget without a view counts as transparent.
    return m_NativeObject == nullptr || !Private::IsViewOpaque(Native(m_NativeObject));
}

void CWidgetRoot::SetFocus(bool focus)
{
    // Giving the focus away has no platform step of its own: the window keeps its
    // first responder until another view takes it.
    if (focus)
        Private::SetFocusToView(Native(m_NativeObject));
}

bool CWidgetRoot::HasFocus() const { return Private::HasViewFocus(Native(m_NativeObject)); }

Core::IEventProvider& CWidgetRoot::GetFocusChangedEvent() { return m_FocusChangedEvent; }

void CWidgetRoot::SetOpacity(float opacity)
{
    // Clamped before the comparison, so a value outside the range that clamps to the current
    // opacity neither repaints nor notifies.
    opacity = ClampOpacity(opacity);
    if (opacity == m_Opacity)
        return;
    m_Opacity = opacity;
    // The opacity is not handed to the view here; the repaint is what makes a change take effect.
    InvalidateAll();
    m_OpacityChangedEvent.Notify();
}

float CWidgetRoot::GetOpacity() const { return m_Opacity; }

Core::IEventProvider& CWidgetRoot::GetOpacityChangedEvent() { return m_OpacityChangedEvent; }

Core::TIArgEventProvider<const IEvent&>& CWidgetRoot::GetEventsEvent() { return m_EventsEvent; }

void CWidgetRoot::SetFocusable(bool focusable) { m_Focusable = focusable; }

bool CWidgetRoot::IsFocusable() const { return m_Focusable; }

void CWidgetRoot::SetFocusOnMouseEnter(bool focus) { m_FocusOnMouseEnter = focus; }

bool CWidgetRoot::IsFocusOnMouseEnter() const { return m_FocusOnMouseEnter; }

bool CWidgetRoot::IsMouseOver() const { return m_MouseOver; }

bool CWidgetRoot::HitTest(const Core::C2DPoint& point) const
{
    return Private::HitTestView(Native(m_NativeObject), point);
}

Core::TIArgEventProvider<const Core::C2DPoint&>& CWidgetRoot::GetMouseHoverEvent() { return m_MouseHoverEvent; }

Core::IEventProvider& CWidgetRoot::GetMouseOverChangedEvent() { return m_MouseOverChangedEvent; }

Core::TIArgEventProvider<const Core::C2DPoint&>& CWidgetRoot::GetMouseMoveEvent() { return m_MouseMoveEvent; }

Core::TIArgEventProvider<const IMouseEvent&>& CWidgetRoot::GetMouseButtonEvent() { return m_MouseButtonEvent; }

Core::TIArgEventProvider<const IMouseEvent&>& CWidgetRoot::GetMouseDoubleClickEvent()
{
    return m_MouseDoubleClickEvent;
}

Core::TIArgEventProvider<const IMouseWheelEvent&>& CWidgetRoot::GetMouseWheelEvent() { return m_MouseWheelEvent; }

void CWidgetRoot::SetMouseSensitive(bool sensitive) { m_MouseSensitive = sensitive; }

bool CWidgetRoot::IsMouseSensitive() const { return m_MouseSensitive; }

// Key-down and key-up have separate managers, so one filter used for both gives independent
// subscriptions.
Core::TIArgEventProvider<const IKeyEvent&>& CWidgetRoot::GetKeyDownEvent(const IKeyEventFilter* filter)
{
    return m_KeyDownManager.GetKeyEvents(filter);
}

Core::TIArgEventProvider<const IKeyEvent&>& CWidgetRoot::GetKeyUpEvent(const IKeyEventFilter* filter)
{
    return m_KeyUpManager.GetKeyEvents(filter);
}

void CWidgetRoot::InvalidateAll()
{
    // Nothing is lost without a view, as there is no drawn content to refresh.
    if (m_NativeObject != nullptr)
        Invalidate(Core::C2DRectangle(Core::C2DPoint(), GetSize()));
}

// Takes a copy, so the caller keeps ownership of its cursor; null removes the one held. A pointer
// from an earlier GetCursor is dangling after this call.
void CWidgetRoot::SetCursor(const ICursor* cursor)
{
    // Cloned first: the cursor given may be the one held.
    ICursor* clone = cursor != nullptr ? cursor->Clone() : nullptr;
    delete m_Cursor;
    m_Cursor = clone;
}

ICursor* CWidgetRoot::GetCursor() { return m_Cursor; }

// Looks for the parent's widget in two steps: the back-pointer of the parent view, then the adopt
// hook for a view that has none. Null means there is no parent view, no hook, or a hook that
// declined.
IWidget* CWidgetRoot::GetNativeParent()
{
    void* parent = Private::GetParentView(Native(m_NativeObject));
    if (parent == nullptr)
        return nullptr;
    if (IWidget* widget = FromNativeObject(parent))
        return widget;
    AdoptViewHook adopt = s_AdoptViewHook.load();
    return adopt != nullptr ? adopt(parent) : nullptr;
}

Core::C2DPoint CWidgetRoot::GetAbsolutePosition()
{
    // Recursion through the creating parents: positions (5, 5), (10, 10) and (100, 50) along the
    // chain add up to (115, 65). Without a creating parent it is the widget's own position.
    Core::C2DPoint position = GetPosition();
    if (m_CreatingParent != nullptr)
        position += m_CreatingParent->GetAbsolutePosition();
    return position;
}

Core::IEventProvider& CWidgetRoot::GetAbsolutePositionChangedEvent() { return m_AbsolutePositionChangedEvent; }

void* CWidgetRoot::GetNativeObject() { return m_NativeObject; }

void CWidgetRoot::SetParent(IWidget* parent)
{
    // Null is ignored and does not detach the view; DestroyNativeObject takes it out of its
    // superview.
    if (parent != nullptr)
        Private::ReparentView(Native(m_NativeObject), Native(parent->GetNativeObject()));
}

// Returns null while no hook is installed, so callers must check before iterating.
Containers::IIterator<IWidget>* CWidgetRoot::CreateChildIterator(unsigned flags)
{
    ChildIteratorHook make = s_ChildIteratorHook.load();
    return make != nullptr ? make(this, flags) : nullptr;
}

void CWidgetRoot::MoveAbove(IWidget* sibling)
{
    if (sibling != nullptr)
        Private::PlaceViewAbove(Native(m_NativeObject), Native(sibling->GetNativeObject()));
}

void CWidgetRoot::SendToBack() { Private::SendViewToBack(Native(m_NativeObject)); }

void CWidgetRoot::MoveBelow(IWidget* sibling)
{
    if (sibling != nullptr)
        Private::PlaceViewBelow(Native(m_NativeObject), Native(sibling->GetNativeObject()));
}

Core::C2DPoint CWidgetRoot::GetScreenPosition() { return Private::GetViewScreenPosition(Native(m_NativeObject)); }

Core::IEventProvider& CWidgetRoot::GetNativeWindowChangedEvent() { return m_NativeWindowChangedEvent; }

Core::IEventProvider& CWidgetRoot::GetResizedEvent() { return m_ResizedEvent; }

Core::IEventProvider& CWidgetRoot::GetDeletingEvent() { return m_DeletingEvent; }

void CWidgetRoot::DestroyNativeObject()
{
    if (m_NativeObject == nullptr)
        return;
    // Drained on leaving the method, after m_NativeObject is cleared, so objects autoreleased by
    // the removal go away here rather than at the end of the event loop's turn.
    Private::CScopedAutoreleasePool pool;
    Private::RemoveViewFromSuperview(Native(m_NativeObject));
    m_NativeObject = nullptr;
}

Core::IEventProvider& CWidgetRoot::GetNativeCreatedEvent() { return m_NativeCreatedEvent; }

Core::IEventProvider& CWidgetRoot::GetNativeDestroyedEvent() { return m_NativeDestroyedEvent; }

bool CWidgetRoot::IsCreated() const { return m_NativeObject != nullptr; }

// Answered from the stored size, so it also works before the view exists.
Core::C2DSize CWidgetRoot::GetClientSize() { return m_Size; }

Core::C2DRectangle CWidgetRoot::GetClientRect() { return Private::MakeClientRect(m_Size); }

double CWidgetRoot::GetScaleFactor() const { return Private::GetViewScaleFactor(Native(m_NativeObject)); }

void CWidgetRoot::ProcessNativeObject(Core::TIArgCommand<void*>& callback)
{
    // The command is not executed at all without a view, so it never receives null.
    if (m_NativeObject != nullptr)
        callback.Execute(m_NativeObject);
}

Core::C2DSize CWidgetRoot::GetSize() const { return m_Size; }

Core::IEventProvider& CWidgetRoot::GetSizeChangedEvent() { return m_SizeChangedEvent; }

void CWidgetRoot::SetSize(const Core::C2DSize& size)
{
    // Written before the resize and read back after it. If 100 x 20 is requested and a
    // notification changes m_RequestedSize to 100 x 24, m_Size ends as 100 x 24; without a change
    // it is the size passed in.
    m_RequestedSize = size;
    // The view's frame notifications may update the requested size during the resize.
    Private::SetViewSize(Native(m_NativeObject), size);
    m_Size = m_RequestedSize;
}

} // namespace Corvel::GUI
