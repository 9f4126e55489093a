/*
 * Joins a configuration and the graphics that draw from it; m_Config is declared first because
 * m_Graphics keeps a reference to it.
 */
#include "DataModel/GUIWidgets/CGUIRuler.h"

namespace Corvel::DataModel::GUIWidgets {

CGUIRuler::CGUIRuler(const Objects::IConstParamInfo* info) : m_Config(info), m_Graphics(m_Config)
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIRuler::~CGUIRuler()
{
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUIRuler::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
