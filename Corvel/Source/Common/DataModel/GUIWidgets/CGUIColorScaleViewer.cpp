/*
 * Joins an axis configuration with the drawer that reads it, disconnecting the drawer before the
 * members are destroyed.
 */
#include "DataModel/GUIWidgets/CGUIColorScaleViewer.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIColorScaleViewer::CGUIColorScaleViewer(const Objects::IConstParamInfo* info)
    : m_Config(info), m_Graphics(&m_Config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIColorScaleViewer::~CGUIColorScaleViewer()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
