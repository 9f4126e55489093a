/*
 * Draws main, subdivision and origin lines for an x and a y axis. Draw builds a CAxisWalk for each
 * axis, which turns the configuration and the pixel size into a step and starting indices.
 * WalkLines then moves outward from the origin, once in each direction, and passes pixels to
 * DrawColumn or DrawRow, which drop lines that touch no pixel. Configuration changes lead to a
 * redraw, while zoom and size changes are passed on through the extra-pixels event.
 */
#include "DataModel/GUIWidgets/CGridGraphics.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "DataModel/GUIWidgets/NearestPixel.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"
#include "DataModel/IParamViewerConfig.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"

namespace Corvel::DataModel::GUIWidgets {

// The positions of one axis as the grid walks them: the main-line step, the origin, the
// subdivision offsets, and where each walk starts so that positions far outside the
// widget are not visited one by one.
class CGridGraphics::CAxisWalk
{
public:
    CAxisWalk(const Controls::IParamViewerConfig& config, int size, std::int32_t subdivCount)
    {
        const std::int32_t positions = config.GetEffectiveStepsCount();
        const double limit = CapSampleCount(HUGE_VAL, size);
        // A steps count of -1 is replaced by the pixel size, one position per pixel;
        // CapSampleCount then bounds either number.
        count = CapSampleCount(positions == -1 ? size : positions, size);
        origin = config.GetDefaultPosition(false);
        // One position or none leaves no gap to divide by. step, pixels and subdivs stay 0, and
        // Draw walks only axes whose count is above 1.
        if (count <= 1)
            return;
        step = 1.0 / (count - 1);
        pixels = step * (size - 1);
        // Every gap's subdivisions together stay within the limit as well.
        const double mostSubdivs = std::floor(limit / (count - 1)) - 1;
        // With a limit of 100 and 11 positions, floor(100 / 10) - 1 allows 9 subdivisions: a
        // request for 20 becomes 9 and a negative one becomes 0.
        subdivs = static_cast<std::int32_t>(std::clamp<double>(subdivCount, 0, std::max(mostSubdivs, 0.0)));
    }

    double Offset(std::int32_t k) const
    {
        return Nearest(static_cast<float>(k) * pixels / static_cast<float>(subdivs + 1));
    }

    // The first k of origin + k step that may reach the widget.
    double FirstUpward() const { return std::max(1.0, std::ceil(-origin / step - 1)); }
    // The first k of origin - k step that may reach the widget.
    double FirstDownward() const { return std::max(1.0, std::ceil((origin - 1) / step - 1)); }
    // Past this many positions a walk has crossed the whole widget.
    double MostSteps() const { return count + 2; }

    double count = 0;
    double step = 0;
    // Distance between neighbouring main lines, left unrounded so that rounding errors do not add
    // up over the subdivisions.
    double pixels = 0;
    double origin = 0;
    std::int32_t subdivs = 0;
};

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig)
    : m_XConfig(xConfig), m_YConfig(yConfig)
{
    for (Controls::IParamViewerConfig* config : {&m_XConfig, &m_YConfig})
    {
        config->GetEventProvider().Connect(m_ConfigCommand);
        config->GetZoomChangedEvent().Connect(m_ExtraPixelsCommand);
    }
    GetSizeChangedEvent().Connect(m_ExtraPixelsCommand);
}

CGridGraphics::~CGridGraphics()
{
    // Both configurations outlive the drawer, so their events must release the two commands before
    // these members are destroyed.
    for (Controls::IParamViewerConfig* config : {&m_XConfig, &m_YConfig})
    {
        config->GetEventProvider().DisconnectAll(&m_ConfigCommand);
        config->GetZoomChangedEvent().DisconnectAll(&m_ExtraPixelsCommand);
    }
    GetSizeChangedEvent().DisconnectAll(&m_ExtraPixelsCommand);
}

bool CGridGraphics::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CGridGraphics::SetOpacity(double opacity)
{
    // ApplyStyle combines it with the colour of each line at the next Draw.
    m_Opacity = opacity;
    return true;
}

bool CGridGraphics::IsTransparent()
{
    return true;
}

void CGridGraphics::SetShowXLines(bool show) { SetAndRedraw(m_ShowXLines, show); }

void CGridGraphics::SetShowYLines(bool show) { SetAndRedraw(m_ShowYLines, show); }

