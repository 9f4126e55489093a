/*
 * Builds the stepping button and starts its graphics with an images count of 2.
 */
#include "DataModel/GUIWidgets/CGUIImageParamButton.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIImageParamButton::CGUIImageParamButton(ControlledObject* object) : TParamButtonWidget(object)
{
    GetButtonGraphics().SetImagesCount(2);
}

} // namespace Corvel::DataModel::GUIWidgets
