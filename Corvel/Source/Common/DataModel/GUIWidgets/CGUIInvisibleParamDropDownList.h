#pragma once

#include "DataModel/GUIWidgets/CGUIInvisibleActionButton.h"
#include "DataModel/GUIWidgets/TParamDropDownListWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A parameter menu button without a picture ("INVISIBLE_PARAM_MENU_BUTTON"), hit all over
// a rectangle that other layers draw.
class CGUIInvisibleParamDropDownList : public TParamDropDownListWidget<CGUIInvisibleActionButton>
{
public:
    using TParamDropDownListWidget::TParamDropDownListWidget;
};

} // namespace Corvel::DataModel::GUIWidgets