void CGridGraphics::SetStyleColor(Core::CColor& field, const Core::CColor& color)
{
    // Keeps only r, g and b, so a colour that differs in anything else counts as unchanged; the
    // lines' opacity comes from m_Opacity.
    SetAndRedraw(field, Core::CColor(color.r, color.g, color.b));
}

void CGridGraphics::SetColor(const Core::CColor& color) { SetStyleColor(m_Main.color, color); }

void CGridGraphics::SetPenStyle(int style) { SetAndRedraw(m_Main.penStyle, style); }

void CGridGraphics::SetLineWidth(double width) { SetAndRedraw(m_Main.width, width); }

void CGridGraphics::SetOriginColor(const Core::CColor& color) { SetStyleColor(m_Origin.color, color); }

void CGridGraphics::SetOriginPenStyle(int style) { SetAndRedraw(m_Origin.penStyle, style); }

void CGridGraphics::SetOriginLineWidth(double width) { SetAndRedraw(m_Origin.width, width); }

void CGridGraphics::SetSubdivColor(const Core::CColor& color) { SetStyleColor(m_Subdiv.color, color); }

void CGridGraphics::SetSubdivPenStyle(int style) { SetAndRedraw(m_Subdiv.penStyle, style); }

void CGridGraphics::SetSubdivLineWidth(double width) { SetAndRedraw(m_Subdiv.width, width); }

void CGridGraphics::SetXSubdivCount(std::int32_t count) { SetAndRedraw(m_XSubdivCount, count); }

std::int32_t CGridGraphics::GetXSubdivCount() const { return m_XSubdivCount; }

void CGridGraphics::SetYSubdivCount(std::int32_t count) { SetAndRedraw(m_YSubdivCount, count); }

std::int32_t CGridGraphics::GetYSubdivCount() const { return m_YSubdivCount; }

// How far the zoomed axis exceeds the widget: zoom 2.5 at a width of 200 gives 300, zoom 1 gives
// 0.
double CGridGraphics::GetXExtraPixels() const
{
    return (m_XConfig.GetZoom() - 1.0) * GetSize().width;
}

double CGridGraphics::GetYExtraPixels() const
{
    return (m_YConfig.GetZoom() - 1.0) * GetSize().height;
}

Core::IEventProvider& CGridGraphics::GetExtraPixelsChangedEvent()
{
    return m_ExtraPixelsChangedEvent;
}

void CGridGraphics::OnConfigChanged()
{
    NotifyRedraw();
}

// Serves the zoom events of both axes and the size event, since the extra pixels are computed from
// zoom and size.
void CGridGraphics::OnExtraPixelsChanged()
{
    m_ExtraPixelsChangedEvent.Notify();
}

void CGridGraphics::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    // Returns before SaveState, which needs its matching RestoreState at the end.
    if (size.width <= 0 || size.height <= 0)
        return;
    surface.SaveState();
    surface.GetSettings().SetLineWidth(1.0);
    const CAxisWalk xAxis(m_XConfig, size.width, m_XSubdivCount);
    const CAxisWalk yAxis(m_YConfig, size.height, m_YSubdivCount);
    if (m_ShowXLines && xAxis.count > 1)
        DrawVerticalLines(surface, xAxis);
    // The y origin line is drawn inside this call and so needs more than one position, while the x
    // origin line below needs only one.
    if (m_ShowYLines && yAxis.count > 1)
        DrawHorizontalLines(surface, yAxis);
    // Over everything else, also on an axis of a single position.
    if (m_ShowXLines && xAxis.count > 0)
        DrawColumn(surface, Nearest(xAxis.origin * (size.width - 1)), m_Origin);
    surface.RestoreState();
}

// pixelAt maps an axis position to a pixel. inside tests just the edge that the walk is heading
// for, and the first pixel that fails it ends the walk; lines still short of the near edge are
// left for draw to drop.
void CGridGraphics::WalkLines(Graphics::IDrawSurface& surface, const CAxisWalk& axis, double direction,
                              double toOrigin, const std::function<double(double)>& pixelAt,
                              const std::function<bool(double)>& inside,
                              void (CGridGraphics::*draw)(Graphics::IDrawSurface&, double, const CLineStyle&))
{
    // Declared outside the loop because the subdivisions after it are placed from the pixel where
    // the walk stopped.
    double pixel = 0;
    // With origin -0.95 and step 0.1 the upward walk starts at k = 9, position -0.05, one line
    // before the widget, instead of at k = 1.
    const double first = direction > 0 ? axis.FirstUpward() : axis.FirstDownward();
    for (double k = first; k < first + axis.MostSteps(); k += 1)
    {
        pixel = pixelAt(axis.origin + direction * k * axis.step);
        if (!inside(pixel))
            break;
        // Drawn before their main line, so that the main style stays on top where a subdivision
        // rounds to the same pixel.
        for (std::int32_t j = 1; j <= axis.subdivs; ++j)
            (this->*draw)(surface, pixel + toOrigin * axis.Offset(j), m_Subdiv);
        (this->*draw)(surface, pixel, m_Main);
    }
    // The first line outside still has subdivisions inside.
    for (std::int32_t j = 1; j <= axis.subdivs; ++j)
        if (inside(pixel + toOrigin * axis.Offset(j)))
            (this->*draw)(surface, pixel + toOrigin * axis.Offset(j), m_Subdiv);
}

