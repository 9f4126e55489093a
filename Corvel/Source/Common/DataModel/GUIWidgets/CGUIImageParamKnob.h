#pragma once

#include "DataModel/GUIWidgets/CParamKnobGraphics.h"
#include "DataModel/GUIWidgets/TParamKnobWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// The rotary control of a skin ("IMAGE_PARAM_KNOB"): a parameter shown as a film-strip
// frame and edited by drag, wheel, reset clicks and keys.
class CGUIImageParamKnob : public TParamKnobWidget<CParamKnobGraphics>
{
public:
    CGUIImageParamKnob(ControlledObject* object, System::ITimerProvider* timers);

    CParamKnobGraphics& GetKnobGraphics() { return GetOwnGraphics(); }
};

} // namespace Corvel::DataModel::GUIWidgets
