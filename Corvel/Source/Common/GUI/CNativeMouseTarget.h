#pragma once
#include "GUI/IMouseTarget.h"
#include "GUI/IWindowProc.h"

namespace Corvel::GUI {

// The mouse target a native widget starts with: presses, releases, clicks, hover, drags
// and the wheel keep the platform's own handling; the rest is ignored.
class CNativeMouseTarget : public IMouseTarget
{
public:
    explicit CNativeMouseTarget(IWindowProc* handler) : m_Handler(handler) {}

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
    // Passed on, and never handled here.
    bool OnMouseDrag(const IMouseEvent& event) override;
    void OnMouseWheel(const IMouseWheelEvent& event) override;

private:
    IWindowProc* m_Handler;
};

} // namespace Corvel::GUI
