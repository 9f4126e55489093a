#pragma once

#include "DataModel/GUIWidgets/CCurveGraphics.h"
#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets {

// A curve graph: a light widget that shows one model curve and lets the mouse through
// to the widgets beneath it. Main thread only.
class CGUICurveViewer : public GUI::CLightWidget
{
public:
    // The curve (not owned, may be null) is usually connected later.
    explicit CGUICurveViewer(const Controls::ICurveViewer::ViewedCurve* curve = nullptr);
    ~CGUICurveViewer() override;

    Graphics::I2DGraphics* GetGraphics() override;
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CCurveGraphics& GetCurveGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_Viewer;
    CCurveGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
