#include "Layout/CLayoutOptions.h"

namespace Corvel::Layout {

CLayoutOptions::CLayoutOptions(const CLayoutOptions& other)
    : ILayoutOptions()
{
    CopyValues(other);
}

CLayoutOptions& CLayoutOptions::operator=(const CLayoutOptions& other)
{
    if (this != &other)
        CopyValues(other);
    return *this;
}

void CLayoutOptions::CopyValues(const CLayoutOptions& other)
{
    m_HAlign = other.m_HAlign;
    m_VAlign = other.m_VAlign;
    m_HPosition = other.m_HPosition;
    m_VPosition = other.m_VPosition;
    m_HPositionSet = other.m_HPositionSet;
    m_VPositionSet = other.m_VPositionSet;
    m_Width = other.m_Width;
    m_Height = other.m_Height;
    m_Flex = other.m_Flex;
}

void CLayoutOptions::SetVAlign(int align)
{
    if (align == m_VAlign)
        return;
    m_VAlign = align;
    m_ChangedEvent.Notify();
}

void CLayoutOptions::SetHAlign(int align)
{
    if (align == m_HAlign)
        return;
    m_HAlign = align;
    m_ChangedEvent.Notify();
}

void CLayoutOptions::SetHPosition(int position)
{
    if (position == m_HPosition && m_HPositionSet)
        return;
    m_HPosition = position;
    m_HPositionSet = true;
    m_ChangedEvent.Notify();
}

void CLayoutOptions::SetVPosition(int position)
{
    if (position == m_VPosition && m_VPositionSet)
        return;
    m_VPosition = position;
    m_VPositionSet = true;
    m_ChangedEvent.Notify();
}

void CLayoutOptions::SetWidth(float fraction)
{
    const double value = fraction;
    if (value == m_Width)
        return;
    m_Width = value;
    m_ChangedEvent.Notify();
}

void CLayoutOptions::SetHeight(float fraction)
{
    const double value = fraction;
    if (value == m_Height)
        return;
    m_Height = value;
    m_ChangedEvent.Notify();
}

void CLayoutOptions::SetFlex(float flex)
{
    const double value = flex;
    if (value == m_Flex)
        return;
    m_Flex = value;
    m_ChangedEvent.Notify();
}

} // namespace Corvel::Layout
