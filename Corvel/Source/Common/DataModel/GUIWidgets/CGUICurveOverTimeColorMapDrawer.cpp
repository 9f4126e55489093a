/*
 * Turns a curve into a scrolling bitmap. Tick works out from the stopwatch how many lines of time
 * have passed, samples the curve and writes coloured lines into the ring m_History; Draw copies
 * that ring in time order into m_Ordered and stretches it over the widget. Both go through Resize
 * before touching the ring, and it rebuilds the bitmap when the wanted geometry changes.
 * m_CurrentLine is the newest line, or -1 while the history is empty; Reset brings clock, samples
 * and ring back to that state together.
 */
#include "DataModel/GUIWidgets/CGUICurveOverTimeColorMapDrawer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "DataModel/GUIWidgets/SampleBitmap.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"
#include "Graphics/IDrawSurface.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUICurveOverTimeColorMapDrawer::CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer,
                                                                 System::IMonotonicClock* clock)
    : m_Viewer(viewer), m_Clock(clock)
{
}

CGUICurveOverTimeColorMapDrawer::CGeometry CGUICurveOverTimeColorMapDrawer::WantedGeometry() const
{
    const Core::C2DSize size = GetSize();
    const bool vertical = m_Orientation == kVertical;
    const int timeLength = vertical ? size.height : size.width;
    const int sampleLength = vertical ? size.width : size.height;
    CGeometry geometry;
    geometry.orientation = m_Orientation;
    geometry.lines = CapSampleCount(std::trunc(static_cast<float>(timeLength) * m_SampleRate), timeLength);
    // A step count other than -1 sets the samples itself, rounded to the nearest: 12.6 gives 13.
    // Otherwise the pixel length does: 300 pixels at a rate of 0.5 give 150, before the cap.
    const double stepped = m_Viewer.GetXConfig().GetVisibleStepsCount();
    const double samples = stepped != -1.0 ? std::trunc(stepped + 0.5)
                                           : std::trunc(static_cast<float>(sampleLength) * m_SampleRate);
    geometry.samples = CapSampleCount(samples, sampleLength);
    return geometry;
}

Core::C2DSize CGUICurveOverTimeColorMapDrawer::BitmapSize(const CGeometry& geometry) const
{
    return geometry.orientation == kVertical ? Core::C2DSize(geometry.samples, geometry.lines)
                                             : Core::C2DSize(geometry.lines, geometry.samples);
}

bool CGUICurveOverTimeColorMapDrawer::Resize()
{
    const CGeometry wanted = WantedGeometry();
    if (wanted == m_Geometry)
        return m_History != nullptr && m_History->GetPixels() != nullptr;
    // Without pixels nothing is kept: a later size starts afresh.
    const auto forget = [this, &wanted]
    {
        m_History.reset();
        // Recording the failed geometry too makes the check above return false for the same size,
        // without a new allocation on each tick.
        m_Geometry = wanted;
        m_Samples.clear();
        m_CurrentLine = -1;
        return false;
    };
    if (wanted.lines < 1 || wanted.samples < 1)
        return forget();
    // Read before the buffer grows: an empty one means a first or forgotten geometry, which needs
    // a Reset at the end.
    const bool wasEmpty = m_Samples.empty();
    auto history = std::make_unique<Graphics::CDIBBitmap>(BitmapSize(wanted), 32);
    if (history->GetPixels() == nullptr)
        return forget();
    try
    {
        m_Samples.resize(2 * static_cast<std::size_t>(wanted.samples));
    }
    catch (const std::bad_alloc&)
    {
        return forget();
    }
    history->Clear();
    // The old picture is stretched over the new bitmap, still in ring order, so that resizing
    // keeps the history.
    if (m_History != nullptr && m_History->GetPixels() != nullptr)
    {
        const Core::C2DSize oldSize = m_History->GetSize();
        if (std::unique_ptr<Graphics::IDrawSurface> surface{history->CreateDrawSurface()})
            PaintBitmapRegionStretched(*surface, *m_History, Core::C2DRectangle(Core::C2DPoint(), oldSize),
                                       Core::C2DRectangle(Core::C2DPoint(), history->GetSize()), 1.0);
    }
    if (m_CurrentLine >= 0 && m_Geometry.lines > 0)
        m_CurrentLine = std::min(
            static_cast<int>(static_cast<std::int64_t>(m_CurrentLine) * wanted.lines / m_Geometry.lines),
            wanted.lines - 1);
    m_History = std::move(history);
    m_Geometry = wanted;
    if (wasEmpty)
        Reset();
    return true;
}

