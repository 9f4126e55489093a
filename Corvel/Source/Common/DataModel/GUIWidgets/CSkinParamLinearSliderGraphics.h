#pragma once

#include "DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "GUI/EWidgetState.h"

namespace Corvel::DataModel::GUIWidgets
{

// The slider's track and thumb: one picture per light-widget state value.
class CSkinParamLinearSliderGraphics : public TGUISkinParamLinearMeterGraphics<GUI::EWidgetState, 4, GUI::EWidgetState>
{
public:
    CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer, Core::TIValue<GUI::EWidgetState>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
        FollowState();
    }

protected:
    GUI::EWidgetState GetImageIndex(GUI::EWidgetState state) const override { return state; }
};

} // namespace Corvel::DataModel::GUIWidgets
