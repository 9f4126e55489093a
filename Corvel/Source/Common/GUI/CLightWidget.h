#pragma once
#include <cstdint>
#include <vector>

#include "Containers/TOwnership.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/TArgEventProvider.h"
#include "DataModel/TValue.h"
#include "GUI/CKeyEventsManager.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CMouseTarget.h"
#include "GUI/ILightWidget.h"
#include "Graphics/I2DGraphics.h"

namespace Corvel::Graphics {
class CDIBBitmap;
}

namespace Corvel::GUI {

// The common implementation of light widgets: the tree, visibility, position, opacity,
// invalidation up to the host, state, focus and input fan-out, and the recursive drawing
// of the subtree with occlusion, opacity, compositing and an optional bitmap cache. A
// concrete widget supplies GetGraphics, calls ConnectGraphics in its constructor and
// DisconnectGraphics first in its destructor. Main thread only.
class CLightWidget : public virtual ILightWidget
{
public:
    // Draws the owner's graphics and then its visible children, clipped, composed and
    // optionally cached.
    class CRecursiveGraphics : public Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveGraphics(CLightWidget& owner);
        ~CRecursiveGraphics() override;
        CRecursiveGraphics(const CRecursiveGraphics&) = delete;
        CRecursiveGraphics& operator=(const CRecursiveGraphics&) = delete;

        void Draw(Graphics::IDrawSurface& surface) override;
        bool HitTest(const Core::C2DPoint& point) override;
        bool SetOpacity(double opacity) override;
        Graphics::CRedrawEvent& GetRedrawEvent() override { return m_RedrawEvent; }
        bool IsTransparent() override;
        // Takes away what the subtree covers completely.
        void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& origin,
                             const Core::C2DRectangle& clip) override;
        void SetScaleFactor(double scale) override;
        void SetSize(const Core::C2DSize& size) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeChangedEvent() override;

        bool IsCached() const { return m_Cached; }
        void SetCached(bool cached);
        // The bitmap of the last off-screen drawing, or null.
        const Graphics::CDIBBitmap* GetCacheBitmap() const { return m_CacheBitmap; }

    private:
        void OnInvalidated(const Core::C2DRectangle& rect);
        // A visible child that meets the clip, with its rectangle in the parent.
        struct CChildArea
        {
            ILightWidget* child;
            Core::C2DRectangle area;
        };

        // Draw, moved first by the offset when one is given.
        void DrawAt(Graphics::IDrawSurface& surface, const Core::C2DPoint* offset);
        void DrawContent(Graphics::IDrawSurface& surface);
        void DrawOffscreen(Graphics::IDrawSurface& surface, double opacity);

