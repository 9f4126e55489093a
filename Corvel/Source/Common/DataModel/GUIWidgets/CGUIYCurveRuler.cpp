/*
 * Sets a vertical ruler over the y axis of a curve viewer: the graphics are built on the viewer's
 * y configuration and stay connected from constructor to destructor.
 */
#include "DataModel/GUIWidgets/CGUIYCurveRuler.h"

namespace Corvel::DataModel::GUIWidgets {

CGUIYCurveRuler::CGUIYCurveRuler(const Controls::ICurveViewer::ViewedCurve* curve)
    : m_Viewer(curve), m_Graphics(m_Viewer.GetYConfig(), CGUIRulerGraphics::kVertical)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIYCurveRuler::~CGUIYCurveRuler()
{
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUIYCurveRuler::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
