/*
 * Builds a text field on a string; the control sits in the first base class, so it exists before
 * the text box base receives its address.
 */
#include "DataModel/GUIWidgets/CGUISysStringEditBox.h"

namespace Corvel::DataModel::GUIWidgets {

CGUISysStringEditBox::CGUISysStringEditBox(ControlledObject* string)
    : THolder(string)
    , CTextEditBoxBase(&GetHeld())
{
    SetFlag(true);
}

CGUISysStringEditBox::~CGUISysStringEditBox() = default;

} // namespace Corvel::DataModel::GUIWidgets
