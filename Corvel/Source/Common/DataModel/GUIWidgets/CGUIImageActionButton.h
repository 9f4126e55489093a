#pragma once

#include "DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "DataModel/GUIWidgets/TActionButtonWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A skin's action button ("IMAGE_ACTION_BUTTON"), showing the picture of its state.
class CGUIImageActionButton : public TActionButtonWidget<CPushableImageWidgetGraphics>
{
public:
    using TActionButtonWidget::TActionButtonWidget;

    CPushableImageWidgetGraphics& GetButtonGraphics() { return GetOwnGraphics(); }
};

} // namespace Corvel::DataModel::GUIWidgets
