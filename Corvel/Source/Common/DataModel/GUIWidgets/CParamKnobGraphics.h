#pragma once

#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/TParamFilmStripGraphics.h"

namespace Corvel::DataModel::GUIWidgets
{

// The knob's film strip: one strip per pushable-state value.
class CParamKnobGraphics : public TParamFilmStripGraphics<PushableWidget::EStateValue, 5>
{
public:
    using TParamFilmStripGraphics::TParamFilmStripGraphics;
};

} // namespace Corvel::DataModel::GUIWidgets
