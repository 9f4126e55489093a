#pragma once
#include "GUI/IMouseTarget.h"

namespace Corvel::GUI {

// Forwards every mouse event to a borrowed delegate (may be null: then events are ignored
// and a drag is not handled). Controls derive from it and override what they handle.
class CMouseTarget : public IMouseTarget
{
public:
    explicit CMouseTarget(IMouseTarget* delegate = nullptr) : m_Delegate(delegate) {}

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

private:
    IMouseTarget* m_Delegate;
};

} // namespace Corvel::GUI
