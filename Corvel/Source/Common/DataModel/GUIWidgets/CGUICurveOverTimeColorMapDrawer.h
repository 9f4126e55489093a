#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core/CColor.h"
#include "Core/CEventProvider.h"
#include "DataModel/CClockStopwatch.h"
#include "DataModel/GUIWidgets/CColorGradient.h"
#include "DataModel/GUIWidgets/ICurveViewer.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CBitmap.h"

namespace Corvel::DataModel::GUIWidgets
{

// The history of a curve as a scrolling colour map: each tick samples the curve into one
// line of a ring of lines covering the last duration, coloured between the low and the
// high colour; lines skipped by a late tick get values interpolated between the two
// ticks. Ticks and drawing run on the same thread and never overlap.
class CGUICurveOverTimeColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    enum EOrientation
    {
        kHorizontal = 0, // time runs rightwards, the first sample at the bottom
        kVertical = 1    // time runs downwards, the first sample at the left
    };

    // Neither is owned; without a clock the machine's monotonic clock is used.
    explicit CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer,
                                             System::IMonotonicClock* clock = nullptr);

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // Each announces a change only when the value changes.
    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);
    void SetSampleRate(float rate);
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_AntiAlias; }
    // A change clears the history and redraws.
    void SetOrientation(int orientation);
    void SetDuration(int milliseconds);
    int GetDuration() const { return m_DurationMs; }
    // Pausing freezes the picture; resuming starts a new history.
    void SetPaused(bool paused);
    bool IsPaused() const { return !m_Running; }

    double GetExtraPixelsX() const;
    double GetExtraPixelsY() const;
    Core::IEventProvider& GetChangeEvent() { return m_ChangeEvent; }

    // Samples the curve once more when its time has come; the timer runs it every 50 ms.
    void Tick();

private:
    struct CGeometry
    {
        int lines = 0;   // along time
        int samples = 0; // along the curve
        int orientation = kHorizontal;
        bool operator==(const CGeometry& other) const
        {
            return lines == other.lines && samples == other.samples && orientation == other.orientation;
        }
    };

    CGeometry WantedGeometry() const;
    Core::C2DSize BitmapSize(const CGeometry& geometry) const;
    // Brings the history to the wanted geometry; false when it has no pixels for it.
    bool Resize();
    void Reset();
    void WriteLine(int line, const double* previous, const double* current, double fraction);
    void NotifyChange() { m_ChangeEvent.Notify(); }

    Controls::ICurveViewer& m_Viewer;
    CColorGradient m_Gradient;
    float m_SampleRate = 1.0f;
    bool m_AntiAlias = false;
    double m_Opacity = 1.0;
    int m_Orientation = kHorizontal;
    int m_DurationMs = 5000;
    bool m_Running = true;
    std::unique_ptr<Graphics::CDIBBitmap> m_History;
    // The history in time order for drawing; it only grows.
    Graphics::CDIBBitmap m_Ordered{Core::C2DSize(0, 0), 32};
    CGeometry m_Geometry;
    int m_CurrentLine = -1;
    CClockStopwatch m_Clock;
    double m_ConsumedMs = 0.0;
    // Two values per sample: the previous and the current line's.
    std::vector<double> m_Samples;
    int m_CurrentHalf = 0;
    Core::CEventProvider m_ChangeEvent;
};

} // namespace Corvel::DataModel::GUIWidgets
