#include "GUI/CGraphicsLightWidget.h"

namespace Corvel::GUI::LightWidgets {

CGraphicsLightWidget::CGraphicsLightWidget(Graphics::I2DGraphics* graphics, std::int32_t owned)
    : m_Graphics(graphics, owned)
{
    ConnectGraphics();
}

CGraphicsLightWidget::~CGraphicsLightWidget()
{
    DisconnectGraphics();
    m_Graphics.Release();
}

} // namespace Corvel::GUI::LightWidgets
