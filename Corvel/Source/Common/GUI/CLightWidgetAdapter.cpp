#include "GUI/CLightWidgetAdapter.h"

#include <algorithm>
#include <new>

#include "GUI/CLightWidgetAdapterDragSource.h"
#include "GUI/CLightWidgetAdapterDropTarget.h"
#include "GUI/COSXNativeEvent.h"
#include "GUI/CTranslatedMouseEvent.h"
#include "GUI/IEnableEvent.h"
#include "GUI/ISizeEvent.h"
#include "GUI/LightWidgetGeometry.h"
#include "GUI/LightWidgetLookup.h"
#include "GUI/NativePlatform.h"
#include "Graphics/I2DGraphics.h"

namespace Corvel::GUI {

namespace {

using MouseOperation = void (IMouseTarget::*)(const IMouseEvent&);

Core::C2DPoint LocalPoint(const IMouseEvent& event, ILightWidget* widget)
{
    const Core::C2DPoint point = const_cast<IMouseEvent&>(event).GetPosition();
    const Core::C2DPoint origin = widget->GetAbsolutePosition();
    return Core::C2DPoint(point.x - origin.x, point.y - origin.y);
}

Core::C2DPoint PointOf(const IMouseEvent& event) { return const_cast<IMouseEvent&>(event).GetPosition(); }

// The event in the widget's own coordinates.
void Deliver(ILightWidget* widget, const IMouseEvent& event, MouseOperation operation)
{
    Private::CTranslatedMouseEvent local(event);
    local.SetTranslation(-widget->GetAbsolutePosition());
    (widget->GetMouseTarget()->*operation)(local);
}

// A mouse event that carries only the native event: no position, no button held.
class CNativeOnlyMouseEvent : public IMouseEvent
{
public:
    explicit CNativeOnlyMouseEvent(const IEvent& event) : m_Native(const_cast<IEvent&>(event).GetNativeEvent()) {}
    INativeEvent* GetNativeEvent() override { return m_Native; }
    Core::C2DPoint GetPosition() override { return Core::C2DPoint(0, 0); }
    bool IsModifierDown(int) override { return false; }
    bool IsButtonDown(int) override { return false; }
    bool IsAnyButtonDown() override { return false; }

private:
    INativeEvent* m_Native;
};

// One delivery to a light widget: a handler may take the widget out of the tree or delete
// it (a click that closes a sub-skin), so every further step asks whether it is still there
// and, for the capture widget, still captured.
class CDelivery
{
public:
    CDelivery(CLightWidgetAdapter::CInputManager& manager, ILightWidget* widget)
        : m_Manager(manager), m_Widget(widget), m_Captured(widget != nullptr && manager.IsCaptureWidget(widget))
    {
        m_Manager.Watch(&m_Widget);
    }
    ~CDelivery() { m_Manager.Unwatch(&m_Widget); }
    CDelivery(const CDelivery&) = delete;
    CDelivery& operator=(const CDelivery&) = delete;

