#pragma once

#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets {

// A ruler beside a curve graph, horizontal, over the curve's x axis. It lets the mouse through.
// Main thread only.
class CGUIXCurveRuler : public GUI::CLightWidget
{
public:
    // The curve (not owned, may be null) is usually connected later.
    explicit CGUIXCurveRuler(const Controls::ICurveViewer::ViewedCurve* curve = nullptr);
    ~CGUIXCurveRuler() override;

    Graphics::I2DGraphics* GetGraphics() override;
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_Viewer;
    CGUIRulerGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
