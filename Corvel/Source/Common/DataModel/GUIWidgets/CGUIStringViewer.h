#pragma once

#include "DataModel/CStringViewer.h"
#include "GUI/CLightWidget.h"
#include "Graphics/CTextDrawer.h"

namespace Corvel::DataModel::GUIWidgets
{

// The value of a string object as text. It takes the mouse, so clicks stop at it.
class CGUIStringViewer : public GUI::CLightWidget
{
public:
    using ViewedObject = Controls::CStringViewer::ViewedObject;

    // The object may be null (the skin binds later); with fit the widget follows its text.
    CGUIStringViewer(const ViewedObject* object, bool transparentBackground, bool fit);
    ~CGUIStringViewer() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Drawer; }

    Controls::CStringViewer& GetViewer() { return m_Viewer; }
    Graphics::CTextDrawer& GetDrawer() { return m_Drawer; }

private:
    Controls::CStringViewer m_Viewer;
    Graphics::CTextDrawer m_Drawer;
};

} // namespace Corvel::DataModel::GUIWidgets
