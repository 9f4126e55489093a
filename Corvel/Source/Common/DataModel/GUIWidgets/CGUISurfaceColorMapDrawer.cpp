/*
 * Samples a function of two variables over a grid and paints the grid as a stretched bitmap. Each
 * draw derives the sample counts from the viewer's axes and the present size, fills the sample
 * bitmap from its bottom row up, then has it stretched over the drawer. Viewer events reach two
 * relays: the general ones ask for a redraw, while configuration and size changes announce that
 * the extra pixels may differ. Colours, rate and opacity are kept between draws and take effect at
 * the next one.
 */
#include "DataModel/GUIWidgets/CGUISurfaceColorMapDrawer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "DataModel/GUIWidgets/SampleBitmap.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"
#include "Graphics/IDrawSettings.h"
#include "Graphics/IDrawSurface.h"
#include "Math/IBinaryFunction.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUISurfaceColorMapDrawer::CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer) : m_Viewer(viewer)
{
    m_Viewer.GetEventProvider().Connect(m_RedrawRelay);
    m_Viewer.GetConfigChangedEvent().Connect(m_ChangeRelay);
    GetSizeChangedEvent().Connect(m_ChangeRelay);
}

CGUISurfaceColorMapDrawer::~CGUISurfaceColorMapDrawer()
{
    // The viewer outlives the drawer, so a relay left connected could be called after its owner is
    // gone.
    GetSizeChangedEvent().DisconnectAll(&m_ChangeRelay);
    m_Viewer.GetConfigChangedEvent().DisconnectAll(&m_ChangeRelay);
    m_Viewer.GetEventProvider().DisconnectAll(&m_RedrawRelay);
}

int CGUISurfaceColorMapDrawer::SampleCount(const Controls::IParamViewerConfig& axis, int pixelLength) const
{
    // A steps count of -1 marks a continuous axis. Five steps give trunc(5.5) = 5 samples, while a
    // continuous axis over 200 pixels at rate 0.5 gives 100; both then pass through the cap.
    const double stepped = axis.GetVisibleStepsCount();
    const double count = stepped != -1.0 ? std::trunc(stepped + 0.5)
                                         : std::trunc(static_cast<float>(pixelLength) * m_SampleRate);
    return CapSampleCount(count, pixelLength);
}

void CGUISurfaceColorMapDrawer::Draw(Graphics::IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    const bool vertical = m_Orientation == kVertical;
    const int nx = SampleCount(m_Viewer.GetXConfig(), vertical ? size.height : size.width);
    const int ny = SampleCount(m_Viewer.GetYConfig(), vertical ? size.width : size.height);
    // m counts bitmap columns and t rows, so a vertical plot with 10 x and 20 y samples has m = 20
    // and t = 10.
    const int m = vertical ? ny : nx;
    const int t = vertical ? nx : ny;
    // One column and row more than the samples: the stretched drawing repeats the edges there.
    if (!GrowSampleBitmap(m_Samples,
                          Core::C2DSize(std::max(m + 1, size.width), std::max(t + 1, size.height))))
        return;
    // ComputeSamples divides by m - 1 and t - 1, so it is called only with at least two samples
    // each way.
    if (m > 1 && t > 1 && !ComputeSamples(m, t))
        return;
    surface.GetSettings().SetAntialias(Graphics::kAntialiasFast);
    PaintSamplesStretched(surface, m_Samples, Core::C2DSize(m, t),
                          Core::C2DRectangle(0, 0, size.width, size.height), 1.0);
}

bool CGUISurfaceColorMapDrawer::ComputeSamples(int m, int t)
{
    const bool vertical = m_Orientation == kVertical;
    const Controls::IParamViewerConfig& columnAxis = vertical ? m_Viewer.GetYConfig() : m_Viewer.GetXConfig();
    const Controls::IParamViewerConfig& rowAxis = vertical ? m_Viewer.GetXConfig() : m_Viewer.GetYConfig();
    const Controls::IParamViewerConfig& zAxis = m_Viewer.GetZConfig();
    const auto* object = m_Viewer.GetViewedObject();
    const Math::IBinaryFunction* function = object != nullptr ? &object->GetValue() : nullptr;
    try
    {
        m_ColumnValues.resize(static_cast<std::size_t>(m));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Both ends are included: with m = 5 the positions are 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i < m; ++i)
        m_ColumnValues[i] = columnAxis.PositionToValue(static_cast<double>(i) / (m - 1));

    const std::uint32_t alpha = OpacityToAlpha(m_Opacity);
    for (int j = 0; j < t; ++j)
    {
        // Rows count upwards from the bottom row of the used area.
        const double rowValue = rowAxis.PositionToValue(static_cast<double>(j) / (t - 1));
        // With t = 4 the bitmap rows are filled in the order 3, 2, 1, 0.
        std::uint32_t* pixels = SampleBitmapRow(m_Samples, t - 1 - j);
        // Without a surface the row takes the gradient's colour at 0. Otherwise Evaluate takes x
        // first, so the vertical plot, whose rows carry x, passes rowValue before the column
        // value.
        if (function == nullptr)
            std::fill_n(pixels, m, m_Gradient.PixelAt(0.0, alpha));
        else if (vertical)
            for (int i = 0; i < m; ++i)
                pixels[i] = m_Gradient.PixelAt(
                    zAxis.ValueToPosition(true, function->Evaluate(rowValue, m_ColumnValues[i])), alpha);
        else
            for (int i = 0; i < m; ++i)
                pixels[i] = m_Gradient.PixelAt(
                    zAxis.ValueToPosition(true, function->Evaluate(m_ColumnValues[i], rowValue)), alpha);
    }
    return true;
}

bool CGUISurfaceColorMapDrawer::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CGUISurfaceColorMapDrawer::SetOpacity(double opacity)
{
    // Only stored here; the next ComputeSamples turns it into the alpha of the pixels.
    m_Opacity = opacity;
    return true;
}

bool CGUISurfaceColorMapDrawer::IsTransparent()
{
    return false;
}

void CGUISurfaceColorMapDrawer::SettingChanged()
{
    m_SettingsChanged.Notify();
    NotifyRedraw();
}

void CGUISurfaceColorMapDrawer::SetLowColor(const Core::CColor& color)
{
    if (!m_Gradient.SetLowColor(color))
        return;
    SettingChanged();
}

void CGUISurfaceColorMapDrawer::SetHighColor(const Core::CColor& color)
{
    if (!m_Gradient.SetHighColor(color))
        return;
    SettingChanged();
}

void CGUISurfaceColorMapDrawer::SetSampleRate(float rate)
{
    if (rate == m_SampleRate)
        return;
    m_SampleRate = rate;
    SettingChanged();
}

void CGUISurfaceColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_AntiAlias)
        return;
    m_AntiAlias = antiAlias;
    SettingChanged();
}

void CGUISurfaceColorMapDrawer::SetPlotOrientation(int orientation)
{
    SetAndRedraw(m_Orientation, orientation);
}

double CGUISurfaceColorMapDrawer::GetXExtraPixels() const
{
    // Zoom 1.5 over 200 pixels gives 100; zoom 1 gives 0.
    return (m_Viewer.GetXConfig().GetZoom() - 1.0) * GetSize().width;
}

double CGUISurfaceColorMapDrawer::GetYExtraPixels() const
{
    return (m_Viewer.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

} // namespace Corvel::DataModel::GUIWidgets
