#pragma once

#include "DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "DataModel/GUIWidgets/CToggleSwitchUserControl.h"
#include "DataModel/GUIWidgets/TParamButtonWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A skin's momentary switch ("IMAGE_PARAM_TOGGLE_SWITCH"): the parameter at its maximum
// while held, at its minimum otherwise, showing the picture of the switch's state.
class CGUIImageParamToggleSwitch : public TParamButtonWidget<CPushableImageWidgetGraphics, CToggleSwitchUserControl>
{
public:
    explicit CGUIImageParamToggleSwitch(ControlledObject* object) : TParamButtonWidget(object)
    {
        GetControl().SetStepsCount(2);
    }

    CPushableImageWidgetGraphics& GetSwitchGraphics() { return GetOwnGraphics(); }
};

} // namespace Corvel::DataModel::GUIWidgets
