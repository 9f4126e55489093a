#pragma once

#include "Containers/THolder.h"
#include "DataModel/CStringControl.h"
#include "GUI/CTextEditBoxBase.h"

namespace Corvel::DataModel::GUIWidgets {

// The platform's text field on a string; every keystroke writes the string unless
// change-on-type is switched off. Main thread only.
class CGUISysStringEditBox : public Core::THolder<Controls::CStringControl, 0>, public GUI::Widgets::CTextEditBoxBase
{
public:
    using ControlledObject = Controls::CStringControl::ControlledObject;

    // The string (not owned, may be null) is usually bound later through the control.
    explicit CGUISysStringEditBox(ControlledObject* string = nullptr);
    ~CGUISysStringEditBox() override;

    Controls::CStringControl& GetStringControl() { return GetHeld(); }
};

} // namespace Corvel::DataModel::GUIWidgets
