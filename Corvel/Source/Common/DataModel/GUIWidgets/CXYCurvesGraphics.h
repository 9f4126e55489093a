#pragma once

#include "Core/CColor.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/ICurveViewer.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/DrawSurfaceTypes.h"

namespace Corvel::DataModel::GUIWidgets
{

// A parametric path from two curves: for t over [0, 1] the horizontal viewer's curve
// gives the column and the vertical viewer's curve the row. Drawn as dots or as a line
// of segments; a point that is not a number leaves a gap.
class CXYCurvesGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EGraphStyle
    {
        kDots = 0,
        kCurve = 1
    };

    // Neither viewer is owned; both outlive the drawer.
    CXYCurvesGraphics(Controls::ICurveViewer& horizontal, Controls::ICurveViewer& vertical);
    ~CXYCurvesGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // Each redraws on a change.
    void SetColor(const Core::CColor& color) { SetAndRedraw(m_Color, color); }
    void SetPenStyle(int style) { SetAndRedraw(m_PenStyle, style); }
    void SetGraphStyle(int style) { SetAndRedraw(m_GraphStyle, style); }
    void SetAntiAlias(bool antiAlias) { SetAndRedraw(m_AntiAlias, antiAlias); }
    // Mode 0 is ignored.
    void SetAntiAliasMode(int mode);
    void SetPositionsCount(int count) { SetAndRedraw(m_PositionsCount, count); }
    // Also the side of a dot.
    void SetLineWidth(double width) { SetAndRedraw(m_LineWidth, width); }
    int GetGraphStyle() const { return m_GraphStyle; }
    bool IsAntiAlias() const { return m_AntiAlias; }
    int GetPositionsCount() const { return m_PositionsCount; }

    // The pixels that the zoomed curves reach beyond the drawer.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() { return m_ExtraPixelsChanged; }

private:
    void NotifyExtraPixels() { m_ExtraPixelsChanged.Notify(); }

    Controls::ICurveViewer& m_Horizontal;
    Controls::ICurveViewer& m_Vertical;
    Core::CColor m_Color;
    int m_PenStyle = 0;
    int m_GraphStyle = kDots;
    bool m_AntiAlias = false;
    int m_AntiAliasMode = Graphics::kAntialiasBest;
    int m_PositionsCount = 1024;
    double m_Opacity = 1.0;
    double m_LineWidth = 1.0;
    Core::CEventProvider m_ExtraPixelsChanged;
    Core::TCommand<CXYCurvesGraphics> m_ExtraPixelsRelay{this, &CXYCurvesGraphics::NotifyExtraPixels};
    Core::TCommand<CXYCurvesGraphics> m_RedrawRelay{this, &CXYCurvesGraphics::NotifyRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