void CGUICurveOverTimeColorMapDrawer::Reset()
{
    // The clock and the consumed time restart together, because Tick works with their difference.
    m_Clock.Start();
    m_ConsumedMs = 0.0;
    if (m_History != nullptr)
        m_History->Clear();
    std::fill(m_Samples.begin(), m_Samples.end(), 0.0);
    m_CurrentLine = -1;
}

void CGUICurveOverTimeColorMapDrawer::Tick()
{
    const Core::C2DSize size = GetSize();
    // The duration is a divisor below, so it must be at least 1; a successful Resize guarantees at
    // least one line and one sample.
    if (!m_Running || size.width < 2 || size.height < 2 || m_DurationMs < 1 || !Resize())
        return;
    const int lineCount = m_Geometry.lines;
    const int sampleCount = m_Geometry.samples;

    const double elapsedMs = m_Clock.GetElapsedMilliseconds();
    // Only the time of whole lines is consumed, so rounding errors do not add up. With 200 lines
    // over 5000 ms a line lasts 25 ms: 60 ms give 2 lines, consume 50 and leave 10 for the next
    // tick.
    const auto lines =
        static_cast<std::int64_t>(std::llround((elapsedMs - m_ConsumedMs) * lineCount / m_DurationMs));
    m_ConsumedMs += static_cast<double>(lines * m_DurationMs) / lineCount;
    const int oldLine = m_CurrentLine;
    const int newLine = static_cast<int>((std::max(oldLine, 0) + lines) % lineCount);
    // When less than half a line's time is pending, nothing is consumed and it counts towards the
    // next tick. The first tick of a history always passes, as newLine is never -1.
    if (newLine == oldLine)
        return;

    // Swapping the halves turns the last written tick's values into the previous ones without
    // copying.
    m_CurrentHalf = 1 - m_CurrentHalf;
    double* current = m_Samples.data() + m_CurrentHalf * sampleCount;
    double* previous = m_Samples.data() + (1 - m_CurrentHalf) * sampleCount;
    // One sample sits at position 0.
    const double step = sampleCount > 1 ? 1.0 / (sampleCount - 1) : 0.0;
    for (int i = 0; i < sampleCount; ++i)
        current[i] = m_Viewer.GetYPosition(true, i * step);
    // The first line of a history has nothing before it to blend from.
    if (oldLine < 0)
        std::copy_n(current, sampleCount, previous);
    WriteLine(newLine, previous, current, 1.0);

    // The lines a late tick skipped, blended evenly; those the ring has already reused are
    // not written.
    const std::int64_t steps = oldLine < 0 ? newLine + 1 : std::max<std::int64_t>(lines, 1);
    const int base = std::max(oldLine, 0) - (oldLine < 0 ? 1 : 0);
    for (std::int64_t j = std::max<std::int64_t>(1, steps - lineCount + 1); j < steps; ++j)
        WriteLine(static_cast<int>((base + j + lineCount) % lineCount), previous, current,
                  static_cast<double>(j) / steps);
    m_CurrentLine = newLine;
    NotifyRedraw();
}

void CGUICurveOverTimeColorMapDrawer::WriteLine(int line, const double* previous, const double* current,
                                                double fraction)
{
    const int sampleCount = m_Geometry.samples;
    const bool vertical = m_Orientation == kVertical;
    for (int i = 0; i < sampleCount; ++i)
    {
        const double value = previous[i] + (current[i] - previous[i]) * fraction;
        // The colour is fixed here, so a later change of the gradient shows only in lines written
        // after it.
        const std::uint32_t pixel = m_Gradient.PixelAt(value, 255);
        // A line of time is a bitmap row when vertical and a column when horizontal, where the
        // rows are filled in reverse to put sample 0 in the last one.
        if (vertical)
            SampleBitmapRow(*m_History, line)[i] = pixel;
        else
            SampleBitmapRow(*m_History, sampleCount - 1 - i)[line] = pixel;
    }
}

