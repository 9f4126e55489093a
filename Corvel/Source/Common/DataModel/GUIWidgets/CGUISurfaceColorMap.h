#pragma once

#include "DataModel/CSurfaceViewer.h"
#include "DataModel/GUIWidgets/CGUISurfaceColorMapDrawer.h"
#include "GUI/CLightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A surface shown as a colour plot ("SURFACE_COLORMAP_2DPLOT"); clicks go through to the
// widgets beneath.
class CGUISurfaceColorMap : public GUI::CLightWidget
{
public:
    CGUISurfaceColorMap();
    ~CGUISurfaceColorMap() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Drawer; }

    Controls::CSurfaceViewer& GetViewer() { return m_Viewer; }
    CGUISurfaceColorMapDrawer& GetDrawer() { return m_Drawer; }

private:
    Controls::CSurfaceViewer m_Viewer;
    CGUISurfaceColorMapDrawer m_Drawer{m_Viewer};
};

} // namespace Corvel::DataModel::GUIWidgets
