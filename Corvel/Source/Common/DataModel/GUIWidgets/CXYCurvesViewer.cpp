/*
 * Starts both viewers on the same curve, joins them in one graphics object and keeps that
 * connected until destruction.
 */
#include "DataModel/GUIWidgets/CXYCurvesViewer.h"

namespace Corvel::DataModel::GUIWidgets
{

CXYCurvesViewer::CXYCurvesViewer(const Controls::ICurveViewer::ViewedCurve* curve)
    : m_Horizontal(curve), m_Vertical(curve), m_Graphics(m_Horizontal, m_Vertical)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CXYCurvesViewer::~CXYCurvesViewer()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
