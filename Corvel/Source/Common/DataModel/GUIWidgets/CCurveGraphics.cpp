/*
 * Turns a viewer's curve into stroked or filled paths over the drawer's rectangle. Draw asks
 * GetSampling how many samples to take and how far apart, sets up colour, line and an
 * upward-pointing coordinate system, then hands over to one of three drawing methods picked by the
 * graph style. These share GetWindow for the clipped range and SampleAt for the values; lines and
 * areas also use GetClosingSample for their right end. A change of the viewer asks for a redraw,
 * while zoom and size changes are passed on as a change of the extra pixels.
 */
#include "DataModel/GUIWidgets/CCurveGraphics.h"

#include <algorithm>
#include <cmath>

#include "DataModel/GUIWidgets/SampleCountLimit.h"
#include "DataModel/GUIWidgets/ICurveViewer.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawClipping.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::DataModel::GUIWidgets {

namespace {

// Infinite values land one height beyond the edges, where the surface clips them.
double ReplaceInfinity(double position)
{
    if (position == HUGE_VAL)
        return 2.0;
    if (position == -HUGE_VAL)
        return -1.0;
    // NaN also gets here, since it compares unequal to both, and the drawing methods rely on that
    // to leave gaps.
    return position;
}

} // namespace

CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer) : m_Viewer(viewer)
{
    m_Viewer.GetChangedEvent().Connect(m_ChangedCommand);
    // One command serves both zoom and size, the two factors of the extra pixels.
    m_Viewer.GetZoomChangedEvent().Connect(m_ExtraPixelsCommand);
    GetSizeChangedEvent().Connect(m_ExtraPixelsCommand);
}

CCurveGraphics::~CCurveGraphics()
{
    // The viewer outlives the drawer, so its events must drop these commands before the members
    // are destroyed.
    m_Viewer.GetChangedEvent().DisconnectAll(&m_ChangedCommand);
    m_Viewer.GetZoomChangedEvent().DisconnectAll(&m_ExtraPixelsCommand);
    GetSizeChangedEvent().DisconnectAll(&m_ExtraPixelsCommand);
}

bool CCurveGraphics::SetOpacity(double opacity)
{
    m_Opacity = opacity;
    return true;
}

bool CCurveGraphics::IsTransparent()
{
    return true;
}

void CCurveGraphics::SetColor(const Core::CColor& color)
{
    SetAndRedraw(m_Color, Core::CColor(color.r, color.g, color.b));
}

void CCurveGraphics::SetPenStyle(int style)
{
    SetAndRedraw(m_PenStyle, style);
}

void CCurveGraphics::SetGraphStyle(int style)
{
    SetAndRedraw(m_GraphStyle, style);
}

void CCurveGraphics::SetSampleRate(float rate)
{
    SetAndRedraw(m_SampleRate, rate);
}

void CCurveGraphics::SetAntiAlias(bool antiAlias)
{
    SetAndRedraw(m_AntiAlias, antiAlias);
}

bool CCurveGraphics::IsAntiAlias() const
{
    return m_AntiAlias;
}

void CCurveGraphics::SetAntiAliasMode(int mode)
{
    if (mode == m_AntiAliasMode)
        return;
    m_AntiAliasMode = mode;
    if (mode != 0)
        NotifyRedraw();
}

void CCurveGraphics::SetLineWidth(double width)
{
    SetAndRedraw(m_LineWidth, width);
}

double CCurveGraphics::GetXExtraPixels() const
{
    // Zoom 1 gives 0; zoom 3 over 200 pixels gives (3 - 1) * 200 = 400.
    return (m_Viewer.GetXConfig().GetZoom() - 1.0) * GetSize().width;
}

