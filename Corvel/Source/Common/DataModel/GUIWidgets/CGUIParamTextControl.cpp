/*
 * Joins two views of one parameter: the text viewer supplies the graphics with the text, while the
 * mouse and keyboard controls edit through m_Control. The pushable state is shared by the graphics
 * and the mouse control.
 */
#include "DataModel/GUIWidgets/CGUIParamTextControl.h"

#include "GUI/OSXGUIUtils.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIParamTextControl::CGUIParamTextControl(ControlledObject* object, System::ITimerProvider* timers,
                                           bool transparentBackground, bool fit)
    : m_Control(object), m_TextViewer(object), m_Graphics(m_TextViewer, m_State, fit),
      m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_Control, &m_State, timers),
      m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_Control)
{
    SetFocusOnMouseEnter(true);
    SetMouseSensitive(true);
    ConnectGraphics();
    Graphics::CTextDrawer& drawer = m_Graphics.GetDrawer();
    // The background colour is set below in either case, so it is in place if transparency is
    // turned off later.
    drawer.SetTransparentBackground(transparentBackground);
    // System colours 3 and 0: control background and text.
    drawer.SetBackgroundColor(GUI::Private::GetSystemColor(3));
    const Core::CColor text = GUI::Private::GetSystemColor(0);
    drawer.SetTextColor(text);
    // All states start with the same text colour and look alike until SetStateTextColor gives one
    // its own.
    for (int state = 0; state < CTextControlGraphics::kStateCount; ++state)
        SetStateTextColor(state, text);
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    DisconnectGraphics();
}

} // namespace Corvel::DataModel::GUIWidgets
