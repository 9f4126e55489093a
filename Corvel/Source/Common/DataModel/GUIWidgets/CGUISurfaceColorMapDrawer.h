#pragma once

#include <vector>

#include "Core/CColor.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/CColorGradient.h"
#include "DataModel/ISurfaceViewer.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CBitmap.h"

namespace Corvel::DataModel::GUIWidgets
{

// Paints a surface as a flat colour plot: each sample takes the colour between the low
// and the high colour that the surface's z position gives at its x and y positions. A
// stepped axis gives one band per position, a continuous one a sample per pixel times the
// sample rate (at most four per pixel); the samples are stretched over the drawer.
class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    enum EOrientation
    {
        kHorizontal = 0, // x runs left to right
        kVertical = 1    // x runs bottom to top
    };

    // The viewer is not owned and outlives the drawer.
    explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
    ~CGUISurfaceColorMapDrawer() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

    // Each announces a change and redraws, only when the value changes.
    void SetLowColor(const Core::CColor& color);
    void SetHighColor(const Core::CColor& color);
    void SetSampleRate(float rate);
    void SetAntiAlias(bool antiAlias);
    void SetPlotOrientation(int orientation);
    bool IsAntiAlias() const { return m_AntiAlias; }

    // The pixels that the zoomed surface reaches beyond the drawer.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetSettingsChangedEvent() { return m_SettingsChanged; }
    Core::IEventProvider& GetExtraPixelsEvent() { return m_ExtraPixelsChanged; }

private:
    // Samples along one axis of the viewer, for the pixel length it is drawn over.
    int SampleCount(const Controls::IParamViewerConfig& axis, int pixelLength) const;
    // Fills the m by t samples; false when memory could not be had.
    bool ComputeSamples(int m, int t);
    void SettingChanged();
    void NotifyExtraPixels() { m_ExtraPixelsChanged.Notify(); }

    Controls::ISurfaceViewer& m_Viewer;
    CColorGradient m_Gradient;
    float m_SampleRate = 1.0f;
    int m_Orientation = kHorizontal;
    bool m_AntiAlias = false;
    double m_Opacity = 1.0;
    Graphics::CDIBBitmap m_Samples{Core::C2DSize(0, 0), 32};
    // The values of the bitmap's columns, computed once per draw.
    std::vector<double> m_ColumnValues;
    Core::CEventProvider m_SettingsChanged;
    Core::CEventProvider m_ExtraPixelsChanged;
    Core::TCommand<CGUISurfaceColorMapDrawer> m_ChangeRelay{this,
                                                            &CGUISurfaceColorMapDrawer::NotifyExtraPixels};
    Core::TCommand<CGUISurfaceColorMapDrawer> m_RedrawRelay{this, &CGUISurfaceColorMapDrawer::NotifyRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
