/*
 * Couples a native check box and a normalized parameter in both directions: position events run
 * InvalidateAll, which refreshes the box, and a click goes through the events handler to
 * OnUserClick, which writes the parameter.
 */
#include "DataModel/GUIWidgets/CGUISysParamCheckBox.h"

namespace Corvel::DataModel::GUIWidgets {

void CGUISysParamCheckBox::CGUISysParamCheckBoxEventsHandler::OnClick() { m_Owner.OnUserClick(); }

CGUISysParamCheckBox::CGUISysParamCheckBox(ControlledObject* param)
    : m_ParamControl(param)
{
    m_ParamControl.GetPositionChangedEvent().Connect(m_ValueFollower);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox() { m_ParamControl.GetPositionChangedEvent().DisconnectAll(&m_ValueFollower); }

void CGUISysParamCheckBox::InvalidateAll()
{
    // Exactly 0.5 shows as unchecked.
    const bool checked = m_ParamControl.GetPosition() > 0.5;
    if (IsChecked() != checked)
        SetChecked(checked);
    CCheckBoxBase::InvalidateAll();
}

bool CGUISysParamCheckBox::CreateNative(GUI::IWidget* parent)
{
    const bool created = CCheckBoxBase::CreateNative(parent);
    InvalidateAll();
    return created;
}

void CGUISysParamCheckBox::OnUserClick()
{
    // The box has already toggled; the first write keeps the gesture's start value.
    const bool checked = IsChecked();
    // The box was read before these writes, since a position event they raise runs InvalidateAll,
    // which could set it back to the old state.
    m_ParamControl.BeginCapture();
    m_ParamControl.SetPosition(m_ParamControl.GetPosition());
    m_ParamControl.SetPosition(checked ? 1.0 : 0.0);
    m_ParamControl.EndCapture();
}

} // namespace Corvel::DataModel::GUIWidgets