    bool Ended() const { return m_Widget == nullptr || (m_Captured && !m_Manager.IsCaptureWidget(m_Widget)); }
    bool IsCaptured() const { return m_Captured; }

private:
    CLightWidgetAdapter::CInputManager& m_Manager;
    ILightWidget* m_Widget;
    bool m_Captured;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CLightWidgetAdapter::CLightWidgetAdapter(ILightWidget* root, std::int32_t owned)
    : CWidgetEventsTarget(&m_EventsHandler), m_Hosted(root, owned)
{
    SetMode(2);
    // Taking a root that another native widget shows would leave that one holding it.
    if (root == nullptr || root->GetNativeParent() != nullptr) {
        CleanUpFailedConstruction();
        return;
    }
    root->SetHost(this, &m_InputManager);
    root->GetEnableChangedEvent().Connect(m_EnabledCommand);
    if (Graphics::I2DGraphics* graphics = root->GetGraphics())
        graphics->GetSizeChangedEvent().Connect(m_SizeCommand);
    SetSize(root->GetSize());
    SetEnabled(root->IsEnabled());
}

void CLightWidgetAdapter::CleanUpFailedConstruction()
{
    m_InputManager.DeleteDragDropObjects();
    m_Hosted.Release();
}

CLightWidgetAdapter::~CLightWidgetAdapter()
{
    // The view goes first, so that its destruction still finds the tree.
    DestroyNativeObject();
    if (ILightWidget* root = Root()) {
        if (Graphics::I2DGraphics* graphics = root->GetGraphics())
            graphics->GetSizeChangedEvent().DisconnectAll(&m_SizeCommand);
        root->GetEnableChangedEvent().DisconnectAll(&m_EnabledCommand);
        root->SetLightParent(nullptr, 1, nullptr);
    }
    m_InputManager.DeleteDragDropObjects();
    m_Hosted.Release();
}

void CLightWidgetAdapter::OnRootSizeChanged()
{
    if (ILightWidget* root = Root())
        SetSize(root->GetSize());
}

void CLightWidgetAdapter::OnRootEnabledChanged()
{
    if (ILightWidget* root = Root())
        SetEnabled(root->IsEnabled());
}

void CLightWidgetAdapter::Clear()
{
    m_InputManager.TakeFocus();
    if (HasFocus())
        SetFocus(false);
    m_MouseTarget.ClearHoveredWidget();
    if (ILightWidget* root = Root())
        root->RemoveAllChildren();
}

// ---------------------------------------------------------------------------------------
// Native widget

void CLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    if (ILightWidget* root = Root())
        root->SetMouseSensitive(sensitive);
    CWidget::SetMouseSensitive(sensitive);
}

bool CLightWidgetAdapter::IsMouseSensitive() const
{
    if (CWidget::IsMouseSensitive())
        return true;
    return Root() != nullptr && WantsMouse(Root());
}

void CLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    if (ILightWidget* root = Root())
        root->SetCursor(cursor);
}

ICursor* CLightWidgetAdapter::GetCursor()
{
    ILightWidget* hovered = m_MouseTarget.GetHoveredWidget();
    return hovered != nullptr ? hovered->GetCursor() : nullptr;
}

Graphics::I2DGraphics* CLightWidgetAdapter::GetDrawer() const
{
    return Root() != nullptr ? Root()->GetRecursiveGraphics() : nullptr;
}

bool CLightWidgetAdapter::AcceptsHit(const Core::C2DPoint& point) const
{
    return IsMouseSensitive() && Root() != nullptr && FindMouseTarget(Root(), point) != nullptr;
}

void CLightWidgetAdapter::ResetButtonStates()
{
    CWidget::ResetButtonStates();
    m_InputManager.SetCaptureWidget(nullptr);
}

void CLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    if (ILightWidget* root = Root())
        if (Graphics::I2DGraphics* graphics = root->GetGraphics())
            graphics->SetSize(const_cast<ISizeEvent&>(event).GetSize());
    CWidgetEventsTarget::OnSize(event);
}

void CLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    if (ILightWidget* root = Root())
        root->SetEnabled(const_cast<IEnableEvent&>(event).IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

void CLightWidgetAdapter::OnDestroy(const IEvent& event)
{
    m_InputManager.TakeFocus();
    if (HasFocus())
        SetFocus(false);
    m_MouseTarget.ClearHoveredWidget();
    CWidgetEventsTarget::OnDestroy(event);
}

// ---------------------------------------------------------------------------------------
// Input manager

CLightWidgetAdapter::CInputManager::~CInputManager() { DeleteDragDropObjects(); }

void CLightWidgetAdapter::CInputManager::DeleteDragDropObjects()
{
    // Withdrawn from the native widget first, which would otherwise keep them.
    if (m_DragSource != nullptr) {
        m_Adapter.RemoveDragSource(m_DragSource);
        delete m_DragSource;
        m_DragSource = nullptr;
    }
    if (m_DropTarget != nullptr) {
        m_Adapter.RemoveDropTarget(m_DropTarget);
        delete m_DropTarget;
        m_DropTarget = nullptr;
    }
    m_DragSourceCount = 0;
    m_DropTypeCount = 0;
}

ILightWidget* CLightWidgetAdapter::CInputManager::TakeFocus()
{
    ILightWidget* focus = m_FocusWidget;
    m_FocusWidget = nullptr;
    if (focus != nullptr) {
        Private::CDummyEvent dummy;
        focus->GetKeyboardTarget()->OnFocusLost(dummy);
    }
    return focus;
}

ILightWidget* CLightWidgetAdapter::CInputManager::SetFocusWidget(ILightWidget* widget)
{
    ILightWidget* previous = m_FocusWidget;
    m_FocusWidget = widget;
    if (previous != nullptr && previous != widget) {
        Private::CDummyEvent dummy;
        previous->GetKeyboardTarget()->OnFocusLost(dummy);
    }
    if ((widget != nullptr) != m_Adapter.HasFocus()) {
        // The native focus reaches the widget through the keyboard target's focus gain.
        m_Adapter.SetFocus(widget != nullptr);
    } else if (widget != nullptr) {
        Private::CDummyEvent dummy;
        widget->GetKeyboardTarget()->OnFocusGained(dummy);
    }
    return previous;
}

void CLightWidgetAdapter::CInputManager::RefreshFocusUnderMouse()
{
    ILightWidget* root = m_Adapter.Root();
    if (root == nullptr || !m_Adapter.IsMouseOver() || m_Adapter.HasMouseCapture() || !IsInKeyWindow(&m_Adapter))
        return;
    Core::C2DPoint point = GetMouseScreenPosition();
    ScreenToWidget(&m_Adapter, point);
    ILightWidget* focus = FindFocusTarget(root, point);
    if (focus != nullptr && focus->IsFocusOnMouseEnter())
        focus->SetFocus(true);
}

ILightWidget* CLightWidgetAdapter::CInputManager::SetCaptureWidget(ILightWidget* widget)
{
    ILightWidget* previous = m_CaptureWidget;
    m_CaptureWidget = widget;
    return previous;
}

void CLightWidgetAdapter::CInputManager::EnableDragSource(bool enable)
{
    if (enable) {
        if (m_DragSourceCount++ == 0 && m_DragSource == nullptr) {
            m_DragSource = new (std::nothrow) CLightWidgetAdapterDragSource(m_Adapter.Root());
            if (m_DragSource != nullptr)
                m_Adapter.AddDragSource(m_DragSource);
        }
        return;
    }
    if (m_DragSourceCount > 0)
        --m_DragSourceCount;
    if (m_DragSourceCount == 0 && m_DragSource != nullptr) {
        m_Adapter.RemoveDragSource(m_DragSource);
        delete m_DragSource;
        m_DragSource = nullptr;
    }
}

void CLightWidgetAdapter::CInputManager::EnableDropType(const char* type, bool enable)
{
    if (type == nullptr)
        return;
    if (enable) {
        ++m_DropTypeCount;
        if (m_DropTarget == nullptr) {
            m_DropTarget = new (std::nothrow) CLightWidgetAdapterDropTarget(m_Adapter.Root());
            if (m_DropTarget == nullptr)
                return;
        }
        // Registered again so that the native widget reads the types anew.
        m_Adapter.RemoveDropTarget(m_DropTarget);
        m_DropTarget->AdjustDropType(type, true);
        m_Adapter.AddDropTarget(m_DropTarget);
        return;
    }
    if (m_DropTypeCount > 0)
        --m_DropTypeCount;
    if (m_DropTarget == nullptr)
        return;
    m_Adapter.RemoveDropTarget(m_DropTarget);
    if (m_DropTypeCount == 0) {
        delete m_DropTarget;
        m_DropTarget = nullptr;
        return;
    }
    m_DropTarget->AdjustDropType(type, false);
    m_Adapter.AddDropTarget(m_DropTarget);
}

void CLightWidgetAdapter::CInputManager::ForgetWidget(ILightWidget* widget)
{
    if (widget == nullptr)
        return;
    for (ILightWidget** slot : m_Watched)
        if (*slot == widget)
            *slot = nullptr;
    if (widget == m_CaptureWidget)
        m_CaptureWidget = nullptr;
    if (widget == m_MouseTarget.GetHoveredWidget())
        m_MouseTarget.ClearHoveredWidget();
    if (widget == m_FocusWidget) {
        m_FocusWidget = nullptr;
        Private::CDummyEvent dummy;
        widget->GetKeyboardTarget()->OnFocusLost(dummy);
    }
}

void CLightWidgetAdapter::CInputManager::Unwatch(ILightWidget** slot)
{
    auto found = std::find(m_Watched.rbegin(), m_Watched.rend(), slot);
    if (found != m_Watched.rend())
        m_Watched.erase(std::next(found).base());
}

// ---------------------------------------------------------------------------------------
// Mouse routing

void CLightWidgetAdapter::CMouseTarget::Press(const IMouseEvent& event, bool left)
{
    ILightWidget* root = m_Adapter.Root();
    if (root == nullptr)
        return;
    CInputManager& manager = m_Adapter.m_InputManager;
    ILightWidget* widget = FindMouseTarget(root, PointOf(event));
    manager.SetCaptureWidget(widget);
    if (widget == nullptr)
        return;
    const bool focusable = widget->IsFocusable();
    {
        CDelivery delivery(manager, widget);
        Deliver(widget, event, left ? &IMouseTarget::OnLeftButtonDown : &IMouseTarget::OnRightButtonDown);
        if (delivery.Ended())
            return;
    }
    if (!focusable)
        if (ILightWidget* focus = FindFocusTarget(root, PointOf(event)))
            focus->SetFocus(true);
}

void CLightWidgetAdapter::CMouseTarget::Release(const IMouseEvent& event, bool left)
{
    ILightWidget* root = m_Adapter.Root();
    if (root == nullptr)
        return;
    CInputManager& manager = m_Adapter.m_InputManager;
    if (ILightWidget* receiver = Receiver(event, true)) {
        CDelivery delivery(manager, receiver);
        Deliver(receiver, event, left ? &IMouseTarget::OnLeftButtonUp : &IMouseTarget::OnRightButtonUp);
        // The click only while the same widget still holds the capture.
        if (delivery.IsCaptured() && !delivery.Ended())
            Deliver(receiver, event, left ? &IMouseTarget::OnLeftClick : &IMouseTarget::OnRightClick);
    }
    if (!const_cast<IMouseEvent&>(event).IsAnyButtonDown())
        manager.SetCaptureWidget(nullptr);
}

ILightWidget* CLightWidgetAdapter::CMouseTarget::Receiver(const IMouseEvent& event, bool captureFirst)
{
    ILightWidget* root = m_Adapter.Root();
    if (root == nullptr)
        return nullptr;
    ILightWidget* captured = captureFirst ? m_Adapter.m_InputManager.GetCaptureWidget() : nullptr;
    return captured != nullptr ? captured : FindMouseTarget(root, PointOf(event));
}

void CLightWidgetAdapter::CMouseTarget::DeliverUnderPoint(const IMouseEvent& event, bool captureFirst,
                                                      void (IMouseTarget::*operation)(const IMouseEvent&))
{
    if (ILightWidget* receiver = Receiver(event, captureFirst))
        Deliver(receiver, event, operation);
}

void CLightWidgetAdapter::CMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    DeliverUnderPoint(event, false, &IMouseTarget::OnLeftDoubleClick);
}

