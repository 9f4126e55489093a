#pragma once
#include <atomic>

#include "Core/CEventProvider.h"
#include "Core/C2DSize.h"
#include "DataModel/TArgEventProvider.h"
#include "GUI/CKeyEventsManager.h"
#include "GUI/ICursor.h"
#include "GUI/IWidget.h"
#include "GUI/IWindowProc.h"

namespace Corvel::GUI {

// The root of every native widget: keeps the widget's settings while its view does not
// exist and applies what needs only the view's basic messages. The native widget classes
// create and destroy the view, keep the size and position in step with its frame, fire the
// native events and supply the operations left pure here. Main thread only.
class CWidgetRoot : public virtual IWidget, public IWindowProc
{
public:
    // A widget for a view the toolkit does not know (a host's view), or null.
    using AdoptViewHook = IWidget* (*)(void* view);
    // An iterator over a widget's child widgets, owned by the caller, or null.
    using ChildIteratorHook = Containers::IIterator<IWidget>* (*)(IWidget* widget, unsigned flags);

    CWidgetRoot();
    ~CWidgetRoot() override;
    CWidgetRoot(const CWidgetRoot&) = delete;
    CWidgetRoot& operator=(const CWidgetRoot&) = delete;

    // Until installed, no view is adopted and no child iterator made.
    static void SetAdoptViewHook(AdoptViewHook hook);
    static void SetChildIteratorHook(ChildIteratorHook hook);

    // The toolkit widget of a view: the view's back-pointer, else null.
    static IWidget* FromNativeObject(void* view);

    // A native frame origin as the widget's position: less the creating parent's absolute
    // position.
    Core::C2DPoint PositionFromNative(const Core::C2DPoint& nativePosition);

    // IEnable
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;
    void SetEnabled(bool enabled) override;

    // IObject
    void* GetOwningWindow() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsShown() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override;
    Core::C2DPoint SetPosition(const Core::C2DPoint& position) override;
    void Move(const Core::C2DPoint& delta) override;
    Core::C2DPoint GetPosition() override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override;
    void SetOpacity(float opacity) override;
    float GetOpacity() const override;
    Core::IEventProvider& GetOpacityChangedEvent() override;
    Core::TIArgEventProvider<const IEvent&>& GetEventsEvent() override;

    // IWidgetBase
    void SetFocusable(bool focusable) override;
    bool IsFocusable() const override;
    void SetFocusOnMouseEnter(bool focus) override;
    bool IsFocusOnMouseEnter() const override;
    bool IsMouseOver() const override;
    bool HitTest(const Core::C2DPoint& point) const override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override;
    Core::IEventProvider& GetMouseOverChangedEvent() override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() override;
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() override;
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() override;
    Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() override;
    void SetMouseSensitive(bool sensitive) override;
    bool IsMouseSensitive() const override;
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyDownEvent(const IKeyEventFilter* filter) override;
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyUpEvent(const IKeyEventFilter* filter) override;
    void InvalidateAll() override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() override;
    IWidget* GetNativeParent() override;
    Core::C2DPoint GetAbsolutePosition() override;
    Core::IEventProvider& GetAbsolutePositionChangedEvent() override;

    // IWidget
    void* GetNativeObject() override;
    void SetParent(IWidget* parent) override;
    Containers::IIterator<IWidget>* CreateChildIterator(unsigned flags) override;
    void MoveAbove(IWidget* sibling) override;
    void SendToBack() override;
    void MoveBelow(IWidget* sibling) override;
    Core::C2DPoint GetScreenPosition() override;
    Core::IEventProvider& GetNativeWindowChangedEvent() override;
    Core::IEventProvider& GetResizedEvent() override;
    Core::IEventProvider& GetDeletingEvent() override;

    // ISystemObject
    void DestroyNativeObject() override;
    Core::IEventProvider& GetNativeCreatedEvent() override;
    Core::IEventProvider& GetNativeDestroyedEvent() override;
    bool IsCreated() const override;
    Core::C2DSize GetClientSize() override;
    Core::C2DRectangle GetClientRect() override;
    double GetScaleFactor() const override;
    void ProcessNativeObject(Core::TIArgCommand<void*>& callback) override;

    // I2DSize
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override;
    void SetSize(const Core::C2DSize& size) override;

protected:
    // Set and cleared by the native classes.
    void* m_NativeObject = nullptr;
    ICursor* m_Cursor = nullptr;  // owned
    Core::CEventProvider m_MouseOverChangedEvent;
    bool m_MouseOver = false;
    Core::CEventProvider m_NativeCreatedEvent;
    Core::CEventProvider m_NativeDestroyedEvent;
    Core::CEventProvider m_DeletingEvent;
    Core::CEventProvider m_SizeChangedEvent;
    Core::CEventProvider m_ResizedEvent;
    Core::CEventProvider m_FocusChangedEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_MouseHoverEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_MouseMoveEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_MouseButtonEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_MouseDoubleClickEvent;
    Core::TArgEventProvider<const IMouseWheelEvent&> m_MouseWheelEvent;
    Core::TArgEventProvider<const IEvent&> m_EventsEvent;
    Core::CEventProvider m_OpacityChangedEvent;
    mutable Core::CEventProvider m_EnabledChangedEvent;
    Core::CEventProvider m_VisibilityChangedEvent;
    Core::CEventProvider m_AbsolutePositionChangedEvent;
    Core::CEventProvider m_NativeWindowChangedEvent;
    CKeyEventsManager m_KeyDownManager;
    CKeyEventsManager m_KeyUpManager;
    bool m_Enabled = true;
    Core::C2DSize m_Size;
    Core::C2DSize m_RequestedSize;
    bool m_Visible = true;
    Core::C2DPoint m_Position;
    float m_Opacity = 1.0f;
    bool m_MouseSensitive = true;
    bool m_FocusOnMouseEnter = false;
    bool m_Focusable = true;
    // The light-widget parent through which the view was made; not owned.
    IWidgetBase* m_CreatingParent = nullptr;

private:
    static std::atomic<AdoptViewHook> s_AdoptViewHook;
    static std::atomic<ChildIteratorHook> s_ChildIteratorHook;
};

} // namespace Corvel::GUI
