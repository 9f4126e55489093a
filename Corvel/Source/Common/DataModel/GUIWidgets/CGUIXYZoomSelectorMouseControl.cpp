/*
 * Turns a left drag into a selection and, on release, into new zooms and offsets. The press stores
 * the anchor and opens the capture of the four zoom and offset controls, each drag event stretches
 * the selection from the anchor, and the release applies it and closes the capture. m_Dragging
 * links these steps, so a release after a reset press writes nothing. Left-button and drag events
 * also go on to the base class.
 */
#include "DataModel/GUIWidgets/CGUIXYZoomSelectorMouseControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DataModel/GUIWidgets/CGUIXYZoomSelector.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace
{

Core::C2DPoint PointOf(const GUI::IMouseEvent& event)
{
    return const_cast<GUI::IMouseEvent&>(event).GetPosition();
}

// The rectangle between two points, whatever their order; its edges are the points.
Core::C2DRectangle Span(const Core::C2DPoint& a, const Core::C2DPoint& b)
{
    return Core::C2DRectangle(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x),
                              std::abs(a.y - b.y));
}

// Writes the value through the control and answers what the parameter kept; an unbound
// control keeps the value as it is.
double WriteValue(Controls::CParamControl& control, double value)
{
    auto* parameter = control.GetControlledObject();
    if (parameter == nullptr)
        return value;
    control.SetPosition(control.ValueToPosition(true, value));
    // The parameter may have limited or rounded the value, so ApplySelection computes the offsets
    // from this result and not from the zoom it asked for.
    return parameter->GetValue();
}

// The x zoom, y zoom, x offset and y offset controls, in this order.
template <class Operation> void ForEachZoomControl(CGUIXYZoomSelector& selector, Operation operation)
{
    for (Controls::CParamControl* control : {&selector.GetXZoomControl(), &selector.GetYZoomControl(),
                                             &selector.GetXOffsetControl(), &selector.GetYOffsetControl()})
        operation(*control);
}

// Cuts toward zero: 2.9 becomes 2 and -99.5 becomes -99.
int Truncated(double value)
{
    return static_cast<int>(std::trunc(value));
}

} // namespace

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* delegate,
                                                               CGUIXYZoomSelector& selector)
    : CMouseCoordinatesMouseControl(delegate, &selector.GetSelectorGraphics(), &selector.GetXControl(),
                                    &selector.GetYControl()),
      m_Selector(selector)
{
}

// Must be paired with EndGesture, which walks the same four controls; writes between the two
// belong to one gesture.
void CGUIXYZoomSelectorMouseControl::BeginGesture()
{
    ForEachZoomControl(m_Selector, [](Controls::CParamControl& control) { control.BeginCapture(); });
}

void CGUIXYZoomSelectorMouseControl::ResetZooms()
{
    ForEachZoomControl(m_Selector, [](Controls::CParamControl& control) { control.ResetToDefault(); });
}

void CGUIXYZoomSelectorMouseControl::EndGesture()
{
    ForEachZoomControl(m_Selector, [](Controls::CParamControl& control) { control.EndCapture(); });
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (const_cast<GUI::IMouseEvent&>(event).IsModifierDown(m_ResetModifier))
    {
        // The reset is a whole gesture within the press. m_Dragging is not set, so the release
        // does not end the capture a second time.
        BeginGesture();
        ResetZooms();
        EndGesture();
    }
    else
    {
        m_Dragging = true;
        m_Anchor = PointOf(event);
        m_Selector.GetSelectorGraphics().SetSelection(Core::C2DRectangle(m_Anchor, Core::C2DSize()));
        BeginGesture();
    }
    CMouseCoordinatesMouseControl::OnLeftButtonDown(event);
}

bool CGUIXYZoomSelectorMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_Dragging)
        m_Selector.GetSelectorGraphics().SetSelection(Span(m_Anchor, PointOf(event)));
    // Passed on as a plain move, so that the base class follows the pointer during a drag as it
    // does while hovering.
    CMouseCoordinatesMouseControl::OnMouseMove(event);
    return true;
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (m_Dragging)
    {
        m_Dragging = false;
        // Applied before EndGesture, so that the writes fall inside the capture; only then does
        // the selection shrink to an empty one at the pointer.
        ApplySelection(PointOf(event));
        EndGesture();
        m_Selector.GetSelectorGraphics().SetSelection(Core::C2DRectangle(PointOf(event), Core::C2DSize()));
    }
    CMouseCoordinatesMouseControl::OnLeftButtonUp(event);
}

