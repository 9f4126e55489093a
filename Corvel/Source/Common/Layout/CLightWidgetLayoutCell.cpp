/*
 * Keeps a group cell and its widget in step in both directions. Place hands the cell's position
 * and scaled size to the widget and then lays out the children. A size the widget takes by itself
 * comes back through OnWidgetSizeChanged, which either fixes the cell's size to it or invalidates
 * the layout. The widget is shown only while the cell is displayed and m_Visible, the wish held
 * apart from the layout, is set.
 */
#include "Layout/CLightWidgetLayoutCell.h"

#include "GUI/ILightWidget.h"
#include "Graphics/I2DGraphics.h"
#include "Layout/CLayoutPass.h"
#include "Layout/LayoutHelpers.h"

namespace Corvel::GUI {

using Layout::CWidgetSizeFollower;

namespace {

Core::C2DSize GraphicsSize(ILightWidget* widget)
{
    const Graphics::I2DGraphics* graphics = widget != nullptr ? widget->GetGraphics() : nullptr;
    return graphics != nullptr ? graphics->GetSize() : Core::C2DSize();
}

} // namespace

CLightWidgetLayoutCell::CLightWidgetLayoutCell(ILightWidget* widget, int hMargin, int vMargin, int spacing,
                                               int layoutType)
    : CGroupLayoutCell(GraphicsSize(widget), hMargin, vMargin, spacing, layoutType)
    , m_Widget(widget)
    , m_Visible(widget != nullptr && widget->IsVisible())
{
    // The cell starts as large as the widget, not as its children.
    m_Size = m_PreferredSize;
    m_HorizontalFit = false;
    m_VerticalFit = false;
}

CLightWidgetLayoutCell::~CLightWidgetLayoutCell()
{
    if (m_Widget != nullptr)
        m_Follower.Unsubscribe(m_Widget->GetSizeChangedEvent());
}

void CLightWidgetLayoutCell::ResizeWidget(const Core::C2DSize& pixels)
{
    // SetSize may raise the size event before it returns; the flag makes OnWidgetSizeChanged
    // ignore that echo instead of treating it as the widget's own change.
    m_Applying = true;
    m_Widget->SetSize(pixels);
    m_Applying = false;
}

void CLightWidgetLayoutCell::UpdateSize()
{
    // The widget's size counts while at least one axis is free. Once both are fixed, the preferred
    // size that was set stays as it is.
    if (m_Widget != nullptr && !(m_WidthFixed && m_HeightFixed))
        m_PreferredSize = m_Follower.NaturalSize(GraphicsSize(m_Widget), GetEffectiveScaling(), m_PreferredSize,
                                                 m_WidthFixed, m_HeightFixed);
    CGroupLayoutCell::UpdateSize();
}

void CLightWidgetLayoutCell::UpdateVisibility()
{
    if (m_Widget != nullptr)
        m_Widget->SetVisible(IsDisplayed() && m_Visible);
    CGroupLayoutCell::UpdateVisibility();
}

void CLightWidgetLayoutCell::Place(const Layout::CLayoutOrigin& origin, const Core::C2DPoint& position)
{
    if (!IsDisplayed())
    {
        MarkPlacementStale();
        // m_Visible is left alone here, so the next placement of a displayed cell shows the widget
        // again.
        if (m_Widget != nullptr)
            m_Widget->SetVisible(false);
        HideChildren();
        return;
    }
    // The pass lives to the end of the method. If it is the outermost one, listeners therefore run
    // only after the widget, the children and m_Origin are all up to date.
    Layout::CLayoutPass pass;
    if (m_Widget != nullptr)
    {
        if (m_LayoutEnabled)
            m_Follower.Subscribe(m_Widget->GetSizeChangedEvent(), this,
                                 &CLightWidgetLayoutCell::OnWidgetSizeChanged);
        if (m_Visible)
            m_Widget->SetVisible(true);
    }
    SetPosition(position, true);
    if (m_Widget != nullptr)
    {
        m_Widget->SetPosition(CWidgetSizeFollower::GetWidgetPosition(*this, origin));
        ResizeWidget(CWidgetSizeFollower::GetWidgetSize(m_Size, GetEffectiveScaling()));
    }
    PlaceGroup(CWidgetSizeFollower::GetChildrenOrigin(*this), position);
    m_Origin = origin;
}

void CLightWidgetLayoutCell::SetLayoutEnabled(bool enable, bool apply)
{
    if (m_Widget != nullptr)
    {
        if (enable)
            m_Follower.Subscribe(m_Widget->GetSizeChangedEvent(), this,
                                 &CLightWidgetLayoutCell::OnWidgetSizeChanged);
        else
            m_Follower.Unsubscribe(m_Widget->GetSizeChangedEvent());
    }
    CGroupLayoutCell::SetLayoutEnabled(enable, apply);
}

void CLightWidgetLayoutCell::SetPreferredSize(const Core::C2DSize& size)
{
    m_WidthFixed = true;
    m_HeightFixed = true;
    CGroupLayoutCell::SetPreferredSize(size);
}

void CLightWidgetLayoutCell::SetPreferredWidth(int width)
{
    // Only the width stops following the widget. The height is passed on unchanged and stays free
    // unless it was fixed before.
    m_WidthFixed = true;
    CGroupLayoutCell::SetPreferredSize(Core::C2DSize(width, m_PreferredSize.height));
}

void CLightWidgetLayoutCell::SetPreferredHeight(int height)
{
    m_HeightFixed = true;
    CGroupLayoutCell::SetPreferredSize(Core::C2DSize(m_PreferredSize.width, height));
}

void CLightWidgetLayoutCell::SetWidgetVisible(bool visible)
{
    // The wish is stored even while the cell is not displayed; UpdateVisibility or Place applies
    // it later.
    m_Visible = visible;
    if (m_Widget != nullptr)
        m_Widget->SetVisible(visible && IsDisplayed());
}

void CLightWidgetLayoutCell::OnWidgetSizeChanged()
{
    if (m_Applying)
        return;
    const double effective = GetEffectiveScaling();
    if (m_ResizeEnabled)
    {
        // The cell may settle on another size than the widget took, so m_Size is scaled back to
        // pixels and returned to the widget when the two differ.
        SetFixedSize(m_Follower.ToUnits(m_Widget->GetSize(), effective));
        const Core::C2DSize pixels = CWidgetSizeFollower::GetWidgetSize(m_Size, effective);
        if (pixels != m_Widget->GetSize())
            ResizeWidget(pixels);
        return;
    }
    // The widget's own new size lays the tree out again, so that its neighbours make
    // room; the placement gives the widget back the cell's size when the cell's limits
    // refuse the new one.
    Invalidate();
}

} // namespace Corvel::GUI
