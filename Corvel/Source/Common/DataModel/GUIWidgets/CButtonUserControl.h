#pragma once

#include "Core/CEnable.h"
#include "DataModel/GUIWidgets/CParamRightClickAction.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/IParamControl.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CMouseTarget.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A parameter button's mouse and keys: a release over the button (or of Enter, an arrow or
// a page key) steps the parameter to its next position, wrapping after the last one unless
// looping is off; Shift steps by a fine position; the reset modifier, a right click and "d"
// write the default, but a bound right-click action takes the right click and the
// Control-click instead. The press is one gesture that the release, the pointer leaving or the
// loss of the focus ends. The enable flag turns the keys off; every event is passed on to
// the delegates afterwards.
class CButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    // The widget, the control and the state outlive the user control.
    CButtonUserControl(GUI::IMouseTarget* mouseDelegate, GUI::IKeyboardTarget* keyDelegate, GUI::ILightWidget& widget,
                       Controls::IParamControl& control, CPushableWidgetState& state);
    ~CButtonUserControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    // The second release: one more step.
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseExit(const GUI::IMouseEvent& event) override;

    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    // Unpushes without a step and ends the gesture of a held key.
    void OnFocusLost(const GUI::IEvent& event) override;

    // Pushing begins the gesture; releasing steps when inside, then ends it.
    void SetPushed(bool pushed, bool inside);
    void SetLoop(bool loop) { m_Loop = loop; }
    bool GetLoop() const { return m_Loop; }
    // Modifier index: 0 Option, 3 Control.
    void SetResetModifierKey(int modifier) { m_ResetModifier = modifier; }
    int GetResetModifierKey() const { return m_ResetModifier; }
    // The widget's right-click action, or null; it outlives the user control.
    void SetRightClickAction(CParamRightClickAction* action) { m_RightClick = action; }

private:
    bool IsPushed() const { return m_State.GetValue() == PushableWidget::kStatePushed; }
    void Push();
    void Unpush();
    void Press(const GUI::IMouseEvent& event);
    void Release(const GUI::IMouseEvent& event);
    bool IsRightClickPress(const GUI::IMouseEvent& event) const;

    GUI::ILightWidget& m_Widget;
    Controls::IParamControl& m_Control;
    CPushableWidgetState& m_State;
    bool m_LeftWhilePushed = false;
    bool m_Loop = true;
    int m_ResetModifier = 0;
    CParamRightClickAction* m_RightClick = nullptr;
    // The left press was a Control-click taken by the right-click action.
    bool m_ControlClickPress = false;
};

} // namespace Corvel::DataModel::GUIWidgets
