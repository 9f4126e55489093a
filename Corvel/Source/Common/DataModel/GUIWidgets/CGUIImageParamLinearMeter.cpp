/*
 * Shows a parameter's value as a bar meter, whose graphics refer to the widget's own viewer and to
 * the base widget's state.
 */
#include "DataModel/GUIWidgets/CGUIImageParamLinearMeter.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIImageParamLinearMeter::CGUIImageParamLinearMeter(const Controls::CParamViewer::ViewedObject* object)
    : m_Viewer(object), m_Graphics(m_Viewer, *CLightWidget::GetState())
{
    SetMouseSensitive(false);
    ConnectGraphics();
}

CGUIImageParamLinearMeter::~CGUIImageParamLinearMeter()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
