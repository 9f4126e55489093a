#pragma once

#include "Core/CEnable.h"
#include "DataModel/CActionControl.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CMouseTarget.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// An action button's mouse and Enter key: a press pushes the button inside one capture of
// both action controls; the release over the button runs the left or the right button's
// action (or the press does, when executing on mouse down). Leaving with the button held
// or losing the focus unpushes it without running anything. The enable flag turns the key
// off; every event is passed on to the delegates afterwards.
class CActionButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    enum
    {
        kLeftButton = 0,
        kRightButton = 1
    };

    // The widget, the controls and the state outlive the user control.
    CActionButtonUserControl(GUI::IMouseTarget* mouseDelegate, GUI::IKeyboardTarget* keyDelegate,
                             GUI::ILightWidget& widget, Controls::CActionControl& action,
                             Controls::CActionControl& rightAction, CPushableWidgetState& state);
    ~CActionButtonUserControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    // The second release: the action runs once more.
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    void OnRightDoubleClick(const GUI::IMouseEvent& event) override;
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseExit(const GUI::IMouseEvent& event) override;

    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    // Unpushes a button held by Enter without running its action.
    void OnFocusLost(const GUI::IEvent& event) override;

    // Button 0 is the left button and the main action, 1 the right one; others are ignored.
    void SetPushed(bool pushed, bool inside, int button);
    void SetExecuteOnMouseDown(bool onDown) { m_ExecuteOnMouseDown = onDown; }
    bool IsExecuteOnMouseDown() const { return m_ExecuteOnMouseDown; }

private:
    void Execute(int button);
    void Unpush();
    void Press(const GUI::IMouseEvent& event, int button);
    void Release(const GUI::IMouseEvent& event, int button);

    GUI::ILightWidget& m_Widget;
    bool m_LeftWhilePushed = false;
    bool m_ExecuteOnMouseDown = false;
    Controls::CActionControl& m_Action;
    Controls::CActionControl& m_RightAction;
    CPushableWidgetState& m_State;
};

} // namespace Corvel::DataModel::GUIWidgets
