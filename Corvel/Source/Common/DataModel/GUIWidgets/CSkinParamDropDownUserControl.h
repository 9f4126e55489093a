#pragma once

#include "Core/CEnable.h"
#include "DataModel/CActionControl.h"
#include "DataModel/GUIWidgets/CWheelCaptureTimer.h"
#include "DataModel/IParamControl.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CMouseTarget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// A parameter menu button's own editing before its action button's: the wheel steps one
// position inside one gesture that an idle timer ends, the arrows and "+"/"-" step a
// position, "d" and a right click write the default. Clicks reach the delegates unchanged,
// but for a Control-click when the button has a right-click action: it reaches them as a
// right click, and the right click then runs that action instead of the reset.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    // The control and the provider (may be null) outlive the user control.
    CSkinParamDropDownUserControl(GUI::IMouseTarget* mouseDelegate, GUI::IKeyboardTarget* keyDelegate,
                                  Controls::IParamControl& control, System::ITimerProvider* timers);
    // Ends a wheel gesture still open.
    ~CSkinParamDropDownUserControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    void OnFocusLost(const GUI::IEvent& event) override;

    void SetReverseMouseWheel(bool reverse) { m_ReverseWheel = reverse; }
    void SetWheelEndCaptureDelay(unsigned int ms) { m_Wheel.SetDelay(ms); }
    // The action button's right-click control, which its delegate runs; it outlives the
    // user control.
    void SetRightClickAction(Controls::CActionControl* action) { m_RightClick = action; }

private:
    bool HasRightClickAction() const { return m_RightClick != nullptr && m_RightClick->GetAction() != nullptr; }
    bool IsControlClick(const GUI::IMouseEvent& event) const;

    Controls::IParamControl& m_Control;
    Controls::CActionControl* m_RightClick = nullptr;
    // The left press was a Control-click passed on as a right press.
    bool m_ControlClickPress = false;
    bool m_ReverseWheel = false;
    CWheelCaptureTimer m_Wheel;
};

} // namespace Corvel::DataModel::GUIWidgets
