/*
 * Sets a horizontal ruler over the x axis of a curve viewer: the graphics are built on the
 * viewer's x configuration and stay connected from constructor to destructor.
 */
#include "DataModel/GUIWidgets/CGUIXCurveRuler.h"

namespace Corvel::DataModel::GUIWidgets {

CGUIXCurveRuler::CGUIXCurveRuler(const Controls::ICurveViewer::ViewedCurve* curve)
    : m_Viewer(curve), m_Graphics(m_Viewer.GetXConfig(), CGUIRulerGraphics::kHorizontal)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIXCurveRuler::~CGUIXCurveRuler()
{
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUIXCurveRuler::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
