#pragma once

#include "Containers/THolder.h"
#include "DataModel/CParamTextControl.h"
#include "GUI/CTextEditBoxBase.h"

namespace Corvel::DataModel::GUIWidgets {

// The platform's text field on a parameter's display text; what the user typed goes to
// the parameter once, when editing ends, unless change-on-type is switched on. Main
// thread only.
class CGUISysParamTextEditBox : public Core::THolder<Controls::CParamTextControl, 0>,
                                public GUI::Widgets::CTextEditBoxBase
{
public:
    using ControlledObject = Controls::CParamTextControl::ControlledObject;

    // The parameter (not owned, may be null) is usually bound later through the control.
    explicit CGUISysParamTextEditBox(ControlledObject* param = nullptr);
    ~CGUISysParamTextEditBox() override;

    Controls::CParamTextControl& GetParamTextControl() { return GetHeld(); }
};

} // namespace Corvel::DataModel::GUIWidgets
