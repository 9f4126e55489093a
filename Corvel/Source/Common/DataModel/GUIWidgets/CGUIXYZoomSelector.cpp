/*
 * Connects the pad's graphics for the widget's lifetime and gives its mouse control the base
 * class's mouse target as delegate, named explicitly because the override would return the mouse
 * control itself.
 */
#include "DataModel/GUIWidgets/CGUIXYZoomSelector.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIXYZoomSelector::CGUIXYZoomSelector() : m_MouseControl(CLightWidget::GetMouseTarget(), *this)
{
    ConnectGraphics();
}

CGUIXYZoomSelector::~CGUIXYZoomSelector()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
