/*
 * Shows a curve by giving curve graphics a reference to the widget's own viewer.
 */
#include "DataModel/GUIWidgets/CGUICurveViewer.h"

namespace Corvel::DataModel::GUIWidgets {

CGUICurveViewer::CGUICurveViewer(const Controls::ICurveViewer::ViewedCurve* curve)
    : m_Viewer(curve), m_Graphics(m_Viewer)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveViewer::~CGUICurveViewer()
{
    // Disconnects while m_Graphics still exists, as members are destroyed after this body.
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUICurveViewer::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
