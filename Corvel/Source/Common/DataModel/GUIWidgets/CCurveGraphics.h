#pragma once

#include "Core/CColor.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::DataModel::Controls {
class ICurveViewer;
}

namespace Corvel::DataModel::GUIWidgets {

// Samples a viewed curve across its rectangle and strokes it as a line, as bars from
// the y axis's default, or fills the area between the two. Only the clip window plus one
// step on each side is sampled. A value that is not a number leaves a gap. Main thread
// only.
class CCurveGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EGraphStyle
    {
        kGraphCurve = 0,
        kGraphBars = 1,
        kGraphFilled = 2
    };

    // The viewer (not owned) outlives the drawer.
    explicit CCurveGraphics(Controls::ICurveViewer& viewer);
    ~CCurveGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // Drawing applies it: always true.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // Compared on the three components.
    void SetColor(const Core::CColor& color);
    // Stored only: lines are drawn solid.
    void SetPenStyle(int style);
    int GetPenStyle() const { return m_PenStyle; }
    void SetGraphStyle(int style);
    int GetGraphStyle() const { return m_GraphStyle; }
    // Curve samples per pixel on a continuous x axis.
    void SetSampleRate(float rate);
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const;
    // The surface's antialias mode while anti-aliasing is on; mode 0 causes no redraw.
    void SetAntiAliasMode(int mode);
    int GetAntiAliasMode() const { return m_AntiAliasMode; }
    void SetLineWidth(double width);

    // How far a zoomed axis reaches beyond the rectangle, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent();

private:
    struct CSampling
    {
        int length = 0;   // pixels along x
        int depth = 0;    // pixels along y
        double count = 0; // samples at most
        double step = 0;  // pixels between samples
    };

    // A sample's index and its x in pixels.
    struct CSampleCursor
    {
        double index = 0;
        double x = 0;
    };

    // The first sample at most one step left of the clip window.
    static CSampleCursor FirstVisibleSample(double count, double step, double clipLeft);

    // The part of the curve a drawing samples: from the first sample at most a step left
    // of the clip window to a step right of it.
    struct CWindow
    {
        CSampleCursor cursor;
        double end = 0;
        double height = 0; // the y pixels of position 1
    };

    bool GetSampling(CSampling& sampling) const;
    CWindow GetWindow(Graphics::IDrawSurface& surface, const CSampling& sampling) const;
    // The value at position 1 that ends a graph whose samples ran out short of the last
    // column; false when none is due.
    bool GetClosingSample(const CWindow& window, const CSampling& sampling, double lastX, double& y) const;
    // The y position at user x, infinities replaced; NaN stays.
    double SampleAt(double x, int length) const;
    double GetBaseline() const;
    void DrawLine(Graphics::IDrawSurface& surface, const CSampling& sampling) const;
    void DrawBars(Graphics::IDrawSurface& surface, const CSampling& sampling) const;
    void DrawFilled(Graphics::IDrawSurface& surface, const CSampling& sampling) const;
    void OnViewerChanged();
    void OnExtraPixelsChanged();

    Controls::ICurveViewer& m_Viewer;
    Core::CColor m_Color;
    int m_PenStyle = 0;
    int m_GraphStyle = kGraphCurve;
    float m_SampleRate = 1.0f;
    double m_Opacity = 1.0;
    bool m_AntiAlias = false;
    int m_AntiAliasMode = 6;
    double m_LineWidth = 1.0;
    Core::CEventProvider m_ExtraPixelsChangedEvent;
    Core::TCommand<CCurveGraphics> m_ChangedCommand{this, &CCurveGraphics::OnViewerChanged};
    Core::TCommand<CCurveGraphics> m_ExtraPixelsCommand{this, &CCurveGraphics::OnExtraPixelsChanged};
};

} // namespace Corvel::DataModel::GUIWidgets