void CGridGraphics::DrawVerticalLines(Graphics::IDrawSurface& surface, const CAxisWalk& axis)
{
    const double width = GetSize().width;
    // Position 0 is the first column and position 1 the last: at a width of 101, position 0.25
    // falls on column 25.
    const auto column = [width](double position) { return Nearest(position * (width - 1)); };
    // Rising positions run to the right, so the way back to the origin is -1 in pixels; the second
    // walk reverses both signs.
    WalkLines(surface, axis, 1, -1, column, [width](double x) { return x < width; }, &CGridGraphics::DrawColumn);
    WalkLines(surface, axis, -1, 1, column, [](double x) { return x >= 0; }, &CGridGraphics::DrawColumn);
}

void CGridGraphics::DrawHorizontalLines(Graphics::IDrawSurface& surface, const CAxisWalk& axis)
{
    const double height = GetSize().height;
    // Positions grow upward.
    const auto row = [height](double position) { return height - 1 - Nearest(position * (height - 1)); };
    // Both walks start at k = 1 or later, so the origin's own position is drawn only here. At a
    // height of 101, position 0 is row 100 and position 1 is row 0.
    DrawRow(surface, row(axis.origin), m_Origin);
    // Rising positions run to smaller rows, so the way back to the origin is +1 here, opposite to
    // the columns.
    WalkLines(surface, axis, 1, 1, row, [](double y) { return y >= 0; }, &CGridGraphics::DrawRow);
    WalkLines(surface, axis, -1, -1, row, [height](double y) { return y < height; }, &CGridGraphics::DrawRow);
}

namespace {

// Lines farther out than their own width cover no pixel of the widget; leaving them out
// also keeps far-away coordinates out of the integer pixel points.
bool CoversPixels(double coordinate, double size, double lineWidth)
{
    // A line width of 3 gives a reach of 4: in a size of 100, coordinates -3 to 103 are drawn, -4
    // and 104 are not.
    const double reach = std::fabs(lineWidth) + 1.0;
    return coordinate > -reach && coordinate < size + reach;
}

// Set anew for each line, because a walk alternates between the subdivision and main styles.
void ApplyStyle(Graphics::IDrawSurface& surface, const CGridGraphics::CLineStyle& style, double opacity)
{
    Graphics::SetSurfaceColorFromBytes(surface, style.color, opacity);
    Graphics::ApplyLineStyle(surface, style.penStyle);
    surface.GetSettings().SetLineWidth(style.width);
}

} // namespace

void CGridGraphics::DrawColumn(Graphics::IDrawSurface& surface, double x, const CLineStyle& style)
{
    const Core::C2DSize size = GetSize();
    if (!CoversPixels(x, size.width, style.width))
        return;
    ApplyStyle(surface, style, m_Opacity);
    // Converted only after CoversPixels has bounded x, since casting a double beyond the integer
    // range is undefined.
    const auto column = static_cast<std::int32_t>(x);
    Graphics::DrawLine(surface, Core::C2DPoint(column, 0), Core::C2DPoint(column, size.height));
}

void CGridGraphics::DrawRow(Graphics::IDrawSurface& surface, double y, const CLineStyle& style)
{
    const Core::C2DSize size = GetSize();
    if (!CoversPixels(y, size.height, style.width))
        return;
    ApplyStyle(surface, style, m_Opacity);
    // The same bound makes this cast valid; the line then runs across the full width at one row.
    const auto rowIndex = static_cast<std::int32_t>(y);
    Graphics::DrawLine(surface, Core::C2DPoint(0, rowIndex), Core::C2DPoint(size.width, rowIndex));
}

} // namespace Corvel::DataModel::GUIWidgets
