#pragma once

#include "AppEngine/SkinUI/IAppGuiNotifier.h"
#include "DataModel/IDisconnect.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CLightWidget.h"
#include "GUI/CMouseTarget.h"
#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::AppEngine
{

class ICustomWidget;
class ICustomWidgetGraphics;
class ICustomWidgetKeyboardTarget;
class ICustomWidgetMouseTarget;

// The graphics of a custom widget: it draws into the surface's native context, placed
// by the surface's clip and transformation.
class CCustomWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    // The graphics may be null: nothing is drawn or hit.
    explicit CCustomWidgetGraphics(ICustomWidgetGraphics* graphics) : m_pGraphics(graphics) {}

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool IsTransparent() override;
    // Negative sizes reach the widget as 0.
    void SetSize(const Core::C2DSize& size) override;

private:
    ICustomWidgetGraphics* m_pGraphics;
};

// The widget's own handling first; what it leaves goes to the light widget's default.
class CCustomWidgetMouseHandler : public GUI::CMouseTarget
{
public:
    // Neither is owned; the custom target may be null.
    CCustomWidgetMouseHandler(ICustomWidgetMouseTarget* custom, GUI::IMouseTarget* defaults)
        : GUI::CMouseTarget(defaults), m_pCustom(custom)
    {
    }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftClick(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseMove(const GUI::IMouseEvent& event) override;
    void OnMouseHover(const GUI::IMouseEvent& event) override;
    void OnMouseExit(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

private:
    using CustomOperation = bool (ICustomWidgetMouseTarget::*)(const GUI::IMouseEvent&);
    bool Handled(const GUI::IMouseEvent& event, CustomOperation custom);

    ICustomWidgetMouseTarget* m_pCustom;
};

class CCustomWidgetKeyboardHandler : public GUI::CKeyboardTarget
{
public:
    // Neither is owned; the custom target may be null.
    CCustomWidgetKeyboardHandler(ICustomWidgetKeyboardTarget* custom, GUI::IKeyboardTarget* defaults)
        : GUI::CKeyboardTarget(defaults), m_pCustom(custom)
    {
    }

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnFocusGained(const GUI::IEvent& event) override;
    void OnFocusLost(const GUI::IEvent& event) override;

private:
    ICustomWidgetKeyboardTarget* m_pCustom;
};

// The light widget that holds one custom widget in the widget tree and owns it.
class CCustomWidgetWrapper : public GUI::CLightWidget, public IAppGuiNotifier, public Core::IDisconnect
{
public:
    // Owns the widget, which may be null.
    explicit CCustomWidgetWrapper(ICustomWidget* widget);
    ~CCustomWidgetWrapper() override;
    CCustomWidgetWrapper(const CCustomWidgetWrapper&) = delete;
    CCustomWidgetWrapper& operator=(const CCustomWidgetWrapper&) = delete;

    ICustomWidget* GetCustomWidget() const { return m_pWidget; }

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardHandler; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseHandler; }

    void InvalidateRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void SizeChanged() override;

    // Disconnects the custom widget from the model.
    void Disconnect() override;

private:
    ICustomWidget* m_pWidget;
    CCustomWidgetGraphics m_Graphics;
    CCustomWidgetMouseHandler m_MouseHandler;
    CCustomWidgetKeyboardHandler m_KeyboardHandler;
};

} // namespace Corvel::AppEngine