        CLightWidget& m_Owner;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
        Core::TArgCommand<CRecursiveGraphics, const Core::C2DRectangle&> m_InvalidationCommand;
        bool m_Cached = false;
        Graphics::CDIBBitmap* m_CacheBitmap = nullptr; // owned
        bool m_CacheDirty = true;
        // Kept between redraws so that finding the children in the clip allocates once.
        std::vector<CChildArea> m_ChildrenInClip;
    };

    // Keeps the widget's mouse-over flag and state and fans mouse events out to the user
    // target and the widget's events.
    class CLightMouseTarget : public IMouseTarget
    {
    public:
        explicit CLightMouseTarget(CLightWidget& owner) : m_Owner(owner) {}

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent& event) override;
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent& event) override;
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;
        void OnMouseExit(const IMouseEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        bool m_MouseOver = false;
        bool m_FocusOnMouseEnter = false;

    private:
        using UserOperation = void (IMouseTarget::*)(const IMouseEvent&);

        void Press(const IMouseEvent& event, bool left);
        // The user target, then the widget's events (and button event).
        void Relay(const IMouseEvent& event, UserOperation operation, bool button);

        CLightWidget& m_Owner;
    };

    // Fans key events and focus changes out to the user target, the widget's events and
    // its key subscriptions.
    class CLightKeyboardTarget : public IKeyboardTarget
    {
    public:
        explicit CLightKeyboardTarget(CLightWidget& owner) : m_Owner(owner) {}

        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnKeyCharacter(const IKeyEvent& event) override;
        bool IsKeyHandled(const IKeyEvent& event) override;
        void OnFocusGained(const IEvent& event) override;
        void OnFocusLost(const IEvent& event) override;

    private:
        CLightWidget& m_Owner;
    };

    CLightWidget();
    ~CLightWidget() override;
    CLightWidget(const CLightWidget&) = delete;
    CLightWidget& operator=(const CLightWidget&) = delete;

    // IEnable
    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnabledChanged; }
    void SetEnabled(bool enabled) override;

    // IObject
    void* GetOwningWindow() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_Visible; }
    bool IsShown() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override { return m_VisibilityChanged; }
    Core::C2DPoint SetPosition(const Core::C2DPoint& position) override;
    void Move(const Core::C2DPoint& delta) override;
    Core::C2DPoint GetPosition() override { return m_Position; }
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_FocusChanged; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return static_cast<float>(m_Opacity); }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_OpacityChanged; }
    Core::TIArgEventProvider<const IEvent&>& GetEventsEvent() override { return m_Events; }

    // IWidgetBase
    void SetFocusable(bool focusable) override { m_Focusable = focusable; }
    bool IsFocusable() const override { return m_Focusable; }
    void SetFocusOnMouseEnter(bool focus) override;
    bool IsFocusOnMouseEnter() const override { return m_MouseTarget.m_FocusOnMouseEnter; }
    bool IsMouseOver() const override { return m_MouseTarget.m_MouseOver; }
    bool HasMouseCapture() const override;
    bool HitTest(const Core::C2DPoint& point) const override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override { return m_MouseHover; }
    Core::IEventProvider& GetMouseOverChangedEvent() override { return m_MouseOverChanged; }
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() override { return m_MouseMove; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() override { return m_MouseButton; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() override { return m_MouseDoubleClick; }
    Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() override { return m_MouseWheel; }
    void SetMouseSensitive(bool sensitive) override { m_MouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_MouseSensitive; }
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyDownEvent(const IKeyEventFilter* filter) override;
    Core::TIArgEventProvider<const IKeyEvent&>& GetKeyUpEvent(const IKeyEventFilter* filter) override;
    bool AddDragSource(IDragDropSource* source) override;
    bool RemoveDragSource(IDragDropSource* source) override;
    bool AddDropTarget(IDragDropTarget* target) override;
    bool RemoveDropTarget(IDragDropTarget* target) override;
    void Invalidate(const Core::C2DRectangle& rect) override { Invalidate(rect, true); }
    void InvalidateAll() override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() override { return m_Cursor; }
    IWidget* GetNativeParent() override;
    Core::C2DPoint GetAbsolutePosition() override;
    Core::IEventProvider& GetAbsolutePositionChangedEvent() override { return m_AbsolutePositionChanged; }

    // ILightWidget
    IInputManager* GetInputManager() override;
    void SetHost(IWidget* host, IInputManager* inputManager) override;
    Core::C2DPoint GetScreenPosition() override;
    Core::IEventProvider& GetShownChangedEvent() override { return m_ShownChanged; }
    void NotifyShownChanged() override;
    void NotifyAbsolutePositionChanged() override;
    ILightWidget* GetLightParent() override { return m_Parent; }
    void SetLightParent(ILightWidget* parent, std::int32_t owned, ILightWidget* after) override;
    void AddChild(ILightWidget* child, std::int32_t owned, ILightWidget* after) override;
    std::int32_t RemoveChild(ILightWidget* child) override;
    void RemoveAllChildren() override;
    ILightWidgetIterator* CreateChildIterator() override;
    Graphics::I2DGraphics* GetGraphics() override = 0;
    const Graphics::I2DGraphics* GetGraphics() const override;
    Graphics::I2DGraphics* GetRecursiveGraphics() override { return &m_RecursiveGraphics; }
    const Graphics::I2DGraphics* GetRecursiveGraphics() const override { return &m_RecursiveGraphics; }
    IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardTarget; }
    IMouseTarget* GetMouseTarget() override { return &m_MouseTarget; }
    IDragDropSource* GetDragSourceAt(const Core::C2DPoint& point) override;
    IDragDropTarget* GetDropTargetAt(const Core::C2DPoint& point) override;
    Core::TIValue<EWidgetState>* GetState() override { return &m_State; }
    void SetCached(bool cached) override { m_RecursiveGraphics.SetCached(cached); }
    bool IsCached() const override { return m_RecursiveGraphics.IsCached(); }
    void SetCompositingOperator(int op) override;
    int GetCompositingOperator() const override { return m_CompositingOperator; }

    // Own operations
    virtual Core::IEventProvider& GetRedrawRequestedEvent() { return m_RedrawRequested; }
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetInvalidatedEvent() { return m_Invalidated; }
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
    virtual CKeyboardTarget* GetUserKeyboardTarget() { return &m_UserKeyboardTarget; }
    virtual CMouseTarget* GetUserMouseTarget() { return &m_UserMouseTarget; }

    // The cache bitmap of the last off-screen drawing, or null.
    const Graphics::CDIBBitmap* GetCacheBitmap() const { return m_RecursiveGraphics.GetCacheBitmap(); }

protected:
    void ConnectGraphics();
    void DisconnectGraphics();

private:
    friend class CRecursiveGraphics;
    friend class CLightMouseTarget;
    friend class CLightKeyboardTarget;

    using ChildEntry = Core::TOwnership<ILightWidget>;

    // Behind every invalidation; notify false keeps the widget's own events quiet.
    void Invalidate(const Core::C2DRectangle& rect, bool notify);
    void InvalidateOwnRect();
    void UpdateState();
    void OnGraphicsRedraw(const Core::C2DRectangle& rect) { Invalidate(rect); }
    void OnGraphicsSizeChanged();
    void NotifyEvents(const IEvent& event) { m_Events.Notify(event); }
    // Registers or withdraws the links of the widget and its subtree with an input manager.
    void RegisterDragDrop(IInputManager* manager, bool enable);
    void ApplyNativeScale(IWidget* oldNative);
    // The child entry, or -1.
    int FindChild(const ILightWidget* child) const;

    std::vector<ChildEntry*> m_Children;
    bool m_Visible = true;
    bool m_Enabled = true;
    bool m_MouseSensitive = true;
    Core::C2DPoint m_Position;
    double m_Opacity = 1.0;
    int m_CompositingOperator = 2;
    Core::TValue<EWidgetState> m_State{kWidgetStateNormal};
    ICursor* m_Cursor = nullptr; // owned
    ILightWidget* m_Parent = nullptr;
    IWidget* m_Host = nullptr;
    IInputManager* m_InputManager = nullptr;
    Core::CEventProvider m_VisibilityChanged;
    mutable Core::CEventProvider m_EnabledChanged;
    Core::CEventProvider m_PositionChanged;
    Core::CEventProvider m_RedrawRequested;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_Invalidated;
    Core::CEventProvider m_SizeChanged;
    Core::CEventProvider m_MouseOverChanged;
    Core::CEventProvider m_FocusChanged;
    Core::CEventProvider m_OpacityChanged;
    Core::CEventProvider m_AbsolutePositionChanged;
    Core::CEventProvider m_ShownChanged;
    Core::TArgEventProvider<const Core::C2DPoint&> m_MouseHover;
    Core::TArgEventProvider<const Core::C2DPoint&> m_MouseMove;
    Core::TArgEventProvider<const IMouseEvent&> m_MouseButton;
    Core::TArgEventProvider<const IMouseEvent&> m_MouseDoubleClick;
    Core::TArgEventProvider<const IMouseWheelEvent&> m_MouseWheel;
    Core::TArgEventProvider<const IEvent&> m_Events;
    CKeyEventsManager m_KeyDownManager;
    CKeyEventsManager m_KeyUpManager;
    CKeyboardTarget m_UserKeyboardTarget;
    CMouseTarget m_UserMouseTarget;
    CLightMouseTarget m_MouseTarget{*this};
    CLightKeyboardTarget m_KeyboardTarget{*this};
    CRecursiveGraphics m_RecursiveGraphics{*this};
    bool m_Focusable = true;
    Core::TArgCommand<CLightWidget, const Core::C2DRectangle&> m_GraphicsRedrawCommand{
        this, &CLightWidget::OnGraphicsRedraw};
    Core::TCommand<CLightWidget> m_GraphicsSizeCommand{this, &CLightWidget::OnGraphicsSizeChanged};
    Core::C2DSize m_LastSize;
    // The graphics size when the graphics went, for the parent's repaint at destruction.
    Core::C2DSize m_FinalSize;
    bool m_GraphicsConnected = false;
    std::vector<IDragDropSource*> m_DragSources;
    std::vector<IDragDropTarget*> m_DropTargets;
    bool m_ChildrenBusy = false;
};

} // namespace Corvel::GUI
