#pragma once
#include "DataModel/CCaptureText.h"
#include "GUI/CLightWidget.h"
#include "Graphics/CTextDrawer.h"

namespace Corvel::GUI::LightWidgets {

// Shows a text in the system's control colours; owners set the text through its value.
// With fitToText the widget follows the text's extent.
class CTextLightWidget : public CLightWidget
{
public:
    CTextLightWidget(bool transparentBackground, bool fitToText);
    ~CTextLightWidget() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Drawer; }
    Graphics::CTextDrawer& GetDrawer() { return m_Drawer; }

    DataModel::CCaptureText text;

private:
    Graphics::CTextDrawer m_Drawer;
};

} // namespace Corvel::GUI::LightWidgets
