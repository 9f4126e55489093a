#pragma once

#include "DataModel/GUIWidgets/CCurveViewer.h"
#include "DataModel/GUIWidgets/CXYCurvesGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// Two curves drawn against each other as a path ("XY_CURVES_GRAPH"); the mouse goes
// through to the widgets beneath.
class CXYCurvesViewer : public GUI::CLightWidget
{
public:
    // Both viewers start over the curve, usually none; the skin binds them later.
    explicit CXYCurvesViewer(const Controls::ICurveViewer::ViewedCurve* curve = nullptr);
    ~CXYCurvesViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }

    Controls::CCurveViewer& GetHorizontalViewer() { return m_Horizontal; }
    Controls::CCurveViewer& GetVerticalViewer() { return m_Vertical; }
    CXYCurvesGraphics& GetCurvesGraphics() { return m_Graphics; }

private:
    Controls::CCurveViewer m_Horizontal;
    Controls::CCurveViewer m_Vertical;
    CXYCurvesGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