double CCurveGraphics::GetYExtraPixels() const
{
    return (m_Viewer.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

Core::IEventProvider& CCurveGraphics::GetExtraPixelsChangedEvent()
{
    return m_ExtraPixelsChangedEvent;
}

void CCurveGraphics::OnViewerChanged()
{
    NotifyRedraw();
}

void CCurveGraphics::OnExtraPixelsChanged()
{
    m_ExtraPixelsChangedEvent.Notify();
}

double CCurveGraphics::SampleAt(double x, int length) const
{
    // The last column is position 1: with a length of 201, x 50 is 50 / 200 = 0.25.
    return ReplaceInfinity(m_Viewer.GetYPosition(false, x / (length - 1)));
}

double CCurveGraphics::GetBaseline() const
{
    return ReplaceInfinity(m_Viewer.GetYConfig().GetDefaultPosition(false));
}

// Measures along the curve's x axis, which takes the height when the viewer is vertical. False
// means that nothing can be drawn.
bool CCurveGraphics::GetSampling(CSampling& sampling) const
{
    const Core::C2DSize size = GetSize();
    const bool vertical = m_Viewer.IsVertical();
    sampling.length = vertical ? size.height : size.width;
    sampling.depth = vertical ? size.width : size.height;
    const float pixelStep = m_SampleRate == 0.0f ? 0.0f : 1.0f / m_SampleRate;
    const std::int32_t positions = m_Viewer.GetXConfig().GetEffectiveStepsCount();
    if (positions == -1)
    {
        // Refuses a zero, negative or NaN rate, none of which gives a step that moves forward.
        if (!(pixelStep > 0.0f))
            return false;
        // 200 pixels at rate 0.5 want trunc(100.5) = 100 samples, 2 pixels apart. Were the count
        // capped at 50, the step would widen to 200 / 50 = 4.
        const double wanted = std::trunc(static_cast<float>(sampling.length) * m_SampleRate + 0.5);
        sampling.count = CapSampleCount(wanted, sampling.length);
        sampling.step = pixelStep;
        // Fewer, wider steps over the same length.
        if (sampling.count < wanted)
            sampling.step = sampling.length / sampling.count;
        return true;
    }
    sampling.count = CapSampleCount(positions, sampling.length);
    if (sampling.count < 2)
        return false;
    // Steps run from the first pixel to the last: 5 positions over 201 pixels lie 200 / 4 = 50
    // apart. The check above keeps the divisor at 1 or more.
    const double horizontal = (size.width - 1) / (sampling.count - 1);
    const double verticalStep = (size.height - 1) / (sampling.count - 1);
    // Both directions must leave room, whichever is used, so a rectangle one pixel wide or high
    // draws nothing on a stepped axis.
    if (horizontal <= 0 || verticalStep <= 0)
        return false;
    sampling.step = vertical ? verticalStep : horizontal;
    return true;
}

void CCurveGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    CSampling sampling;
    if (!GetSampling(sampling))
        return;

    // The early returns all come before this line; from here on RestoreState must be reached.
    surface.SaveState();
    Graphics::SetSurfaceColorFromBytes(surface, m_Color, m_Opacity);
    surface.GetSettings().SetLineWidth(m_LineWidth);
    // A stored mode beyond the surface's modes draws in its default one.
    int mode = m_AntiAlias ? m_AntiAliasMode : Graphics::kAntialiasNone;
    if (mode < Graphics::kAntialiasDefault || mode > Graphics::kAntialiasBest)
        mode = Graphics::kAntialiasDefault;
    surface.GetSettings().SetAntialias(static_cast<Graphics::AntialiasMode>(mode));
    // Set before the drawing methods run, because GetWindow takes the clip extents as x along the
    // curve.
    Graphics::IDrawTransform& transform = surface.GetTransform();
    if (m_Viewer.IsVertical())
        transform.Rotate(90);
    else
        transform.Translate(0, size.height);
    transform.Scale(1, -1);
    // Moves whole coordinates to pixel centres, so a line one pixel wide covers one row or column
    // instead of straddling two.
    transform.Translate(0.5, 0.5);
    switch (m_GraphStyle)
    {
    case kGraphCurve:
        DrawLine(surface, sampling);
        break;
    case kGraphBars:
        DrawBars(surface, sampling);
        break;
    case kGraphFilled:
        DrawFilled(surface, sampling);
        break;
    default:
        break;
    }
    surface.RestoreState();
}

CCurveGraphics::CSampleCursor CCurveGraphics::FirstVisibleSample(double count, double step, double clipLeft)
{
    CSampleCursor cursor;
    // With step 3 and the clip at 10, x goes 0, 3, 6, 9 and stops, as 9 is not below 7. Adding the
    // step as the drawing loops do gives the same rounded x values as an unclipped drawing.
    if (count > 0 && clipLeft - step > 0)
        while (cursor.index < count && cursor.x < clipLeft - step)
        {
            cursor.index += 1;
            cursor.x += step;
        }
    return cursor;
}

CCurveGraphics::CWindow CCurveGraphics::GetWindow(Graphics::IDrawSurface& surface, const CSampling& sampling) const
{
    const Geometry::Rectangle<double> clip = surface.GetClipping().GetClipExtents();
    CWindow window;
    window.cursor = FirstVisibleSample(sampling.count, sampling.step, clip.x);
    // One step further than the clip, so that the segment leaving the window on the right is drawn
    // too.
    window.end = clip.x + sampling.step + clip.width;
    window.height = sampling.depth - 1;
    return window;
}

bool CCurveGraphics::GetClosingSample(const CWindow& window, const CSampling& sampling, double lastX, double& y) const
{
    // Only when the samples ran out inside the window, short of the last column.
    if (!(window.cursor.x < window.end) || !(lastX < sampling.length - 1))
        return false;
    y = ReplaceInfinity(m_Viewer.GetYPosition(false, 1.0));
    return !std::isnan(y);
}

void CCurveGraphics::DrawLine(Graphics::IDrawSurface& surface, const CSampling& sampling) const
{
    Graphics::IDrawPath& path = surface.GetPath();
    path.Clear();
    CWindow window = GetWindow(surface, sampling);
    // A reference, so that GetClosingSample sees through the window how far the loop came.
    CSampleCursor& cursor = window.cursor;
    bool penDown = false;
    bool sampled = false;
    double lastX = 0;
    for (; cursor.x < window.end && cursor.index < sampling.count; cursor.index += 1, cursor.x += sampling.step)
    {
        const double y = SampleAt(cursor.x, sampling.length);
        sampled = true;
        lastX = cursor.x;
        if (std::isnan(y))
        {
            // The next number then starts with MoveTo, and the line does not bridge the gap.
            penDown = false;
            continue;
        }
        if (penDown)
            path.LineTo(cursor.x, y * window.height);
        else
            path.MoveTo(cursor.x, y * window.height);
        penDown = true;
    }
    double closing = 0;
    // The pen is up when the last sample was not a number, and then no closing segment is drawn.
    if (penDown && GetClosingSample(window, sampling, lastX, closing))
        path.LineTo(sampling.length - 1, closing * window.height);
    if (sampled)
        surface.StrokePath();
}

void CCurveGraphics::DrawBars(Graphics::IDrawSurface& surface, const CSampling& sampling) const
{
    const double baseline = GetBaseline();
    if (std::isnan(baseline))
        return;
    Graphics::IDrawPath& path = surface.GetPath();
    CWindow window = GetWindow(surface, sampling);
    // Bars stop at the last column, not at the last position.
    const double end = std::min<double>(window.end, sampling.length);
    for (double x = window.cursor.x; x < end; x += sampling.step)
    {
        const double y = SampleAt(x, sampling.length);
        // A value equal to the baseline would give a bar without length.
        if (std::isnan(y) || y == baseline)
            continue;
        path.Clear();
        path.MoveTo(x, baseline * window.height);
        path.LineTo(x, y * window.height);
        surface.StrokePath();
    }
}

void CCurveGraphics::DrawFilled(Graphics::IDrawSurface& surface, const CSampling& sampling) const
{
    const double baseline = GetBaseline();
    if (std::isnan(baseline))
        return;
    Graphics::IDrawPath& path = surface.GetPath();
    path.Clear();
    CWindow window = GetWindow(surface, sampling);
    CSampleCursor& cursor = window.cursor;
    const double base = baseline * window.height;
    // Each run of numbers is an area of its own, closed down to the baseline.
    bool open = false;
    double lastX = 0;
    const auto closeArea = [&]() {
        if (!open)
            return;
        path.LineTo(lastX, base);
        path.Close();
        open = false;
    };
    for (; cursor.x < window.end && cursor.index < sampling.count; cursor.index += 1, cursor.x += sampling.step)
    {
        const double y = SampleAt(cursor.x, sampling.length);
        if (std::isnan(y))
        {
            closeArea();
            continue;
        }
        if (!open)
            path.MoveTo(cursor.x, base);
        path.LineTo(cursor.x, y * window.height);
        lastX = cursor.x;
        open = true;
    }
    double closing = 0;
    if (open && GetClosingSample(window, sampling, lastX, closing))
    {
        path.LineTo(sampling.length - 1, closing * window.height);
        // The closing edge must drop to the baseline from the new right end, not from the last
        // sample.
        lastX = sampling.length - 1;
    }
    closeArea();
    // A single fill covers all the areas gathered in the path.
    surface.FillPath();
}

bool CCurveGraphics::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize size = GetSize();
    const double y = SampleAt(point.x, size.width);
    if (std::isnan(y))
        return false;
    const double rows = size.height - 1;
    // Rows count downwards: at height 101, position 0.25 is trunc(100 * 0.75 + 0.5) = row 75, and
    // a curve there is hit on rows 73 to 76.
    const double curveRow = std::trunc(rows * (1.0 - y) + 0.5);
    if (m_GraphStyle == kGraphCurve)
        return curveRow - 2 <= point.y && point.y < curveRow + 2;
    const double baseRow = std::trunc(rows * (1.0 - GetBaseline()) + 0.5);
    // Above the base row the point must be at or below the curve, otherwise at or above it. With
    // base row 100 and curve row 75, row 80 hits and row 70 does not.
    if (point.y < baseRow)
        return point.y >= curveRow;
    return point.y <= curveRow;
}

} // namespace Corvel::DataModel::GUIWidgets
