/*
 * Joins a surface viewer to its colour plot drawer and leaves the mouse to others.
 */
#include "DataModel/GUIWidgets/CGUISurfaceColorMap.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUISurfaceColorMap::CGUISurfaceColorMap()
{
    SetMouseSensitive(false);
    ConnectGraphics();
}

CGUISurfaceColorMap::~CGUISurfaceColorMap()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
