#pragma once

#include "DataModel/GUIWidgets/CButtonUserControl.h"
#include "DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "DataModel/GUIWidgets/TParamButtonWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A skin's stepping button ("IMAGE_PARAM_BUTTON"): each click moves the parameter to its
// next position, shown as the position's frame of the strip of the button's state.
class CGUIImageParamButton : public TParamButtonWidget<CParamKnobGraphics, CButtonUserControl>
{
public:
    explicit CGUIImageParamButton(ControlledObject* object);

    CParamKnobGraphics& GetButtonGraphics() { return GetOwnGraphics(); }
};

} // namespace Corvel::DataModel::GUIWidgets
