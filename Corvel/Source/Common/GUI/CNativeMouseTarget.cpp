#include "GUI/CNativeMouseTarget.h"

namespace Corvel::GUI {

void CNativeMouseTarget::OnLeftButtonDown(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnLeftButtonUp(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnLeftClick(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnLeftDoubleClick(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnRightButtonDown(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnRightButtonUp(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnRightClick(const IMouseEvent&) {}
void CNativeMouseTarget::OnRightDoubleClick(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnMouseEnter(const IMouseEvent&) {}
void CNativeMouseTarget::OnMouseMove(const IMouseEvent&) {}
void CNativeMouseTarget::OnMouseHover(const IMouseEvent& event) { PassToNative(m_Handler, event); }
void CNativeMouseTarget::OnMouseExit(const IMouseEvent&) {}

bool CNativeMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    PassToNative(m_Handler, event);
    return false;
}

void CNativeMouseTarget::OnMouseWheel(const IMouseWheelEvent& event) { PassToNative(m_Handler, event); }

} // namespace Corvel::GUI
