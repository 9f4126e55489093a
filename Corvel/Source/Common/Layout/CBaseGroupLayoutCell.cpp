/*
 * Holds the sizing rules that group cells share. Setters store a value and invalidate the layout
 * only if it changed; UpdateSize then measures the content through the derived class's
 * ComputeContentSize and picks content or preferred size for each axis. Children's options report
 * changes through one command, which also marks the cached look over those options as stale.
 */
#include "Layout/CBaseGroupLayoutCell.h"

#include "Layout/Align.h"
#include "Layout/LayoutHelpers.h"

namespace Corvel::Layout {

CBaseGroupLayoutCell::CBaseGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin)
    : m_RelayoutCommand(this, &CBaseGroupLayoutCell::OnOptionsChanged)
    , m_Margins(hMargin, vMargin)
    , m_PreferredSize(preferredWidth, preferredHeight)
    , m_InternalHAlign(Core::Align::kHAlignLeft)
    , m_InternalVAlign(Core::Align::kVAlignTop)
{
}

void CBaseGroupLayoutCell::OnOptionsChanged()
{
    m_OptionsCensusStale = true;
    Invalidate();
}

void CBaseGroupLayoutCell::ConnectElement(CLayoutElement& element)
{
    element.options.GetChangedEvent().Connect(m_RelayoutCommand);
}

void CBaseGroupLayoutCell::DisconnectElement(CLayoutElement& element)
{
    m_OptionsCensusStale = true;
    element.options.GetChangedEvent().DisconnectAll(&m_RelayoutCommand);
}

void CBaseGroupLayoutCell::UpdateSize()
{
    if (!m_SizeDirty.IsDirty())
        return;
    // Recursive, so the children bring their own sizes up to date first. Each axis is then chosen
    // by itself: content 120 x 40 with horizontal fit off and preferred width 200 gives 200 x 40.
    ComputeContentSize(true);
    Core::C2DSize size = m_ContentSize;
    if (!m_HorizontalFit)
        size.width = m_PreferredSize.width;
    if (!m_VerticalFit)
        size.height = m_PreferredSize.height;
    SetSize(size);
    // Cleared last, so that marks set while measuring or by SetSize do not cause another round.
    m_SizeDirty.ClearDirty();
}

Core::C2DSize CBaseGroupLayoutCell::GetChildExtent(const CLayoutElement& element, bool recursive)
{
    ILayoutCell& child = *element.cell;
    if (recursive)
        child.UpdateSize();
    // Short cut for a CLayoutCell without relative sizes; a negative relative size means that none
    // is set.
    if (element.layoutCell != nullptr && element.options.GetRelativeWidth() < 0.0 &&
        element.options.GetRelativeHeight() < 0.0)
        return element.layoutCell->ScaledSize();
    Core::C2DSize size = child.GetSize();
    const Core::C2DSize minimum = child.GetMinSize();
    // The parent sets a relative axis, so only the child's minimum counts there.
    if (element.options.GetRelativeWidth() >= 0.0)
        size.width = minimum.width < 0 ? 0 : minimum.width;
    if (element.options.GetRelativeHeight() >= 0.0)
        size.height = minimum.height < 0 ? 0 : minimum.height;
    const double scaling = child.GetScaling();
    return Core::C2DSize(RoundLayout(size.width * scaling), RoundLayout(size.height * scaling));
}

void CBaseGroupLayoutCell::SetInternalAlignment(const Core::C2DPoint& alignment)
{
    // Both axes are compared and set together, so changing the two costs one invalidation instead
    // of two.
    if (alignment.x == m_InternalHAlign && alignment.y == m_InternalVAlign)
        return;
    m_InternalHAlign = alignment.x;
    m_InternalVAlign = alignment.y;
    Invalidate();
}

void CBaseGroupLayoutCell::SetInternalHAlign(int align)
{
    ChangeAndInvalidate(m_InternalHAlign, align);
}

void CBaseGroupLayoutCell::SetInternalVAlign(int align)
{
    ChangeAndInvalidate(m_InternalVAlign, align);
}

void CBaseGroupLayoutCell::SetHorizontalFit(bool fit)
{
    ChangeAndInvalidate(m_HorizontalFit, fit);
}

void CBaseGroupLayoutCell::SetVerticalFit(bool fit)
{
    ChangeAndInvalidate(m_VerticalFit, fit);
}

void CBaseGroupLayoutCell::SetFitToContent(bool fit)
{
    if (fit == m_HorizontalFit && fit == m_VerticalFit)
        return;
    // Assigned directly rather than through the two setters, for a single invalidation.
    m_HorizontalFit = fit;
    m_VerticalFit = fit;
    Invalidate();
}

void CBaseGroupLayoutCell::SetPreferredSize(const Core::C2DSize& size)
{
    ChangeAndInvalidate(m_PreferredSize, size);
}

void CBaseGroupLayoutCell::SetPreferredWidth(int width)
{
    SetPreferredSize(Core::C2DSize(width, m_PreferredSize.height));
}

void CBaseGroupLayoutCell::SetPreferredHeight(int height)
{
    SetPreferredSize(Core::C2DSize(m_PreferredSize.width, height));
}

void CBaseGroupLayoutCell::SetHMargin(int margin)
{
    ChangeAndInvalidate<std::int32_t>(m_Margins.width, margin);
}

void CBaseGroupLayoutCell::SetVMargin(int margin)
{
    ChangeAndInvalidate<std::int32_t>(m_Margins.height, margin);
}

} // namespace Corvel::Layout
