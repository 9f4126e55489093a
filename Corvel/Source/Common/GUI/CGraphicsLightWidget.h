#pragma once
#include <cstdint>

#include "Containers/TOwnership.h"
#include "GUI/CLightWidget.h"

namespace Corvel::GUI::LightWidgets {

// Shows any drawable handed to it, deleting it at the end when it was handed over owned.
class CGraphicsLightWidget : public CLightWidget
{
public:
    // owned 1: the widget deletes the drawable.
    CGraphicsLightWidget(Graphics::I2DGraphics* graphics, std::int32_t owned);
    ~CGraphicsLightWidget() override;

    Graphics::I2DGraphics* GetGraphics() override { return m_Graphics.Get(); }

private:
    Core::TOwnership<Graphics::I2DGraphics> m_Graphics;
};

} // namespace Corvel::GUI::LightWidgets
