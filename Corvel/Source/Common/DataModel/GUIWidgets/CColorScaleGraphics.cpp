/*
 * Paints a parameter's range as a colour strip, one pixel wide across its direction, stretched
 * over the widget. Draw picks the number of samples, ComputeStrip fills the bitmap with gradient
 * colours, and the stretched painting brings it to size. The bitmap is kept in m_Strip between
 * draws, but its pixels are computed again each time, so new colours, opacity or config values
 * show at the next draw.
 */
#include "DataModel/GUIWidgets/CColorScaleGraphics.h"

#include <algorithm>
#include <cmath>

#include "DataModel/GUIWidgets/SampleBitmap.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"

namespace Corvel::DataModel::GUIWidgets
{

// The config may be null: nothing is connected then and Draw paints nothing.
CColorScaleGraphics::CColorScaleGraphics(Controls::IParamViewerConfig* config) : m_Config(config)
{
    if (m_Config != nullptr)
        m_Config->GetEventProvider().Connect(m_ConfigChangedCommand);
}

CColorScaleGraphics::~CColorScaleGraphics()
{
    if (m_Config != nullptr)
        m_Config->GetEventProvider().DisconnectAll(&m_ConfigChangedCommand);
}

void CColorScaleGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (m_Config == nullptr || m_Config->GetParamInfo() == nullptr)
        return;
    const Core::C2DSize size = GetSize();
    const bool vertical = m_Orientation == kVertical;
    const int length = vertical ? size.height : size.width;
    double positions = length;
    const double stepped = m_Config->GetVisibleStepsCount();
    // A count of -1 means no steps, which leaves one sample per pixel. Otherwise the count is
    // rounded: 4.6 becomes 5.
    if (stepped != -1.0)
        positions = std::trunc(stepped + 0.5);
    const int count = CapSampleCount(positions, length);
    // ComputeStrip divides by count - 1 and so needs two samples. If its bitmap cannot be had,
    // nothing is painted.
    if (count >= 2 && !ComputeStrip(count, length))
        return;

    PaintSamplesStretched(surface, m_Strip, vertical ? Core::C2DSize(1, count) : Core::C2DSize(count, 1),
                          Core::C2DRectangle(0, 0, size.width, size.height), 1.0);
}

bool CColorScaleGraphics::ComputeStrip(int count, int length)
{
    const bool vertical = m_Orientation == kVertical;
    // One pixel more than the positions: the stretched drawing repeats the last one there.
    const int extent = std::max(count + 1, std::min(length, kMaxSampleCount));
    if (!GrowSampleBitmap(m_Strip, vertical ? Core::C2DSize(1, extent) : Core::C2DSize(extent, 1)))
        return false;

    const Objects::IConstParamInfo& info = *m_Config->GetParamInfo();
    const double minimum = info.GetMinValue();
    const double maximum = info.GetMaxValue();
    const std::uint32_t alpha = OpacityToAlpha(m_Opacity);
    // Both ends are sampled: 5 samples lie 0.25 apart, running 0 to 1 from the left, or 1 to 0
    // from the top.
    const double step = 1.0 / (count - 1);
    for (int i = 0; i < count; ++i)
    {
        // A vertical strip holds the maximum in its top row.
        const double position = vertical ? 1.0 - i * step : i * step;
        // The colour follows the value, not the position: in a range of 0 to 10, a position that
        // maps to 2.5 gets the colour at 0.25.
        const double value = m_Config->PositionToValue(position);
        // An empty range leaves the difference undivided, which avoids 0 / 0.
        double fraction = maximum == minimum ? value - minimum : (value - minimum) / (maximum - minimum);
        // A value that is not a number gets the low colour.
        if (std::isnan(fraction))
            fraction = 0.0;
        const std::uint32_t pixel = m_Gradient.PixelAt(fraction, alpha);
        if (vertical)
            *SampleBitmapRow(m_Strip, i) = pixel;
        else
            SampleBitmapRow(m_Strip, 0)[i] = pixel;
    }
    return true;
}

bool CColorScaleGraphics::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CColorScaleGraphics::SetOpacity(double opacity)
{
    // Takes effect when the next draw computes the strip; no redraw is asked for here, unlike in
    // the colour setters.
    m_Opacity = opacity;
    return true;
}

bool CColorScaleGraphics::IsTransparent()
{
    return false;
}

void CColorScaleGraphics::SetLowColor(const Core::CColor& color)
{
    m_Gradient.SetLowColor(color);
    NotifyRedraw();
}

void CColorScaleGraphics::SetHighColor(const Core::CColor& color)
{
    m_Gradient.SetHighColor(color);
    NotifyRedraw();
}

// Any value other than kVertical is drawn horizontally.
void CColorScaleGraphics::SetOrientation(int orientation)
{
    SetAndRedraw(m_Orientation, orientation);
}

} // namespace Corvel::DataModel::GUIWidgets
