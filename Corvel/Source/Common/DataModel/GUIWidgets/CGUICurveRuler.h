#pragma once

#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CGUIRulerGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets {

// A ruler beside a curve graph over one axis of its curve: the x axis along a horizontal
// ruler, the y axis along a vertical one. It lets the mouse through. Main thread only.
class CGUICurveRuler : public GUI::CLightWidget
{
public:
    ~CGUICurveRuler() override;

    Graphics::I2DGraphics* GetGraphics() override;
    using GUI::CLightWidget::GetGraphics;

    Controls::CCurveViewer& GetViewer() { return m_Viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_Graphics; }

protected:
    // The curve (not owned, may be null) is usually connected later.
    CGUICurveRuler(const Controls::ICurveViewer::ViewedCurve* curve, int orientation);

private:
    Controls::CCurveViewer m_Viewer;
    CGUIRulerGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
