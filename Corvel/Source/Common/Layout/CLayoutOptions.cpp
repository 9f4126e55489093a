/*
 * Stores the layout values of one child and tells listeners when a setter changes one of them.
 * Setters go through Change or ChangePosition, which write the field before notifying, so a
 * listener reads the new value. Copying bypasses both and is silent.
 */
#include "Layout/CLayoutOptions.h"

namespace Corvel::Layout {

CLayoutOptions::CLayoutOptions(const CLayoutOptions& other)
    : ILayoutOptions()
{
    CopyValues(other);
}

CLayoutOptions& CLayoutOptions::operator=(const CLayoutOptions& other)
{
    // Listeners of the assigned object stay attached but are not notified.
    if (this != &other)
        CopyValues(other);
    return *this;
}

void CLayoutOptions::CopyValues(const CLayoutOptions& other)
{
    // A new value field has to be added here too, or copies would keep their old or default value.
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
    Change(m_VAlign, align);
}

void CLayoutOptions::SetHAlign(int align)
{
    Change(m_HAlign, align);
}

void CLayoutOptions::ChangePosition(int& field, bool& set, int position)
{
    // Setting the position counts even when only the set flag changes.
    if (position == field && set)
        return;
    field = position;
    set = true;
    m_ChangedEvent.Notify();
}

void CLayoutOptions::SetHPosition(int position)
{
    ChangePosition(m_HPosition, m_HPositionSet, position);
}

void CLayoutOptions::SetVPosition(int position)
{
    ChangePosition(m_VPosition, m_VPositionSet, position);
}

void CLayoutOptions::SetWidth(float fraction)
{
    // The cast gives both arguments of Change the same type, as its template needs. Widening is
    // exact, so setting the same fraction twice compares equal.
    Change(m_Width, static_cast<double>(fraction));
}

void CLayoutOptions::SetHeight(float fraction)
{
    Change(m_Height, static_cast<double>(fraction));
}

void CLayoutOptions::SetFlex(float flex)
{
    Change(m_Flex, static_cast<double>(flex));
}

} // namespace Corvel::Layout
