/*
 * Ties a string viewer to the text drawer that paints it, and connects the drawer to the widget
 * for the widget's lifetime.
 */
#include "DataModel/GUIWidgets/CGUIStringViewer.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIStringViewer::CGUIStringViewer(const ViewedObject* object, bool transparentBackground, bool fit)
    : m_Viewer(object), m_Drawer(m_Viewer, fit)
{
    m_Drawer.SetTransparentBackground(transparentBackground);
    ConnectGraphics();
}

CGUIStringViewer::~CGUIStringViewer()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
