#pragma once

#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "DataModel/GUIWidgets/TParamDropDownListWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A skin's parameter menu button ("IMAGE_PARAM_MENU_BUTTON"), showing the picture of its
// state.
class CGUIImageParamDropDownList : public TParamDropDownListWidget<CGUIImageActionButton>
{
public:
    using TParamDropDownListWidget::TParamDropDownListWidget;
};

} // namespace Corvel::DataModel::GUIWidgets
