#pragma once

#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CGridGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets {

// A grid over the two axes of a model curve, so that it matches a curve graph bound to
// the same curve; the viewer's orientation does not turn it. It lets the mouse through.
// Main thread only.
class CGUICurveGridViewer : public GUI::CLightWidget
{
public:
    // The curve (not owned, may be null) is usually connected later.
    explicit CGUICurveGridViewer(const Controls::ICurveViewer::ViewedCurve* curve = nullptr);
    ~CGUICurveGridViewer() override;

    Graphics::I2DGraphics* GetGraphics() override;
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CGridGraphics& GetGridGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_Viewer;
    CGridGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