void CGUIXYZoomSelectorMouseControl::ApplySelection(Core::C2DPoint pointer)
{
    const Core::C2DSize size = m_Selector.GetSelectorGraphics().GetSize();
    // w and h are divisors below and would be zero for a size of one pixel. The caller still ends
    // the gesture after this return.
    if (size.width < 2 || size.height < 2)
        return;
    const double w = size.width - 1;
    const double h = size.height - 1;
    // The selection was drawn in the present view, so its zooms and offsets are read before any of
    // them is written.
    const double zoomX = m_Selector.GetXControl().GetZoom();
    const double offsetX = m_Selector.GetXControl().GetZoomOffset();
    const double zoomY = m_Selector.GetYControl().GetZoom();
    const double offsetY = m_Selector.GetYControl().GetZoomOffset();

    // Only the pixels that the zoomed axes cover can be selected.
    pointer.x = std::clamp(pointer.x, Truncated(0.5 - (zoomX - 1) * offsetX * w),
                           Truncated((zoomX - (zoomX - 1) * offsetX) * w + 0.5));
    // Rows grow downward and positions upward, hence 1 - offset. With h = 100, zoom 1 allows rows
    // 0 to 100, while zoom 2 with offset 0 allows -99 to 100.
    pointer.y = std::clamp(pointer.y, Truncated(0.5 - (zoomY - 1) * (1 - offsetY) * h),
                           Truncated((zoomY - (zoomY - 1) * (1 - offsetY)) * h + 0.5));
    const Core::C2DRectangle selection = Span(m_Anchor, pointer);
    m_Selector.GetSelectorGraphics().SetSelection(selection);
    const double x1 = selection.x, x2 = selection.x + selection.width;
    const double y1 = selection.y, y2 = selection.y + selection.height;

    // A selection 50 wide in a width of 200 multiplies the zoom by 4. A plain click selects no
    // width and keeps the zoom, but if that zoom is not 1 the offset still moves to centre the
    // clicked place.
    const double newZoomX =
        WriteValue(m_Selector.GetXZoomControl(),
                   zoomX * (selection.width > 1 ? size.width / double(selection.width) : 1.0));
    const double newZoomY =
        WriteValue(m_Selector.GetYZoomControl(),
                   zoomY * (selection.height > 1 ? size.height / double(selection.height) : 1.0));
    // The selection's centre comes to the middle of the new view.
    if (newZoomX != 1.0 && m_Selector.GetXOffsetControl().GetControlledObject() != nullptr)
    {
        // The centre is measured on the axis as stretched by the old zoom, so newZoomX / zoomX
        // rescales it. From zoom 1, a centre of 0.375 and a kept zoom of 4 give (1.5 - 0.5) / 3,
        // about 0.33. At a new zoom of 1 the divisor would be zero, which the condition excludes.
        const double centre = (zoomX - 1) * offsetX + (x1 + x2) / 2 / w;
        WriteValue(m_Selector.GetXOffsetControl(), (centre * newZoomX / zoomX - 0.5) / (newZoomX - 1));
    }
    if (newZoomY != 1.0 && m_Selector.GetYOffsetControl().GetControlledObject() != nullptr)
    {
        // Rows count from the top, so their share is taken from 1: at zoom 1 with h = 100, rows 0
        // to 50 have their centre at 0.75.
        const double centre = 1 + (zoomY - 1) * offsetY - (y1 + y2) / 2 / h;
        WriteValue(m_Selector.GetYOffsetControl(), (centre * newZoomY / zoomY - 0.5) / (newZoomY - 1));
    }
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonDown(const GUI::IMouseEvent&)
{
    BeginGesture();
}

// The reset waits for the release and falls inside the capture that the press opened. Neither
// right-button method calls the base class.
void CGUIXYZoomSelectorMouseControl::OnRightButtonUp(const GUI::IMouseEvent&)
{
    ResetZooms();
    EndGesture();
}

} // namespace Corvel::DataModel::GUIWidgets
