/*
 * Supplies the string field, its width and the title text to the fine-edit window, whose base
 * class is given the field by reference.
 */
#include "DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"

#include "DataModel/IConstStringInfo.h"

namespace Corvel::DataModel::GUIWidgets
{

// The base receives m_Field before that member is constructed, so until then it may only keep the
// reference.
CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(Controls::CStringControl& control)
    : CGUISysFineEditDialogBase(m_Field, true), m_Field(&control), m_Control(control)
{
    SetFieldWidth(kFieldWidth);
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    // Runs here because m_Field is already gone by the time the base destructor starts.
    DestroyBeforeParts();
}

void CGUISysStringFineEditDialog::SetFieldWidth(int width)
{
    m_Field.SetSize(Core::C2DSize(width, m_Field.GetSize().height));
}

bool CGUISysStringFineEditDialog::ReadTitle(std::string& title) const
{
    const auto* string = m_Control.GetControlledObject();
    // Without a string the title is left untouched; a string with a null name gives an empty title
    // and still answers true.
    if (string == nullptr)
        return false;
    const char* name = string->GetInfo().GetName();
    title = name != nullptr ? name : "";
    return true;
}

} // namespace Corvel::DataModel::GUIWidgets
