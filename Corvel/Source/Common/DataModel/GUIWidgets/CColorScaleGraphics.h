#pragma once

#include "Core/CColor.h"
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/CColorGradient.h"
#include "DataModel/IParamViewerConfig.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CBitmap.h"

namespace Corvel::DataModel::GUIWidgets
{

// The colour legend of a value axis: a strip running from the low colour at the axis
// minimum to the high colour at its maximum, computed once per position of the axis and
// stretched over the drawer. Main thread only.
class CColorScaleGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EOrientation
    {
        kHorizontal = 0, // low at the left
        kVertical = 1    // low at the bottom
    };

    // The configuration is not owned and outlives the drawer.
    explicit CColorScaleGraphics(Controls::IParamViewerConfig* config);
    ~CColorScaleGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // Each always redraws.
    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_Orientation; }

private:
    // Fills the first count pixels of the strip; false when the strip could not grow.
    bool ComputeStrip(int count, int length);

    Controls::IParamViewerConfig* m_Config;
    int m_Orientation = kHorizontal;
    CColorGradient m_Gradient;
    Graphics::CDIBBitmap m_Strip{Core::C2DSize(0, 0), 32};
    double m_Opacity = 1.0;
    Core::TCommand<CColorScaleGraphics> m_ConfigChangedCommand{this, &CColorScaleGraphics::NotifyRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
