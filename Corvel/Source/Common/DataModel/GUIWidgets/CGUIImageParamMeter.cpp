/*
 * Wires a display-only film strip into the widget base: the mouse is switched off and the graphics
 * connected, then disconnected in the destructor while the member still exists.
 */
#include "DataModel/GUIWidgets/CGUIImageParamMeter.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIImageParamMeter::CGUIImageParamMeter(const Controls::CParamViewer::ViewedObject* object) : m_Viewer(object)
{
    SetMouseSensitive(false);
    ConnectGraphics();
}

CGUIImageParamMeter::~CGUIImageParamMeter()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
