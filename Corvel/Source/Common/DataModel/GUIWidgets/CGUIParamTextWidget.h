#pragma once

#include "DataModel/CParamTextViewer.h"
#include "GUI/CLightWidget.h"
#include "Graphics/CTextDrawer.h"

namespace Corvel::DataModel::GUIWidgets
{

// The text of a parameter's value. It takes no mouse: clicks reach the widgets below it.
class CGUIParamTextWidget : public GUI::CLightWidget
{
public:
    using ViewedObject = Controls::CParamTextViewer::ViewedObject;

    // The object may be null (the skin binds later); with fit the widget follows its text.
    CGUIParamTextWidget(const ViewedObject* object, bool fit);
    ~CGUIParamTextWidget() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Drawer; }

    Controls::CParamTextViewer& GetViewer() { return m_Viewer; }
    Graphics::CTextDrawer& GetDrawer() { return m_Drawer; }

private:
    Controls::CParamTextViewer m_Viewer;
    Graphics::CTextDrawer m_Drawer;
};

} // namespace Corvel::DataModel::GUIWidgets
