/*
 * Shows a string and lets the mouse edit it. The nested mouse target opens the fine-edit dialog on
 * a click or a double click, as IsOpenOnClick decides, and a right press puts back the default
 * text. Each handler does its own work first and then hands the event to CMouseTarget. The dialog,
 * the reset and the drawer all use the widget's one string control, so an edit and the shown text
 * share a source.
 */
#include "DataModel/GUIWidgets/CGUIStringEditableViewer.h"

#include "DataModel/GUIWidgets/FineEditDialogOpening.h"
#include "DataModel/GUIWidgets/ParamSteps.h"

namespace Corvel::DataModel::GUIWidgets
{

// The qualified call takes the CLightWidget base's own target, never an override's.
CGUIStringEditableViewer::CMouseEvents::CMouseEvents(CGUIStringEditableViewer& widget)
    : CMouseTarget(widget.CLightWidget::GetMouseTarget()), m_Widget(widget)
{
}

CGUIStringEditableViewer::CMouseEvents::~CMouseEvents() = default;

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(const GUI::IMouseEvent& event)
{
    if (m_Widget.IsOpenOnClick())
        OpenDialog(event);
    CMouseTarget::OnLeftClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // This is the opposite of the test in OnLeftClick, so only one of the two gestures opens the
    // dialog under a given setting.
    if (!m_Widget.IsOpenOnClick())
        OpenDialog(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnRightButtonDown(const GUI::IMouseEvent& event)
{
    Controls::CStringControl& control = m_Widget.GetControl();
    // The reset is a complete edit: its capture begins and ends here, before the base sees the
    // event.
    control.BeginCapture();
    control.SetValue(control.GetInfo().GetDefaultText());
    control.EndCapture();
    CMouseTarget::OnRightButtonDown(event);
}

void CGUIStringEditableViewer::CMouseEvents::OpenDialog(const GUI::IMouseEvent& event)
{
    OpenFineEditDialog(m_Dialog, m_Widget.GetControl(), m_Widget.GetOwningWindow(),
                       ParamSteps::ScreenPoint(m_Widget, event));
}

CGUIStringEditableViewer::CGUIStringEditableViewer(ControlledObject* object, bool transparentBackground, bool fit)
    : m_Control(object), m_Drawer(m_Control, fit)
{
    m_Drawer.SetTransparentBackground(transparentBackground);
    SetMouseSensitive(true);
    ConnectGraphics();
}

CGUIStringEditableViewer::~CGUIStringEditableViewer()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
