/*
 * Keeps a cell's size, position, scaling and display state, and turns a change to them into a new
 * layout of the cell or of its parent. A setter such as SetScaling or SetOffset stores the value
 * and ends in Invalidate or OnPositionChanged, while fixed sizes go through OnFixedSizeChanged.
 * Invalidate measures first, then either places the cell or passes the work to the parent, which
 * can repeat this up the tree. Size and position events go through DeferToPass, which holds them
 * back while a layout pass is active. Changes made while layout is suspended leave dirty flags
 * that SetLayoutEnabled acts on later.
 */
#include "Layout/CLayoutCell.h"

#include "Layout/CLayoutPass.h"
#include "Layout/IGroupLayoutCell.h"
#include "Layout/LayoutHelpers.h"

namespace Corvel::Layout {

CLayoutCell::CLayoutCell()
{
    // A new cell counts as unmeasured, so enabling its layout with apply set leads to a full
    // Invalidate.
    m_SizeDirty.SetDirty();
}

CLayoutCell::~CLayoutCell()
{
    // The pass would otherwise still call FireDeferredEvents on a destroyed cell.
    if (m_DeferredIn != nullptr)
        m_DeferredIn->Forget(*this);
    // A cell that goes while still in a group takes its entry with it, so that the group
    // never reaches freed memory.
    RemoveFromParent();
}

bool CLayoutCell::DeferToPass(const Core::C2DSize& previousSize, const Core::C2DPoint& previousPosition)
{
    CLayoutPass* pass = m_EventsEnabled ? CLayoutPass::GetActive() : nullptr;
    if (pass == nullptr)
        return false;
    // The first values of the pass are kept. A cell that goes from width 100 to 140 and back to
    // 100 compares equal at the end and fires nothing.
    if (m_DeferredIn != nullptr)
        return true;
    m_DeferredIn = pass;
    m_DeferredSize = previousSize;
    m_DeferredPosition = previousPosition;
    pass->Defer(*this);
    return true;
}

void CLayoutCell::NotifySizeChanged(const Core::C2DSize& previous)
{
    // Nobody to tell: most cells of a large tree have no listener.
    if (m_DeferredIn == nullptr && m_SizeChangedEvent.GetListenerCount() == 0 &&
        m_PositionChangedEvent.GetListenerCount() == 0)
        return;
    if (!DeferToPass(previous, m_Position))
        m_SizeChangedEvent.Notify();
}

void CLayoutCell::NotifyPositionChanged(const Core::C2DPoint& previous)
{
    if (m_DeferredIn == nullptr && m_SizeChangedEvent.GetListenerCount() == 0 &&
        m_PositionChangedEvent.GetListenerCount() == 0)
        return;
    if (!DeferToPass(m_Size, previous))
        m_PositionChangedEvent.Notify();
}

void CLayoutCell::FireDeferredEvents()
{
    // Cleared before the events fire, so that a change made by a listener is recorded afresh, not
    // taken as already deferred.
    m_DeferredIn = nullptr;
    if (m_Size != m_DeferredSize)
        m_SizeChangedEvent.Notify();
    if (m_Position != m_DeferredPosition)
        m_PositionChangedEvent.Notify();
}

Core::C2DSize CLayoutCell::ScaledSize() const
{
    // Applies the cell's own factor, not that of its ancestors: 100x30 at 1.5 gives 150x45 in the
    // parent's units.
    return Core::C2DSize(RoundLayout(m_Size.width * m_Scaling), RoundLayout(m_Size.height * m_Scaling));
}

void CLayoutCell::MarkPlaced(double effectiveScaling)
{
    // IsPlacementCurrent compares origin and position with the live members, so just the size and
    // the scaling need a copy here.
    m_PlacementStale = false;
    m_PlacedSize = m_Size;
    m_PlacedScaling = effectiveScaling;
}

Core::C2DSize CLayoutCell::Clamp(const Core::C2DSize& size) const
{
    // A negative bound means no limit. The minimum is applied last and wins over a smaller
    // maximum: width 100 with maximum 50 and minimum 80 becomes 50, then 80.
    Core::C2DSize result = size;
    if (m_MaxSize.width >= 0 && result.width > m_MaxSize.width)
        result.width = m_MaxSize.width;
    if (m_MaxSize.height >= 0 && result.height > m_MaxSize.height)
        result.height = m_MaxSize.height;
    if (m_MinSize.width >= 0 && result.width < m_MinSize.width)
        result.width = m_MinSize.width;
    if (m_MinSize.height >= 0 && result.height < m_MinSize.height)
        result.height = m_MinSize.height;
    return result;
}

void CLayoutCell::SetSize(const Core::C2DSize& size)
{
    // A fixed dimension ignores the request: with the width fixed at 120, asking for 200x40 gives
    // 120x40 before clamping.
    Core::C2DSize requested(m_FixedWidth ? m_Size.width : size.width, m_FixedHeight ? m_Size.height : size.height);
    const Core::C2DSize result = Clamp(requested);
    if (result == m_Size)
        return;
    const Core::C2DSize previous = m_Size;
    m_Size = result;
    m_SizeDirty.SetDirty();
    m_PlacementStale = true;
    NotifySizeChanged(previous);
}

void CLayoutCell::Layout(const CLayoutOrigin& origin)
{
    UpdateSize();
    Place(origin, Core::C2DPoint(0, 0));
}

void CLayoutCell::Relayout()
{
    Layout(m_Origin);
}

ILayoutCell* CLayoutCell::GetParent()
{
    return m_Parent;
}

void CLayoutCell::SetParent(IGroupLayoutCell* parent, ILayoutOptions* options)
{
    m_Parent = parent;
    m_Options = options;
}

void CLayoutCell::RemoveFromParent()
{
    if (m_Parent == nullptr)
        return;
    // The parent link stays set while the group removes its entry, but the options are dropped
    // first, so an Invalidate during the removal does not read them. Passing false keeps the group
    // from deleting the cell, which may already be in its destructor.
    IGroupLayoutCell* parent = m_Parent;
    m_Options = nullptr;
    parent->RemoveCell(this, false);
    m_Parent = nullptr;
}

void CLayoutCell::SetDisplay(bool display)
{
    if (display == m_Display)
        return;
    m_Display = display;
    // When a cell is being hidden, IsDisplayed is already false and the size test in Invalidate
    // would skip the parent. This flag makes the parent lay out anyway.
    m_DisplayChanged = true;
    Invalidate();
}

bool CLayoutCell::IsDisplayed() const
{
    if (!m_Display)
        return false;
    return m_Parent == nullptr || m_Parent->IsDisplayed();
}

void CLayoutCell::SetScaling(double scaling)
{
    if (scaling == m_Scaling)
        return;
    m_Scaling = scaling;
    // The size in own units can stay the same while ScaledSize changes, so the parent has to be
    // told separately.
    m_ScalingChanged = true;
    Invalidate();
}

double CLayoutCell::GetEffectiveScaling() const
{
    if (m_Parent == nullptr)
        return m_Scaling;
    // Factors multiply up the tree: 1.5 inside a group at 2.0 under a root at 1.0 gives 3.0.
    return m_Scaling * m_Parent->GetEffectiveScaling();
}

void CLayoutCell::SetLayoutEnabled(bool enable, bool apply)
{
    m_LayoutEnabled = enable;
    if (!enable || !apply)
        return;
    // Invalidate covers placement as well, so a dirty position matters just when the size is not
    // dirty.
    if (m_SizeDirty.IsDirty())
        Invalidate();
    else if (m_PositionDirty.IsDirty())
        OnPositionChanged();
}

void CLayoutCell::Invalidate()
{
    m_SizeDirty.SetDirty();
    m_PlacementStale = true;
    if (!m_LayoutEnabled)
    {
        // A suspended ancestor learns of the change too, or the pass that resumes it would
        // find nothing dirty and drop the change.
        if (m_Parent != nullptr && !m_Parent->IsLayoutEnabled())
            m_Parent->Invalidate();
        return;
    }
    // The events of every cell the pass changes fire once, when the outermost pass ends.
    CLayoutPass pass;

    const Core::C2DSize previous = m_Size;
    UpdateSize();
    if (m_Options != nullptr && m_Options->GetFlex() == 0.0f)
    {
        // The parent sets a relative dimension; the content does not.
        const bool relativeWidth = m_Options->GetWidth() >= 0.0f;
        const bool relativeHeight = m_Options->GetHeight() >= 0.0f;
        // If the content measures 180x35 after a previous 300x20 and only the width is relative,
        // the cell ends at 300x35, and the new height can still reach the parent.
        Core::C2DSize size = m_Size;
        if (relativeWidth)
            size.width = previous.width;
        if (relativeHeight)
            size.height = previous.height;
        SetSize(size);
        // With both dimensions set by the parent, a scaling change alone gives it no reason to lay
        // out again.
        if (relativeWidth && relativeHeight)
            m_ScalingChanged = false;
    }

    if (m_Parent == nullptr)
    {
        Place(m_Origin, m_Position);
    }
    else if (m_ParentRelayoutPending || (IsDisplayed() && (m_Size != previous || m_ScalingChanged)) ||
             m_DisplayChanged)
    {
        // Reset before the call, so that a nested Invalidate on this cell would not act on the
        // same flags twice.
        m_ParentRelayoutPending = false;
        m_ScalingChanged = false;
        m_DisplayChanged = false;
        m_Parent->Invalidate();
    }
    else
    {
        Place(m_Origin, m_Position);
    }
    m_DisplayChanged = false;
    m_ScalingChanged = false;
    m_ParentRelayoutPending = false;
}

bool CLayoutCell::EnableEvents(bool enable)
{
    const bool previous = m_EventsEnabled;
    if (enable == previous)
        return previous;
    m_EventsEnabled = enable;
    m_SizeChangedEvent.Enable(enable);
    m_PositionChangedEvent.Enable(enable);
    if (!enable)
    {
        // Snapshot for the matching enable, which reports the net change once and stays silent if
        // the values came back to these.
        m_SavedPosition = m_Position;
        m_SavedSize = m_Size;
        return previous;
    }
    if (m_Size != m_SavedSize)
        m_SizeChangedEvent.Notify();
    if (m_Position != m_SavedPosition)
        m_PositionChangedEvent.Notify();
    return previous;
}

void CLayoutCell::BeginLayoutChange()
{
    ++m_ChangeDepth;
    if (m_ChangeDepth != 1)
        return;
    // Only the outermost begin saves the state. Nested changes thus end in one layout, and a cell
    // that was already suspended stays suspended after the last end.
    m_LayoutEnabledBeforeChange = m_LayoutEnabled;
    SetLayoutEnabled(false, false);
}

void CLayoutCell::EndLayoutChange()
{
    // An end without a begin would otherwise leave the depth negative and the next
    // begin without effect.
    if (m_ChangeDepth <= 0)
        return;
    --m_ChangeDepth;
    if (m_ChangeDepth != 0 || !m_LayoutEnabledBeforeChange)
        return;
    SetLayoutEnabled(true, true);
}

void CLayoutCell::ApplyFixedSize(const Core::C2DSize& requested)
{
    // m_Size is written directly because the fixed flags are already set and SetSize would keep
    // the old dimensions.
    if (requested == m_Size)
        return;
    const Core::C2DSize result = Clamp(requested);
    if (result == m_Size)
        return;
    // OnFixedSizeChanged takes no arguments, so the old size reaches its event through this field.
    m_FixedPrevious = m_Size;
    m_Size = result;
    m_PlacementStale = true;
    OnFixedSizeChanged();
}

void CLayoutCell::SetFixedSize(const Core::C2DSize& size)
{
    m_FixedWidth = true;
    m_FixedHeight = true;
    ApplyFixedSize(size);
}

void CLayoutCell::SetFixedHeight(int height)
{
    m_FixedHeight = true;
    // The current width is passed along, so just the height changes unless a limit also applies to
    // the width.
    ApplyFixedSize(Core::C2DSize(m_Size.width, height));
}

void CLayoutCell::SetFixedWidth(int width)
{
    m_FixedWidth = true;
    ApplyFixedSize(Core::C2DSize(width, m_Size.height));
}

void CLayoutCell::SetMaxSize(const Core::C2DSize& size)
{
    ChangeAndInvalidate(m_MaxSize, size);
}

void CLayoutCell::SetMinSize(const Core::C2DSize& size)
{
    ChangeAndInvalidate(m_MinSize, size);
}

void CLayoutCell::SetOffset(const Core::C2DPoint& offset)
{
    if (offset == m_Offset)
        return;
    m_Offset = offset;
    OnPositionChanged();
}

void CLayoutCell::OnFixedSizeChanged()
{
    m_SizeDirty.SetDirty();
    // If layout is suspended this stays set, and the next Invalidate that runs goes to the parent
    // even though m_Size no longer differs from its previous value.
    m_ParentRelayoutPending = true;
    NotifySizeChanged(m_FixedPrevious);
    if (!m_LayoutEnabled)
        return;
    m_ParentRelayoutPending = false;
    if (m_Parent != nullptr)
    {
        m_Parent->Invalidate();
        return;
    }
    UpdateSize();
    Place(m_Origin, m_Position);
}

void CLayoutCell::OnPositionChanged()
{
    m_PositionDirty.SetDirty();
    m_PlacementStale = true;
    if (m_LayoutEnabled)
        Place(m_Origin, m_Position);
}

void CLayoutCell::SetPosition(const Core::C2DPoint& position, bool clearDirty)
{
    // Done before the equality test: placing at an unchanged position still settles a pending
    // position change.
    if (clearDirty)
        m_PositionDirty.ClearDirty();
    if (position == m_Position)
        return;
    const Core::C2DPoint previous = m_Position;
    m_Position = position;
    NotifyPositionChanged(previous);
}

} // namespace Corvel::Layout
