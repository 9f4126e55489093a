/*
 * Shows a ruler over one axis configuration of a curve viewer, chosen once at construction.
 */
#include "DataModel/GUIWidgets/CGUICurveRuler.h"

namespace Corvel::DataModel::GUIWidgets {

// An orientation other than kVertical gets the x axis. The graphics refer into m_Viewer, which is
// therefore built first.
CGUICurveRuler::CGUICurveRuler(const Controls::ICurveViewer::ViewedCurve* curve, int orientation)
    : m_Viewer(curve),
      m_Graphics(orientation == CGUIRulerGraphics::kVertical ? m_Viewer.GetYConfig() : m_Viewer.GetXConfig(),
                 orientation)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUICurveRuler::~CGUICurveRuler()
{
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUICurveRuler::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