void CGUICurveOverTimeColorMapDrawer::Draw(Graphics::IDrawSurface& surface)
{
    // The size may have changed since the last tick, or while paused, so the ring is brought up to
    // date here too.
    if (!Resize() || m_CurrentLine < 0)
        return;
    // The ring unrolled from the oldest line to the newest, so that the stretched drawing
    // never blends the newest line with the oldest where the ring wraps.
    const Core::C2DSize history = m_History->GetSize();
    if (!GrowSampleBitmap(m_Ordered, Core::C2DSize(history.width + 1, history.height + 1)))
        return;
    const int oldest = m_CurrentLine + 1;
    if (m_Orientation == kVertical)
    {
        for (int row = 0; row < history.height; ++row)
            std::copy_n(SampleBitmapRow(*m_History, (oldest + row) % history.height), history.width,
                        SampleBitmapRow(m_Ordered, row));
    }
    else
    {
        for (int row = 0; row < history.height; ++row)
        {
            const std::uint32_t* source = SampleBitmapRow(*m_History, row);
            std::uint32_t* target = SampleBitmapRow(m_Ordered, row);
            // With a width of 200 and the newest line at 49, columns 50 to 199 come first, then 0
            // to 49. If the newest is the last column, the first copy is empty and the second
            // takes the whole row.
            target = std::copy(source + oldest, source + history.width, target);
            std::copy(source, source + oldest, target);
        }
    }
    const Core::C2DSize size = GetSize();
    PaintSamplesStretched(surface, m_Ordered, history, Core::C2DRectangle(0, 0, size.width, size.height),
                          m_Opacity);
}

bool CGUICurveOverTimeColorMapDrawer::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CGUICurveOverTimeColorMapDrawer::SetOpacity(double opacity)
{
    m_Opacity = opacity;
    return true;
}

bool CGUICurveOverTimeColorMapDrawer::IsTransparent()
{
    return true;
}

void CGUICurveOverTimeColorMapDrawer::SetLowColor(const Core::CColor& color)
{
    if (!m_Gradient.SetLowColor(color))
        return;
    NotifyChange();
}

void CGUICurveOverTimeColorMapDrawer::SetHighColor(const Core::CColor& color)
{
    if (!m_Gradient.SetHighColor(color))
        return;
    NotifyChange();
}

void CGUICurveOverTimeColorMapDrawer::SetSampleRate(float rate)
{
    if (rate == m_SampleRate)
        return;
    // Takes effect when the next Resize computes the wanted geometry.
    m_SampleRate = rate;
    NotifyChange();
}

void CGUICurveOverTimeColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_AntiAlias)
        return;
    m_AntiAlias = antiAlias;
    NotifyChange();
}

void CGUICurveOverTimeColorMapDrawer::SetOrientation(int orientation)
{
    if (orientation == m_Orientation)
        return;
    m_Orientation = orientation;
    // The lines written so far run along the other axis. The orientation is part of the geometry,
    // so the next Resize rebuilds the bitmap even for a square widget.
    Reset();
    NotifyRedraw();
}

void CGUICurveOverTimeColorMapDrawer::SetDuration(int milliseconds)
{
    if (milliseconds == m_DurationMs)
        return;
    m_DurationMs = milliseconds;
    Reset();
    NotifyRedraw();
}

void CGUICurveOverTimeColorMapDrawer::SetPaused(bool paused)
{
    if (paused == !m_Running)
        return;
    m_Running = !paused;
    // Restarting the clock keeps the pause from being caught up as skipped lines.
    if (m_Running)
        Reset();
}

double CGUICurveOverTimeColorMapDrawer::GetExtraPixelsX() const
{
    // A zoom of 1.5 on a width of 200 gives 100 extra pixels; a zoom of 1 gives none.
    return (m_Viewer.GetXConfig().GetZoom() - 1.0) * GetSize().width;
}

double CGUICurveOverTimeColorMapDrawer::GetExtraPixelsY() const
{
    return (m_Viewer.GetYConfig().GetZoom() - 1.0) * GetSize().height;
}

} // namespace Corvel::DataModel::GUIWidgets
