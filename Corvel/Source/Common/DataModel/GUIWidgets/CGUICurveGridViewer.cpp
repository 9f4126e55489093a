/*
 * Shows a grid over the two axis configurations of a curve viewer, which the constructor hands to
 * the graphics by reference.
 */
#include "DataModel/GUIWidgets/CGUICurveGridViewer.h"

namespace Corvel::DataModel::GUIWidgets {

CGUICurveGridViewer::CGUICurveGridViewer(const Controls::ICurveViewer::ViewedCurve* curve)
    : m_Viewer(curve), m_Graphics(m_Viewer.GetXConfig(), m_Viewer.GetYConfig())
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveGridViewer::~CGUICurveGridViewer()
{
    // Runs while m_Graphics and m_Viewer are still alive.
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUICurveGridViewer::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
