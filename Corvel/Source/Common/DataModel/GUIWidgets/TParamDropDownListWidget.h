#pragma once

#include "Containers/THolder.h"
#include "DataModel/GUIWidgets/CDropDownListButtonAction.h"
#include "DataModel/GUIWidgets/CSkinParamDropDownUserControl.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// An action button whose click opens the menu of a parameter's positions, and whose wheel,
// arrows, "+"/"-", "d" and right click edit the parameter directly; a right-click action
// bound to the button takes the right click and the Control-click instead. Its held action is
// built first and destroyed last.
template <class TButton>
class TParamDropDownListWidget : public Core::THolder<CDropDownListButtonAction, 0>, public TButton
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds later); the provider runs the wheel timer.
    TParamDropDownListWidget(ControlledObject* object, System::ITimerProvider* timers)
        : TButton(&this->GetHeld(), nullptr),
          m_UserControl(&TButton::GetUserControl(), &TButton::GetUserControl(), this->GetHeld().GetControl(), timers)
    {
        this->GetHeld().SetOwner(this);
        m_UserControl.SetRightClickAction(&TButton::GetRightClickActionControl());
        if (object != nullptr)
            GetControl().Connect(object);
    }

    GUI::IMouseTarget* GetMouseTarget() override { return &m_UserControl; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_UserControl; }

    Controls::CParamControl& GetControl() { return this->GetHeld().GetControl(); }
    CDropDownListButtonAction& GetMenuAction() { return this->GetHeld(); }
    CSkinParamDropDownUserControl& GetMenuUserControl() { return m_UserControl; }

private:
    CSkinParamDropDownUserControl m_UserControl;
};

} // namespace Corvel::DataModel::GUIWidgets
