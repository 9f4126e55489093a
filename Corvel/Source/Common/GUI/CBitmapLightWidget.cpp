/*
 * Connects the graphics in the constructor body and disconnects them in the destructor body, while
 * m_Image still exists.
 */
#include "GUI/CBitmapLightWidget.h"

namespace Corvel::GUI::LightWidgets {

CBitmapLightWidget::CBitmapLightWidget() { ConnectGraphics(); }

CBitmapLightWidget::~CBitmapLightWidget() { DisconnectGraphics(); }

} // namespace Corvel::GUI::LightWidgets
