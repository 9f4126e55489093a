/*
 * Shows a grid over two axis configurations that the widget owns and its graphics refer to, so the
 * configurations are built first.
 */
#include "DataModel/GUIWidgets/CGUIGrid.h"

namespace Corvel::DataModel::GUIWidgets {

CGUIGrid::CGUIGrid(const Objects::IConstParamInfo* xInfo, const Objects::IConstParamInfo* yInfo)
    : m_XConfig(xInfo), m_YConfig(yInfo), m_Graphics(m_XConfig, m_YConfig)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIGrid::~CGUIGrid()
{
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUIGrid::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
