#pragma once

#include <cstdint>
#include <functional>

#include "Core/CColor.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::DataModel::Controls {
class IParamViewerConfig;
}

namespace Corvel::DataModel::GUIWidgets {

// The division lines of two display axes: a main line at every position counted from
// the position of the axis's default (the origin), an origin line of its own style and
// optional subdivision lines between main lines. Main thread only.
class CGridGraphics : public Graphics::C2DGraphicsBase
{
public:
    // One group of lines: main, origin or subdivision.
    struct CLineStyle
    {
        Core::CColor color;
        int penStyle = 0;
        double width = 1.0;
    };

    // Both configurations (not owned) outlive the drawer.
    CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig);
    ~CGridGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    // The whole rectangle.
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    void SetShowXLines(bool show);
    void SetShowYLines(bool show);
    // Colours compare on their three components; pen styles are stored, lines stay solid.
    void SetColor(const Core::CColor& color);
    void SetPenStyle(int style);
    void SetLineWidth(double width);
    void SetOriginColor(const Core::CColor& color);
    void SetOriginPenStyle(int style);
    void SetOriginLineWidth(double width);
    void SetSubdivColor(const Core::CColor& color);
    void SetSubdivPenStyle(int style);
    void SetSubdivLineWidth(double width);
    // Lines between two main lines.
    void SetXSubdivCount(std::int32_t count);
    std::int32_t GetXSubdivCount() const;
    void SetYSubdivCount(std::int32_t count);
    std::int32_t GetYSubdivCount() const;

    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent();

private:
    class CAxisWalk;

    // Main lines at origin + direction k step while their pixel is inside, each after its
    // subdivisions, which lie toward the origin (toOrigin: the sign of that way in pixels).
    void WalkLines(Graphics::IDrawSurface& surface, const CAxisWalk& axis, double direction, double toOrigin,
                   const std::function<double(double)>& pixelAt, const std::function<bool(double)>& inside,
                   void (CGridGraphics::*draw)(Graphics::IDrawSurface&, double, const CLineStyle&));
    void DrawVerticalLines(Graphics::IDrawSurface& surface, const CAxisWalk& axis);
    void DrawHorizontalLines(Graphics::IDrawSurface& surface, const CAxisWalk& axis);
    // The vertical line at column x from the top to the bottom edge.
    void DrawColumn(Graphics::IDrawSurface& surface, double x, const CLineStyle& style);
    // The horizontal line at row y across the width.
    void DrawRow(Graphics::IDrawSurface& surface, double y, const CLineStyle& style);
    void SetStyleColor(Core::CColor& field, const Core::CColor& color);
    void OnConfigChanged();
    void OnExtraPixelsChanged();

    Controls::IParamViewerConfig& m_XConfig;
    Controls::IParamViewerConfig& m_YConfig;
    bool m_ShowXLines = true;
    bool m_ShowYLines = true;
    CLineStyle m_Main;
    CLineStyle m_Origin;
    CLineStyle m_Subdiv;
    std::int32_t m_XSubdivCount = 0;
    std::int32_t m_YSubdivCount = 0;
    double m_Opacity = 1.0;
    Core::CEventProvider m_ExtraPixelsChangedEvent;
    Core::TCommand<CGridGraphics> m_ConfigCommand{this, &CGridGraphics::OnConfigChanged};
    Core::TCommand<CGridGraphics> m_ExtraPixelsCommand{this, &CGridGraphics::OnExtraPixelsChanged};
};

} // namespace Corvel::DataModel::GUIWidgets
