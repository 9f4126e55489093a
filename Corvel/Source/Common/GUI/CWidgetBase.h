#pragma once
#include "Core/TCommand.h"
#include "GUI/COSXDragDropHandler.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/CWidgetRecursiveDrawer.h"
#include "GUI/CWidgetRoot.h"
#include "System/COSXThreadInvoker.h"
#include "System/COSXTimerProvider.h"

namespace Corvel::Graphics {
class I2DGraphics;
}

namespace Corvel::GUI {

struct CWidgetBaseMethods;

// The native widget: its view is of a class built at run time whose methods find the
// widget through the view's back-pointer and hand each platform call, wrapped as a native
// event, to one virtual operation. Keeps the geometry, focus, visibility and enabling in
// step with the view, delivers the tracking area's crossings and moves, and redraws on
// request. Runs on the thread that made or adopted the view.
class CWidgetBase : public CWidgetRoot
{
public:
    CWidgetBase();
    ~CWidgetBase() override;

    // IObject
    bool HasFocus() const override;
    // Also the view's alpha value.
    void SetOpacity(float opacity) override;

    // IWidgetBase
    bool HasMouseCapture() const override { return false; }
    bool AddDragSource(IDragDropSource* source) override;
    bool RemoveDragSource(IDragDropSource* source) override;
    bool AddDropTarget(IDragDropTarget* target) override;
    bool RemoveDropTarget(IDragDropTarget* target) override;
    void Invalidate(const Core::C2DRectangle& rect) override;
    void InvalidateAll() override;

    // ISystemObjectDestroy: takes the view out of its superview and lets go of it; nothing
    // while the view is already being let go of.
    void DestroyNativeObject() override;

    // IWindowProc
    void HandleNativeEvent(INativeEvent* event) override { CallNative(event); }

    bool CanBecomeKeyView();
    void SetCanBecomeKeyView(bool canBecome) { m_KeyViewAnswer = canBecome; }
    // Redraw requests also post one display step through the invoker.
    void SetImmediateDisplay(bool immediate) { m_ImmediateDisplay = immediate; }
    CWidgetRecursiveDrawer& GetRecursiveDrawer() { return m_RecursiveDrawer; }
    COSXTimerProvider& GetTimerProvider() { return m_TimerProvider; }
    COSXThreadInvoker& GetThreadInvoker() { return m_ThreadInvoker; }
    virtual Graphics::I2DGraphics* GetDrawerGraphics() const { return nullptr; }
    // Left to the concrete families.
    virtual void SetMode(int mode) = 0;

    // The run-time class named unique(name) + "_" + the base class's name, built once;
    // the base class becomes the native superclass.
    NativeUI::Class GetViewClass(NativeUI::Class baseClass, const char* name);
    void BindToCurrentThread();
    // The caller is on the thread the widget's invoker is bound to.
    static bool IsOnMainThread(CWidgetBase& widget);
    // Where a run-time method passes a call on without a widget: the first class up the
    // object's chain whose method is another (subclasses of a view class inherit it).
    static NativeUI::Class ClassAfter(NativeUI::id object, NativeUI::SEL selector, NativeUI::IMP own);

protected:
    friend struct CWidgetBaseMethods;

    virtual void RegisterViewMethods(NativeUI::Class cls, const char* name);
    virtual void AttachNative();
    virtual void DetachNative();
    // Whether the widget takes a point of its own (top-left) coordinates.
    virtual bool AcceptsHit(const Core::C2DPoint& point) const;
    virtual void OnNativeDealloc(Private::COSXNativeEvent& event);
    virtual void CallNative(INativeEvent* event);
    virtual void OnInputEvent(Private::COSXNativeNSEvent& event);
    virtual void OnTrackingEvent(Private::COSXNativeNSEvent& event) {}
    virtual void OnDestroyed(INativeEvent& event);
    virtual void OnGeometryChanged() {}
    virtual void OnHitTest(Private::COSXNativeHitTestEvent& event) { CallNative(&event); }
    virtual void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event) { CallNative(&event); }
    virtual void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event) { CallNative(&event); }
    virtual void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& event) { CallNative(&event); }
    virtual void OnEnableChanged(Private::COSXNativeBoolEvent&) {}
    virtual void OnWindowChanged(INativeEvent&) {}
    virtual void ResetButtonStates() {}

    void UpdateGeometry();
    void DispatchNativeInput(Private::COSXNativeNSEvent& event);
    void NotifyInputListeners(Private::COSXNativeNSEvent& event);
    void OnTrackerEvent(Private::COSXNativeNSEvent& event);
    void Display();
    // Forgets the view and what belongs to it.
    void ForgetView();

    NativeUI::Class m_NativeSuperclass = nullptr;
    COSXTimerProvider m_TimerProvider;
    COSXThreadInvoker m_ThreadInvoker;
    NativeUI::id m_TrackingArea = nullptr; // retained
    NativeUI::id m_Tracker = nullptr;      // owned
    bool m_Attached = false;
    bool m_Focused = false;
    Private::COSXDragDropHandler m_DragDropHandler;
    Core::C2DSize m_LastSize;
    Core::C2DPoint m_LastPosition;
    bool m_KeyViewAnswer = false;
    bool m_ShouldNotMove = false;
    bool m_DisplayPending = false;
    bool m_ImmediateDisplay = false;
    // The view is being let go of: no display step and no second teardown.
    bool m_LettingGo = false;
    Core::TCommand<CWidgetBase> m_DisplayCommand;
    NativeUI::id m_CachedWindow = nullptr;
    CWidgetRecursiveDrawer m_RecursiveDrawer;
};

} // namespace Corvel::GUI
