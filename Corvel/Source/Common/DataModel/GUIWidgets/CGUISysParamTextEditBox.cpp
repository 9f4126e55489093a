/*
 * Builds a text field on a parameter; the control sits in the first base class, so it exists
 * before the text box base receives its address.
 */
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"

namespace Corvel::DataModel::GUIWidgets {

CGUISysParamTextEditBox::CGUISysParamTextEditBox(ControlledObject* param)
    : THolder(param)
    , CTextEditBoxBase(&GetHeld())
{
    SetFlag(false);
}

CGUISysParamTextEditBox::~CGUISysParamTextEditBox() = default;

} // namespace Corvel::DataModel::GUIWidgets
