/*
 * Shows a group box's graphics, connected at construction and disconnected before the member
 * holding them is destroyed.
 */
#include "DataModel/GUIWidgets/CGUIImageGroupBox.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIImageGroupBox::CGUIImageGroupBox()
{
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIImageGroupBox::~CGUIImageGroupBox()
{
    DisconnectGraphics();
}

Graphics::I2DGraphics* CGUIImageGroupBox::GetGraphics()
{
    return &m_Graphics;
}

} // namespace Corvel::DataModel::GUIWidgets
