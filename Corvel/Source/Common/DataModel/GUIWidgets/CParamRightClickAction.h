#pragma once

#include "DataModel/CActionControl.h"
#include "GUI/ILightWidget.h"
#include "GUI/IMouseEvent.h"

namespace Corvel::DataModel::GUIWidgets
{

// A parameter widget's optional right-click action. While an action is bound, the right
// button, and a left press with Control unless Control is the widget's reset modifier, no
// longer writes the default: the press begins a capture of the action control and the
// release over the widget runs the action; leaving the widget first runs nothing.
class CParamRightClickAction
{
public:
    // The widget outlives this object.
    explicit CParamRightClickAction(GUI::ILightWidget& widget) : m_Widget(widget) {}

    Controls::CActionControl& GetControl() { return m_Control; }
    bool HasAction() const { return m_Control.GetAction() != nullptr; }
    // A left press that stands for a right press: Control held, an action bound, and
    // Control not the reset modifier (modifier index, 3 is Control).
    bool IsControlClick(const GUI::IMouseEvent& event, int resetModifier) const;

    // False, with nothing begun, when no action is bound: the widget's own right click applies.
    bool Press();
    // Ends a press that Press began and then runs the action when the pointer is still over
    // the widget; the action comes last, as it may show a menu or rebuild the skin. False
    // when no press was begun.
    bool Release();
    // Ends a press without running anything.
    void Cancel();
    bool IsPressed() const { return m_Pressed; }

private:
    GUI::ILightWidget& m_Widget;
    Controls::CActionControl m_Control;
    bool m_Pressed = false;
};

} // namespace Corvel::DataModel::GUIWidgets
