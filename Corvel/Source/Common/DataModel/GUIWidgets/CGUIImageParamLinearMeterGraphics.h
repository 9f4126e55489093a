/*
 * Picks the meter's pictures from the widget state, reducing it to inactive or active.
 */
#pragma once

#include "DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "GUI/EWidgetState.h"

namespace Corvel::DataModel::GUIWidgets
{

// The bar meter's track and thumb: the disabled pictures or the enabled ones.
class CGUIImageParamLinearMeterGraphics
    : public TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2, GUI::EWidgetState>
{
public:
    CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer, Core::TIValue<GUI::EWidgetState>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
        // Called here and not in the base constructor, where a virtual call could not yet reach
        // this class's GetImageIndex.
        FollowState();
    }

protected:
    InactiveWidget::EStateValue GetImageIndex(GUI::EWidgetState state) const override
    {
        // States other than disabled all share the active pictures.
        return state == GUI::kWidgetStateDisabled ? InactiveWidget::kStateInactive : InactiveWidget::kStateActive;
    }
};

} // namespace Corvel::DataModel::GUIWidgets
