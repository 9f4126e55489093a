/*
 * Supplies the base dialog with a text field and connects that field to the parameter which the
 * given control edits. The base calls the binding and title hooks while it creates and destroys
 * the window. In between, the control's events lead to Rebind, so the field follows a parameter
 * exchanged under the open dialog.
 */
#include "DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"

#include "DataModel/DisplayName.h"
#include "DataModel/IConstParamInfo.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : CGUISysFineEditDialogBase(m_Field, false), m_Control(control)
{
    m_Field.SetSize(Core::C2DSize(kFieldWidth, m_Field.GetSize().height));
    // The control announces a new parameter by its descriptor; losing it only by the
    // position it then shows.
    m_Control.GetParamInfoChangedEvent().Connect(m_Rebinder);
    m_Control.GetPositionChangedEvent().Connect(m_Rebinder);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    // Comes first because the teardown calls back into BindField, which uses m_Field and
    // m_Control.
    DestroyBeforeParts();
    m_Control.GetParamInfoChangedEvent().DisconnectAll(&m_Rebinder);
    m_Control.GetPositionChangedEvent().DisconnectAll(&m_Rebinder);
}

void CGUISysParamFineEditDialog::BindField(bool bind)
{
    CGUISysParamTextEditBox::ControlledObject* param = bind ? m_Control.GetControlledObject() : nullptr;
    if (bind && param == nullptr)
        return;
    // Unbinding arrives here with null, which detaches the field.
    m_Field.GetParamTextControl().Connect(param);
}

bool CGUISysParamFineEditDialog::ReadTitle(std::string& title) const
{
    const auto* param = m_Control.GetControlledObject();
    if (param == nullptr)
        return false;
    const Objects::IConstParamInfo& info = param->GetInfo();
    if (!Objects::ReadDisplayName(info, title))
        title = info.GetName() != nullptr ? info.GetName() : "";
    return true;
}

// While the window is open the field edits what the control edits.
void CGUISysParamFineEditDialog::Rebind()
{
    auto* param = m_Control.GetControlledObject();
    // Position events arrive on ordinary edits too, so the field is reconnected only when the
    // parameter really differs.
    if (IsCreated() && m_Field.GetParamTextControl().GetControlledObject() != param)
        m_Field.GetParamTextControl().Connect(param);
}

} // namespace Corvel::DataModel::GUIWidgets
