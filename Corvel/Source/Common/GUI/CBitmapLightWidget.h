#pragma once
#include "GUI/CLightWidget.h"
#include "Graphics/CImageGraphics.h"

namespace Corvel::GUI::LightWidgets {

// Shows one picture through its image graphics, whose size it takes.
class CBitmapLightWidget : public CLightWidget
{
public:
    CBitmapLightWidget();
    ~CBitmapLightWidget() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Image; }
    Graphics::CImageGraphics& GetImage() { return m_Image; }

private:
    Graphics::CImageGraphics m_Image;
};

} // namespace Corvel::GUI::LightWidgets
