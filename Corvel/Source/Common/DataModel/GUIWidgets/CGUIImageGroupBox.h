#pragma once

#include "DataModel/GUIWidgets/CImageGroupBoxGraphics.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A decoration framed by nine pictures; it lets the mouse through to the widgets beneath
// unless the skin makes it mouse-sensitive. Main thread only.
class CGUIImageGroupBox : public GUI::CLightWidget
{
public:
    CGUIImageGroupBox();
    ~CGUIImageGroupBox() override;

    Graphics::I2DGraphics* GetGraphics() override;
    using GUI::CLightWidget::GetGraphics;

    CImageGroupBoxGraphics& GetBoxGraphics() { return m_Graphics; }

private:
    CImageGroupBoxGraphics m_Graphics;
};

} // namespace Corvel::DataModel::GUIWidgets
