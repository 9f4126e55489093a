/*
 * Draws a parameter's value as text in the system colours, without taking the mouse. The drawer
 * reads from m_Viewer, which is declared first and so exists before the drawer and outlives it.
 */
#include "DataModel/GUIWidgets/CGUIParamTextWidget.h"

#include "GUI/OSXGUIUtils.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIParamTextWidget::CGUIParamTextWidget(const ViewedObject* object, bool fit)
    : m_Viewer(object), m_Drawer(m_Viewer, fit)
{
    // System colours 3 and 0: control background and text.
    m_Drawer.SetBackgroundColor(GUI::Private::GetSystemColor(3));
    m_Drawer.SetTextColor(GUI::Private::GetSystemColor(0));
    ConnectGraphics();
    SetMouseSensitive(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
