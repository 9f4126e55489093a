#pragma once

#include "DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "DataModel/GUIWidgets/CToggleSwitchUserControl.h"
#include "DataModel/GUIWidgets/TParamButtonWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A momentary switch without a picture ("INVISIBLE_PARAM_TOGGLE_SWITCH") over a rectangle
// that other layers draw.
class CGUIInvisibleParamToggleSwitch : public TParamButtonWidget<CInvisibleParamGraphics, CToggleSwitchUserControl>
{
public:
    explicit CGUIInvisibleParamToggleSwitch(ControlledObject* object) : TParamButtonWidget(object)
    {
        GetControl().SetStepsCount(2);
    }
};

} // namespace Corvel::DataModel::GUIWidgets