void CLightWidgetAdapter::CMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    DeliverUnderPoint(event, true, &IMouseTarget::OnRightDoubleClick);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    m_HoveredWidget = nullptr;
    ILightWidget* root = m_Adapter.Root();
    ILightWidget* widget = root != nullptr ? FindMouseTarget(root, PointOf(event)) : nullptr;
    if (widget == nullptr)
        return;
    {
        CDelivery delivery(m_Adapter.m_InputManager, widget);
        Deliver(widget, event, &IMouseTarget::OnMouseEnter);
        if (delivery.Ended())
            return;
    }
    m_HoveredWidget = widget;
    if (widget->IsFocusable())
        return;
    IWidget* native = root->GetNativeParent();
    if (native == nullptr || native->HasMouseCapture() || !IsInKeyWindow(native))
        return;
    ILightWidget* focus = FindFocusTarget(root, PointOf(event));
    if (focus != nullptr && focus->IsFocusOnMouseEnter())
        focus->SetFocus(true);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    ILightWidget* root = m_Adapter.Root();
    if (root == nullptr)
        return;
    CInputManager& manager = m_Adapter.m_InputManager;
    ILightWidget* receiver = Receiver(event, true);
    CDelivery delivery(manager, receiver);
    const bool captured = delivery.IsCaptured();
    if (captured && receiver->IsMouseOver() && !receiver->HitTest(LocalPoint(event, receiver))) {
        Deliver(receiver, event, &IMouseTarget::OnMouseExit);
        m_HoveredWidget = nullptr;
        if (delivery.Ended())
            return;
    }
    if (m_HoveredWidget != nullptr && m_HoveredWidget != receiver) {
        ILightWidget* left = m_HoveredWidget;
        m_HoveredWidget = nullptr;
        CNativeOnlyMouseEvent exit(event);
        left->GetMouseTarget()->OnMouseExit(exit);
        if (receiver != nullptr && delivery.Ended())
            return;
    } else if (m_HoveredWidget != nullptr && m_HoveredWidget == receiver) {
        Deliver(receiver, event, &IMouseTarget::OnMouseMove);
        return;
    }
    if (receiver == nullptr) {
        m_HoveredWidget = nullptr;
        return;
    }
    if (captured && !receiver->HitTest(LocalPoint(event, receiver))) {
        // A captured widget follows the mouse outside itself without becoming hovered.
        Deliver(receiver, event, &IMouseTarget::OnMouseMove);
        return;
    }
    m_HoveredWidget = receiver;
    Deliver(receiver, event, &IMouseTarget::OnMouseEnter);
    if (delivery.Ended() && m_HoveredWidget == receiver)
        m_HoveredWidget = nullptr;
}

