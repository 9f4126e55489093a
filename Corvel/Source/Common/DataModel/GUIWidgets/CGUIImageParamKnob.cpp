/*
 * Builds the knob around a parameter and a timer provider and starts its graphics with an images
 * count of 2.
 */
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIImageParamKnob::CGUIImageParamKnob(ControlledObject* object, System::ITimerProvider* timers)
    : TParamKnobWidget(object, timers)
{
    GetKnobGraphics().SetImagesCount(2);
}

} // namespace Corvel::DataModel::GUIWidgets
