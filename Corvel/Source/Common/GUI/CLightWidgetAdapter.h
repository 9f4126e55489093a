#pragma once
#include <cstdint>
#include <vector>

#include "Containers/TOwnership.h"
#include "Core/TCommand.h"
#include "GUI/CWidget.h"
#include "GUI/CWidgetEventsTarget.h"
#include "GUI/IInputManager.h"
#include "GUI/ILightWidget.h"

namespace Corvel::GUI {

class CLightWidgetAdapterDragSource;
class CLightWidgetAdapterDropTarget;

// The native widget that hosts a tree of light widgets: it has the root's size and enabled
// state, draws the root's recursive graphics, routes mouse input to the light widget under
// the pointer (or holding the capture) and keys to the focused one, and stands in for the
// tree's drag sources and drop targets. Main thread only.
class CLightWidgetAdapter : public CWidget, public CWidgetEventsTarget
{
public:
    class CMouseTarget;

    // Focus, capture and drag and drop registration of the tree.
    class CInputManager : public IInputManager
    {
    public:
        CInputManager(CLightWidgetAdapter& adapter, CMouseTarget& mouseTarget)
            : m_Adapter(adapter), m_MouseTarget(mouseTarget)
        {
        }
        ~CInputManager() override;

        ILightWidget* SetFocusWidget(ILightWidget* widget) override;
        ILightWidget* GetFocusWidget() override { return m_FocusWidget; }
        void RefreshFocusUnderMouse() override;
        ILightWidget* SetCaptureWidget(ILightWidget* widget) override;
        ILightWidget* GetCaptureWidget() override { return m_CaptureWidget; }
        bool IsCaptureWidget(ILightWidget* widget) override { return widget == m_CaptureWidget; }
        void EnableDragSource(bool enable) override;
        void EnableDropType(const char* type, bool enable) override;
        void ForgetWidget(ILightWidget* widget) override;

        // The tree's drop target towards the platform, or null while no type is registered.
        CLightWidgetAdapterDropTarget* GetDropTarget() const { return m_DropTarget; }
        CLightWidgetAdapterDragSource* GetDragSource() const { return m_DragSource; }
        // Slots that a forgotten widget empties, so that a delivery learns its widget went.
        void Watch(ILightWidget** slot) { m_Watched.push_back(slot); }
        void Unwatch(ILightWidget** slot);
        // Drops the focus (the focus widget is told) without asking the platform.
        ILightWidget* TakeFocus();
        void DeleteDragDropObjects();

    private:
        CLightWidgetAdapter& m_Adapter;
        CMouseTarget& m_MouseTarget;
        ILightWidget* m_FocusWidget = nullptr;
        ILightWidget* m_CaptureWidget = nullptr;
        int m_DragSourceCount = 0;
        int m_DropTypeCount = 0;
        CLightWidgetAdapterDragSource* m_DragSource = nullptr; // owned
        CLightWidgetAdapterDropTarget* m_DropTarget = nullptr; // owned
        std::vector<ILightWidget**> m_Watched;
    };

    // Picks the light widget of each native mouse event.
    class CMouseTarget : public IMouseTarget
    {
    public:
        explicit CMouseTarget(CLightWidgetAdapter& adapter) : m_Adapter(adapter) {}

        void OnLeftButtonDown(const IMouseEvent& event) override { Press(event, true); }
        void OnLeftButtonUp(const IMouseEvent& event) override { Release(event, true); }
        void OnLeftClick(const IMouseEvent&) override {}
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override { Press(event, false); }
        void OnRightButtonUp(const IMouseEvent& event) override { Release(event, false); }
        void OnRightClick(const IMouseEvent&) override {}
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;
        void OnMouseExit(const IMouseEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        ILightWidget* GetHoveredWidget() const { return m_HoveredWidget; }
        void ClearHoveredWidget() { m_HoveredWidget = nullptr; }

    private:
        void Press(const IMouseEvent& event, bool left);
        void Release(const IMouseEvent& event, bool left);
        // The capture widget (when asked) or else the widget under the point; null without.
        ILightWidget* Receiver(const IMouseEvent& event, bool captureFirst);
        // To the capture widget (when asked) or the widget under the point.
        void DeliverUnderPoint(const IMouseEvent& event, bool captureFirst,
                               void (IMouseTarget::*operation)(const IMouseEvent&));

        CLightWidgetAdapter& m_Adapter;
        ILightWidget* m_HoveredWidget = nullptr;
    };

    // Hands key events to the focused light widget.
    class CKeyboardTarget : public IKeyboardTarget
    {
    public:
        explicit CKeyboardTarget(CInputManager& manager) : m_Manager(manager) {}

        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnKeyCharacter(const IKeyEvent& event) override;
        bool IsKeyHandled(const IKeyEvent& event) override;
        void OnFocusGained(const IEvent& event) override;
        void OnFocusLost(const IEvent& event) override;

    private:
        IKeyboardTarget* Focused();

        CInputManager& m_Manager;
    };

    // owned 1: the adapter deletes the root. Construction fails, leaving the adapter without
    // a root, for no root or a root another native widget already hosts: an owned root is
    // then deleted, a borrowed one left as it was.
    CLightWidgetAdapter(ILightWidget* root, std::int32_t owned);
    ~CLightWidgetAdapter() override;

    // A root was taken.
    bool IsConstructed() const { return m_Hosted.Get() != nullptr; }
    ILightWidget* GetHostedWidget() const { return const_cast<ILightWidget*>(m_Hosted.Get()); }
    CInputManager& GetInputManager() { return m_InputManager; }
    // Drops focus and hover and empties the root, for content built again.
    void Clear();

    // IWidgetBase
    void SetMouseSensitive(bool sensitive) override;
    bool IsMouseSensitive() const override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() override;

    // IChildCreate: a plain view.
    bool CreateInWidget(IWidget* parent) override { return CreateViewInWidget(parent); }

    Graphics::I2DGraphics* GetDrawer() const override;
    IWidgetEventsTarget* GetEventsTarget() override { return this; }
    IMouseTarget* GetMouseTarget() override { return &m_MouseTarget; }
    IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardTarget; }

    // IWidgetEventsTarget
    void OnSize(const ISizeEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnDestroy(const IEvent& event) override;

protected:
    bool AcceptsHit(const Core::C2DPoint& point) const override;
    void ResetButtonStates() override;

private:
    friend class CInputManager;
    friend class CMouseTarget;

    // Releases what a failed construction had taken.
    void CleanUpFailedConstruction();
    void OnRootSizeChanged();
    void OnRootEnabledChanged();
    ILightWidget* Root() const { return const_cast<ILightWidget*>(m_Hosted.Get()); }

    Core::TOwnership<ILightWidget> m_Hosted;
    CMouseTarget m_MouseTarget{*this};
    CInputManager m_InputManager{*this, m_MouseTarget};
    CKeyboardTarget m_KeyboardTarget{m_InputManager};
    Core::TCommand<CLightWidgetAdapter> m_SizeCommand{this, &CLightWidgetAdapter::OnRootSizeChanged};
    Core::TCommand<CLightWidgetAdapter> m_EnabledCommand{this, &CLightWidgetAdapter::OnRootEnabledChanged};
};

} // namespace Corvel::GUI
