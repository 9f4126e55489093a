#pragma once

#include "Core/CEnable.h"
#include "DataModel/GUIWidgets/CWheelCaptureTimer.h"
#include "DataModel/IParamControl.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/CMouseTarget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// A parameter menu button's own editing before its action button's: the wheel steps one
// position inside one gesture that an idle timer ends, the arrows and "+"/"-" step a
// position, "d" and a right click write the default. Clicks reach the delegates unchanged.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    // The control and the provider (may be null) outlive the user control.
    CSkinParamDropDownUserControl(GUI::IMouseTarget* mouseDelegate, GUI::IKeyboardTarget* keyDelegate,
                                  Controls::IParamControl& control, System::ITimerProvider* timers);
    // Ends a wheel gesture still open.
    ~CSkinParamDropDownUserControl() override;

    void OnRightClick(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    void OnFocusLost(const GUI::IEvent& event) override;

    void SetReverseMouseWheel(bool reverse) { m_ReverseWheel = reverse; }
    void SetWheelEndCaptureDelay(unsigned int ms) { m_Wheel.SetDelay(ms); }

private:
    Controls::IParamControl& m_Control;
    bool m_ReverseWheel = false;
    CWheelCaptureTimer m_Wheel;
};

} // namespace Corvel::DataModel::GUIWidgets
