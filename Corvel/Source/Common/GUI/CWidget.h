#pragma once
#include "GUI/CNativeKeyboardTarget.h"
#include "GUI/CNativeMouseTarget.h"
#include "GUI/CNativeWidgetEventsHandler.h"
#include "GUI/CWidgetBase.h"
#include "GUI/ICreatableWidget.h"
#include "GUI/IWindowCreateEvent.h"

#include <memory>
#include <vector>

#include "Core/C2DRectangle.h"

namespace Corvel::Graphics {
class CDIBBitmap;
class I2DGraphics;
class IAdaptedDrawSurface;
}

namespace Corvel::GUI {

struct CWidgetMethods;

// A native widget that makes its own view under a parent view: draws through its drawer
// at the device scale, hands mouse, key and wheel input to its mouse, keyboard and
// widget-events targets (the built-in ones keep the native class's behaviour), keeps the
// button states and turns modifier changes into key events. Subclasses give their own
// native class, name, targets and drawer.
class CWidget : public CWidgetBase, public virtual ICreatableWidget
{
public:
    CWidget();
    ~CWidget() override;

    // IObject
    bool IsTransparent() const override;
    // IWidgetBase
    bool HasMouseCapture() const override;
    // I2DSize: a drawer gets the size while there is no view.
    void SetSize(const Core::C2DSize& size) override;

    void SetMode(int mode) override;
    Graphics::I2DGraphics* GetDrawerGraphics() const override { return GetDrawer(); }

    // How the drawer reaches the window: 2 (the default) draws into a back buffer of the
    // view's pixels and shows the finished picture, so the window never shows a drawing
    // half done; 0 ("none") and 1 ("card") draw straight into the window and keep no
    // buffer. Any other value counts as 2.
    static constexpr int kOffscreenNone = 0;
    static constexpr int kOffscreenCard = 1;
    static constexpr int kOffscreenBuffered = 2;
    void SetOffscreenType(int type);
    int GetOffscreenType() const { return m_OffscreenType; }
    // The back buffer of the last draw through it; null without one.
    const Graphics::CDIBBitmap* GetOffscreenBuffer() const { return m_OffscreenBuffer.get(); }
    // High: the view's redraws are displayed before the work already waiting on the main
    // run loop, rather than after it.
    void SetRedrawPriority(bool high);
    bool GetRedrawPriority() const { return m_HighRedrawPriority; }

    // IChildCreate
    bool CreateInObject(IObject* parent) override;
    bool CreateInWindow(IWindow* parent) override;

    // A plain view ("CWidget" over the platform's view class) under the parent view.
    bool Create(void* parentView);
    bool CreateViewInWidget(IWidget* parent);
    // Makes the view of the given native class under the parent view; true when the
    // widget has a view afterwards.
    bool CreateNative(void* parentView, NativeUI::Class baseClass, const char* name);

    virtual bool OnCreateQuery(IWindowCreateEvent& event);
    virtual void OnDraw(Private::COSXNativeDrawEvent& event);
    virtual Graphics::I2DGraphics* GetDrawer() const { return nullptr; }
    virtual IWidgetEventsTarget* GetEventsTarget() { return &m_EventsHandler; }
    virtual IMouseTarget* GetMouseTarget() { return &m_MouseTarget; }
    virtual IKeyboardTarget* GetKeyboardTarget() { return &m_KeyboardTarget; }

protected:
    friend struct CWidgetMethods;

    void RegisterViewMethods(NativeUI::Class cls, const char* name) override;
    bool AcceptsHit(const Core::C2DPoint& point) const override;
    void OnInputEvent(Private::COSXNativeNSEvent& event) override;
    void OnTrackingEvent(Private::COSXNativeNSEvent& event) override;
    void OnDestroyed(INativeEvent& event) override;
    void OnGeometryChanged() override;
    void OnHitTest(Private::COSXNativeHitTestEvent& event) override;
    void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnEnableChanged(Private::COSXNativeBoolEvent& event) override;
    void OnWindowChanged(INativeEvent& event) override;
    void ResetButtonStates() override;

    bool HasOwnTargets();
    // AcceptsHit may refuse some points: the widget is not hit-testable or is see-through.
    bool MayRefuseHit() const;
    void OnFlagsChanged(Private::COSXNativeNSEvent& event);
    void DrawThroughBuffer(Graphics::IAdaptedDrawSurface& surface, Graphics::I2DGraphics& drawer,
                           const Core::C2DSize& size, const std::vector<Core::C2DRectangle>& dirty);
    void RefreshButtonStates();
    void LeaveMouse(IMouseEvent& event);

    CNativeWidgetEventsHandler m_EventsHandler;
    CNativeMouseTarget m_MouseTarget;
    CNativeKeyboardTarget m_KeyboardTarget;
    bool m_RightDown = false;
    bool m_LeftDown = false;
    bool m_MiddleDown = false;
    std::uint32_t m_ModifierFlags = 0;
    void* m_HeldObject = nullptr;
    int m_Mode = 1;
    bool m_ButtonsKnown = false;
    int m_OffscreenType = kOffscreenBuffered;
    std::unique_ptr<Graphics::CDIBBitmap> m_OffscreenBuffer;
    bool m_HighRedrawPriority = false;
};

// Top-left screen points to and from the widget's own; the point stays without a view.
Core::C2DPoint WidgetPointFromScreen(IWidget& widget, const Core::C2DPoint& point);
Core::C2DPoint WidgetPointToScreen(IWidget& widget, const Core::C2DPoint& point);
// The widget's window is the key window.
bool IsWidgetInKeyWindow(IWidget& widget);

} // namespace Corvel::GUI