void CLightWidgetAdapter::CMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    DeliverUnderPoint(event, false, &IMouseTarget::OnMouseHover);
}

void CLightWidgetAdapter::CMouseTarget::OnMouseExit(const IMouseEvent& event)
{
    ILightWidget* root = m_Adapter.Root();
    IWidget* native = root != nullptr ? root->GetNativeParent() : nullptr;
    if (native != nullptr && !native->HasMouseCapture())
        m_Adapter.m_InputManager.SetCaptureWidget(nullptr);
    if (ILightWidget* hovered = m_HoveredWidget) {
        m_HoveredWidget = nullptr;
        hovered->GetMouseTarget()->OnMouseExit(event);
    }
}

bool CLightWidgetAdapter::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    CInputManager& manager = m_Adapter.m_InputManager;
    ILightWidget* captured = manager.GetCaptureWidget();
    if (captured == nullptr)
        return false;
    CDelivery delivery(manager, captured);
    if (m_HoveredWidget == nullptr && captured->HitTest(LocalPoint(event, captured))) {
        m_HoveredWidget = captured;
        Deliver(captured, event, &IMouseTarget::OnMouseEnter);
        if (delivery.Ended())
            return false;
    }
    Private::CTranslatedMouseEvent local(event);
    local.SetTranslation(-captured->GetAbsolutePosition());
    const bool handled = captured->GetMouseTarget()->OnMouseDrag(local);
    if (delivery.Ended())
        return handled;
    if (m_HoveredWidget != nullptr && captured->IsMouseOver() && !captured->HitTest(LocalPoint(event, captured))) {
        Deliver(captured, event, &IMouseTarget::OnMouseExit);
        m_HoveredWidget = nullptr;
    }
    return handled;
}

void CLightWidgetAdapter::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    // The focused widget takes the wheel, not the one under the mouse.
    if (ILightWidget* focus = m_Adapter.m_InputManager.GetFocusWidget())
        focus->GetMouseTarget()->OnMouseWheel(event);
}

// ---------------------------------------------------------------------------------------
// Keyboard routing

IKeyboardTarget* CLightWidgetAdapter::CKeyboardTarget::Focused()
{
    ILightWidget* focus = m_Manager.GetFocusWidget();
    return focus != nullptr ? focus->GetKeyboardTarget() : nullptr;
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnKeyDown(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnKeyUp(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnKeyCharacter(const IKeyEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnKeyCharacter(event);
}

bool CLightWidgetAdapter::CKeyboardTarget::IsKeyHandled(const IKeyEvent& event)
{
    IKeyboardTarget* target = Focused();
    return target != nullptr && target->IsKeyHandled(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnFocusGained(const IEvent& event)
{
    if (IKeyboardTarget* target = Focused())
        target->OnFocusGained(event);
}

void CLightWidgetAdapter::CKeyboardTarget::OnFocusLost(const IEvent&)
{
    m_Manager.SetFocusWidget(nullptr);
    m_Manager.SetCaptureWidget(nullptr);
}

} // namespace Corvel::GUI
