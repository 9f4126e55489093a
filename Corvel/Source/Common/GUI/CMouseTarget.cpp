#include "GUI/CMouseTarget.h"

namespace Corvel::GUI {

void CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnLeftButtonDown(event);
}

void CMouseTarget::OnLeftButtonUp(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnLeftButtonUp(event);
}

void CMouseTarget::OnLeftClick(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnLeftClick(event);
}

void CMouseTarget::OnLeftDoubleClick(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnLeftDoubleClick(event);
}

void CMouseTarget::OnRightButtonDown(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnRightButtonDown(event);
}

void CMouseTarget::OnRightButtonUp(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnRightButtonUp(event);
}

void CMouseTarget::OnRightClick(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnRightClick(event);
}

void CMouseTarget::OnRightDoubleClick(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnRightDoubleClick(event);
}

void CMouseTarget::OnMouseEnter(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnMouseEnter(event);
}

void CMouseTarget::OnMouseMove(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnMouseMove(event);
}

void CMouseTarget::OnMouseHover(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnMouseHover(event);
}

void CMouseTarget::OnMouseExit(const IMouseEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnMouseExit(event);
}

bool CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    return m_Delegate != nullptr && m_Delegate->OnMouseDrag(event);
}

void CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnMouseWheel(event);
}

} // namespace Corvel::GUI
