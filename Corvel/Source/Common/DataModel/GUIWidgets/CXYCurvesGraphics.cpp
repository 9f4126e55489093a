/*
 * Samples two curves at the same evenly spaced values of t and draws the resulting points as
 * joined segments or as filled squares. Draw reads both viewers afresh each time, so a change in
 * either curve only has to ask for a redraw. Zoom changes of the viewers and size changes of the
 * drawer go to a separate event, since they alter how far the zoomed curves reach past its edges.
 */
#include "DataModel/GUIWidgets/CXYCurvesGraphics.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "DataModel/GUIWidgets/SampleCountLimit.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/Point.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace
{

// Far enough beyond the edges for any drawing, near enough for single precision.
constexpr double kFarPosition = 1e6;

// Infinities land just beyond the edges, as on the curve graph; a value that is not a
// number stays one, so that the caller leaves a gap.
double DrawablePosition(double position)
{
    // With a width of 101 the column scale is 100, so this lands at column 200 and negative
    // infinity at column -100, both off the drawer.
    if (position == HUGE_VAL)
        return 2.0;
    if (position == -HUGE_VAL)
        return -1.0;
    // Comparisons with a value that is not a number are false, so clamp returns it unchanged and
    // IsGap can find it later.
    return std::clamp(position, -kFarPosition, kFarPosition);
}

bool IsGap(const Geometry::Point<float>& point)
{
    return std::isnan(point.x) || std::isnan(point.y);
}

} // namespace

CXYCurvesGraphics::CXYCurvesGraphics(Controls::ICurveViewer& horizontal, Controls::ICurveViewer& vertical)
    : m_Horizontal(horizontal), m_Vertical(vertical)
{
    // One relay serves three sources, because the extra pixels depend on both zooms and on the
    // size.
    m_Horizontal.GetZoomChangedEvent().Connect(m_ExtraPixelsRelay);
    m_Vertical.GetZoomChangedEvent().Connect(m_ExtraPixelsRelay);
    GetSizeChangedEvent().Connect(m_ExtraPixelsRelay);
    m_Horizontal.GetChangedEvent().Connect(m_RedrawRelay);
    m_Vertical.GetChangedEvent().Connect(m_RedrawRelay);
}

CXYCurvesGraphics::~CXYCurvesGraphics()
{
    m_Vertical.GetChangedEvent().DisconnectAll(&m_RedrawRelay);
    m_Horizontal.GetChangedEvent().DisconnectAll(&m_RedrawRelay);
    // The size event belongs to the base class, which is destroyed after the relay members, so it
    // too must let go of them.
    GetSizeChangedEvent().DisconnectAll(&m_ExtraPixelsRelay);
    m_Vertical.GetZoomChangedEvent().DisconnectAll(&m_ExtraPixelsRelay);
    m_Horizontal.GetZoomChangedEvent().DisconnectAll(&m_ExtraPixelsRelay);
}

void CXYCurvesGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    // The cap follows the longer side, so a small drawer does not sample thousands of points that
    // would share pixels.
    const int count = CapSampleCount(m_PositionsCount, std::max(size.width, size.height));
    // Fewer than two points make no path, and a count of 1 would divide by zero in the step below.
    if (count < 2)
        return;
    std::vector<Geometry::Point<float>> points;
    try
    {
        points.resize(static_cast<std::size_t>(count));
    }
    catch (const std::bad_alloc&)
    {
        // Without memory for the points this drawing is skipped, before the surface state has been
        // touched.
        return;
    }
    const double right = size.width - 1;
    const double bottom = size.height - 1;
    // A count of 5 gives a step of 0.25, so t runs 0, 0.25, 0.5, 0.75, 1 and both ends are
    // sampled.
    const double step = 1.0 / (count - 1);
    for (int i = 0; i < count; ++i)
    {
        const double t = i * step;
        points[i].x = static_cast<float>(DrawablePosition(m_Horizontal.GetYPosition(false, t)) * right);
        // Rows grow downwards, so the position is taken from the bottom: 0 lands on the last row
        // and 1 on row 0.
        points[i].y =
            static_cast<float>(bottom - DrawablePosition(m_Vertical.GetYPosition(false, t)) * bottom);
    }

    surface.SaveState();
    Graphics::SetSurfaceColorFromBytes(surface, m_Color, m_Opacity);
    Graphics::ApplyLineStyle(surface, m_PenStyle);
    Graphics::IDrawSettings& settings = surface.GetSettings();
    settings.SetLineWidth(m_LineWidth);
    settings.SetAntialias(m_AntiAlias ? static_cast<Graphics::AntialiasMode>(m_AntiAliasMode)
                                      : Graphics::kAntialiasNone);
    Graphics::IDrawPath& path = surface.GetPath();
    // A style other than kCurve is drawn as dots.
    if (m_GraphStyle == kCurve)
    {
        // A segment needs both its ends, so one gap at point 3 drops the segments 2-3 and 3-4.
        for (int i = 1; i < count; ++i)
            if (!IsGap(points[i - 1]) && !IsGap(points[i]))
                Graphics::DrawLine(surface, Geometry::Point<double>(points[i - 1].x, points[i - 1].y),
                                   Geometry::Point<double>(points[i].x, points[i].y));
    }
    else
    {
        const double side = m_LineWidth;
        path.Clear();
        // The squares are centred on their points and gathered into one path filled once; a width
        // of 2 at column 10 covers 9 to 11.
        for (const Geometry::Point<float>& point : points)
            if (!IsGap(point))
                path.Rectangle(point.x - side / 2, point.y - side / 2, side, side);
        surface.FillPath();
    }
    surface.RestoreState();
}

bool CXYCurvesGraphics::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CXYCurvesGraphics::SetOpacity(double opacity)
{
    m_Opacity = opacity;
    return true;
}

bool CXYCurvesGraphics::IsTransparent()
{
    return true;
}

void CXYCurvesGraphics::SetAntiAliasMode(int mode)
{
    if (mode != 0)
        SetAndRedraw(m_AntiAliasMode, mode);
}

double CXYCurvesGraphics::GetXExtraPixels() const
{
    // A zoom of 1.5 over a width of 200 gives 100 extra pixels; a zoom of 1 gives none, and a
    // smaller one gives a negative result.
    return (m_Horizontal.GetYConfig().GetZoom() - 1.0) * GetSize().width;
}

double CXYCurvesGraphics::GetYExtraPixels() const
{
    return (m_Vertical.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

} // namespace Corvel::DataModel::GUIWidgets
