/*
 * Binds a group cell to a widget that may have a frame and may sit in the host of a light widget.
 * UpdateSize takes the preferred size from the widget and adds the frame on fitted axes; Place
 * moves and sizes the widget, then places the children in it. Size events from the widget return
 * through OnWidgetSizeChanged, where m_Applying tells the cell's own changes from the widget's.
 * With position conversion on, the cell also follows the light widget parent and moves the widget
 * along with it.
 */
#include "Layout/CWidgetLayoutCell.h"

#include "GUI/ILightWidget.h"
#include "GUI/IWidget.h"
#include "Layout/CLayoutPass.h"
#include "Layout/LayoutHelpers.h"

namespace Corvel::GUI {

using Layout::CWidgetSizeFollower;

CWidgetLayoutCell::CWidgetLayoutCell(IWidget* widget, int hMargin, int vMargin, int spacing, int layoutType)
    : CGroupLayoutCell(widget != nullptr ? widget->GetSize() : Core::C2DSize(), hMargin, vMargin, spacing,
                       layoutType)
    , m_Widget(widget)
    , m_WidgetVisible(widget != nullptr && widget->IsVisible())
{
    m_HorizontalFit = false;
    m_VerticalFit = false;
}

CWidgetLayoutCell::~CWidgetLayoutCell()
{
    // Both subscriptions lead back to this cell, so they end here. The widget, and a light widget
    // parent being followed, must therefore still be alive.
    FollowLightWidgetParent(false);
    if (m_Widget != nullptr)
        m_Follower.Unsubscribe(m_Widget->GetSizeChangedEvent());
}

void CWidgetLayoutCell::ShowWidget(bool visible)
{
    // With m_ManageVisibility off, the layout neither shows nor hides the widget.
    if (m_Widget != nullptr && m_ManageVisibility)
        m_Widget->SetVisible(visible);
}

void CWidgetLayoutCell::UpdateSize()
{
    if (m_Widget == nullptr)
    {
        CGroupLayoutCell::UpdateSize();
        return;
    }
    const double effective = GetEffectiveScaling();
    if (!(m_PreferredWidthSet && m_PreferredHeightSet))
        m_PreferredSize = m_Follower.NaturalSize(m_Widget->GetSize(), effective, m_PreferredSize,
                                                 m_PreferredWidthSet, m_PreferredHeightSet);
    // Read before the base call, which may clear it. The frame may be added only to a freshly
    // measured size: content of 200 with a frame of 16 gives 216, and adding it again on an
    // unchanged cell would give 232.
    const bool wasDirty = m_SizeDirty.IsDirty();
    CGroupLayoutCell::UpdateSize();
    if (!wasDirty || (!m_HorizontalFit && !m_VerticalFit))
        return;
    // The content fills the client area: a fitted axis grows by the widget's frame.
    const Core::C2DSize widgetSize = m_Widget->GetSize();
    const Core::C2DRectangle client = m_Widget->GetClientRect();
    // The frame is measured in pixels, while m_Size is in cell units.
    const Core::C2DSize frame = Layout::UnscaleSize(
        Core::C2DSize(widgetSize.width - client.width, widgetSize.height - client.height), effective);
    Core::C2DSize size = m_Size;
    if (m_HorizontalFit)
        size.width += frame.width;
    if (m_VerticalFit)
        size.height += frame.height;
    SetSize(size);
    // The size is now settled, frame included, so the cell must not count as dirty because of the
    // SetSize above.
    m_SizeDirty.ClearDirty();
}

void CWidgetLayoutCell::UpdateVisibility()
{
    ShowWidget(IsDisplayed() && m_WidgetVisible);
    CGroupLayoutCell::UpdateVisibility();
}

void CWidgetLayoutCell::Place(const Layout::CLayoutOrigin& origin, const Core::C2DPoint& position)
{
    if (!IsDisplayed())
    {
        MarkPlacementStale();
        // m_WidgetVisible keeps its value, so a later placement can show the widget again.
        ShowWidget(false);
        HideChildren();
        return;
    }
    Layout::CLayoutPass pass;
    if (m_Widget != nullptr)
    {
        if (m_LayoutEnabled)
            m_Follower.Subscribe(m_Widget->GetSizeChangedEvent(), this, &CWidgetLayoutCell::OnWidgetSizeChanged);
        if (m_WidgetVisible)
            ShowWidget(true);
    }
    SetPosition(position, true);
    if (m_Widget != nullptr)
    {
        // With m_MoveWidget off, the widget keeps its own position but still takes the cell's
        // size.
        if (m_MoveWidget)
            m_Widget->SetPosition(WidgetPosition(origin));
        // While this is set, a size event raised by SetSize only updates the preferred size;
        // without it, the event would invalidate the layout in the middle of a placement.
        m_Applying = true;
        m_Widget->SetSize(CWidgetSizeFollower::GetWidgetSize(m_Size, GetEffectiveScaling()));
        m_Applying = false;
    }
    PlaceGroup(CWidgetSizeFollower::GetChildrenOrigin(*this), position);
    // Kept so that OnLightWidgetParentMoved can work out the position again without a new
    // placement.
    m_Origin = origin;
    m_Placed = true;
}

Core::C2DPoint CWidgetLayoutCell::WidgetPosition(const Layout::CLayoutOrigin& origin)
{
    Core::C2DPoint at = CWidgetSizeFollower::GetWidgetPosition(*this, origin);
    // The position so far is relative to the light widget; the host needs an absolute one. An x of
    // 10 inside a light widget at 200 becomes 210.
    if (m_PositionConversion && m_LightWidgetParent != nullptr)
        at += m_LightWidgetParent->GetAbsolutePosition();
    return at;
}

void CWidgetLayoutCell::SetLightWidgetParent(ILightWidget* parent)
{
    // Disconnecting comes before the change, because FollowLightWidgetParent acts on the current
    // parent; afterwards the old parent could no longer be reached.
    FollowLightWidgetParent(false);
    m_LightWidgetParent = parent;
    FollowLightWidgetParent(true);
}

void CWidgetLayoutCell::SetPositionConversion(bool convert)
{
    // The old setting must still hold here: with conversion already off, FollowLightWidgetParent
    // would return early and leave the event connected.
    FollowLightWidgetParent(false);
    m_PositionConversion = convert;
    FollowLightWidgetParent(true);
}

void CWidgetLayoutCell::FollowLightWidgetParent(bool follow)
{
    if (m_LightWidgetParent == nullptr || !m_PositionConversion)
        return;
    Core::IEventProvider& moved = m_LightWidgetParent->GetAbsolutePositionChangedEvent();
    if (follow)
        moved.Connect(m_ParentMovedCommand);
    else
        moved.DisconnectAll(&m_ParentMovedCommand);
}

// The light widget moved without this cell being placed again: its position inside the
// light widget stays, its position in the host does not.
void CWidgetLayoutCell::OnLightWidgetParentMoved()
{
    // Before the first placement m_Origin holds no usable origin, so the move is left to Place.
    if (m_Widget != nullptr && m_MoveWidget && m_Placed && IsDisplayed())
        m_Widget->SetPosition(WidgetPosition(m_Origin));
}

void CWidgetLayoutCell::SetLayoutEnabled(bool enable, bool apply)
{
    if (m_Widget != nullptr)
    {
        if (enable)
            m_Follower.Subscribe(m_Widget->GetSizeChangedEvent(), this, &CWidgetLayoutCell::OnWidgetSizeChanged);
        else
            m_Follower.Unsubscribe(m_Widget->GetSizeChangedEvent());
    }
    CGroupLayoutCell::SetLayoutEnabled(enable, apply);
}

void CWidgetLayoutCell::SetPreferredSize(const Core::C2DSize& size)
{
    m_PreferredWidthSet = true;
    m_PreferredHeightSet = true;
    CGroupLayoutCell::SetPreferredSize(size);
}

void CWidgetLayoutCell::SetPreferredWidth(int width)
{
    // Only the width stops following the widget; the height is passed on as it stands.
    m_PreferredWidthSet = true;
    CGroupLayoutCell::SetPreferredSize(Core::C2DSize(width, m_PreferredSize.height));
}

void CWidgetLayoutCell::SetPreferredHeight(int height)
{
    m_PreferredHeightSet = true;
    CGroupLayoutCell::SetPreferredSize(Core::C2DSize(m_PreferredSize.width, height));
}

void CWidgetLayoutCell::SetWidgetVisible(bool visible)
{
    m_WidgetVisible = visible;
    ShowWidget(visible && IsDisplayed());
}

void CWidgetLayoutCell::OnWidgetSizeChanged()
{
    const double effective = GetEffectiveScaling();
    const Core::C2DSize natural =
        m_Follower.NaturalSize(m_Widget->GetSize(), effective, m_PreferredSize, m_PreferredWidthSet, m_PreferredHeightSet);
    if (m_Applying)
    {
        // The cell itself set this size, so it is recorded without asking for another layout.
        m_PreferredSize = natural;
        return;
    }
    if (m_FollowAsFixedSize)
    {
        // The widget's size becomes the cell's fixed size. If the cell settles on another one, the
        // widget is set back to it, with the flag raised so that this does not run again.
        SetFixedSize(m_Follower.ToUnits(m_Widget->GetSize(), effective));
        const Core::C2DSize pixels = CWidgetSizeFollower::GetWidgetSize(m_Size, effective);
        if (pixels != m_Widget->GetSize())
        {
            m_Applying = true;
            m_Widget->SetSize(pixels);
            m_Applying = false;
        }
        return;
    }
    // The widget's own new size lays the tree out again, so that its neighbours make room.
    m_PreferredSize = natural;
    Invalidate();
}

} // namespace Corvel::GUI
