#pragma once

#include "DataModel/GUIWidgets/CButtonUserControl.h"
#include "DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"
#include "DataModel/GUIWidgets/TParamButtonWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A stepping button without a picture ("INVISIBLE_PARAM_BUTTON") over a rectangle that
// other layers draw; its positions are the parameter control's.
class CGUIInvisibleParamButton : public TParamButtonWidget<CInvisibleParamGraphics, CButtonUserControl>
{
public:
    using TParamButtonWidget::TParamButtonWidget;
};

} // namespace Corvel::DataModel::GUIWidgets
