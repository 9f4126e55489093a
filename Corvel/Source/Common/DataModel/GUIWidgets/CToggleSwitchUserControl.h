#pragma once

#include "Core/CEnable.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/IParamControl.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CMouseTarget.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A momentary switch's mouse and keys: the parameter sits at its maximum while the button,
// Enter, an arrow or a page key is held and goes back to its minimum on the release, the
// pointer leaving or the loss of the focus, all inside one gesture. The enable flag turns
// the keys off; every event reaches the delegates first.
class CToggleSwitchUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    // The widget, the control and the state outlive the user control.
    CToggleSwitchUserControl(GUI::IMouseTarget* mouseDelegate, GUI::IKeyboardTarget* keyDelegate,
                             GUI::ILightWidget& widget, Controls::IParamControl& control, CPushableWidgetState& state);
    ~CToggleSwitchUserControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseExit(const GUI::IMouseEvent& event) override;

    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    // Releases the switch held by a key.
    void OnFocusLost(const GUI::IEvent& event) override;

    // Pressing begins the gesture at the maximum; releasing writes the minimum and ends it.
    void SetPressed(bool pressed);
    bool IsPressed() const { return m_Pressed; }

private:
    GUI::ILightWidget& m_Widget;
    Controls::IParamControl& m_Control;
    CPushableWidgetState& m_State;
    bool m_Pressed = false;
    bool m_LeftWhilePressed = false;
};

} // namespace Corvel::DataModel::GUIWidgets
