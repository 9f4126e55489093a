#pragma once

#include "DataModel/GUIWidgets/CGUISysFineEditDialogBase.h"
#include "DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "DataModel/IParamControl.h"
#include "GUI/CCancelKeyTarget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A small window with one text field for typing an exact value of the parameter that the
// opening control (borrowed; it outlives the dialog) is bound to. The text is written
// when editing ends; the window is titled with the parameter's display name, else its
// name, and follows the control to another parameter. Main thread only.
class CGUISysParamFineEditDialog : public CGUISysFineEditDialogBase
{
public:
    explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
    ~CGUISysParamFineEditDialog() override;

    CGUISysParamTextEditBox& GetTextField() { return m_Field; }

protected:
    void BindField(bool bind) override;
    bool ReadTitle(std::string& title) const override;
    void BeginEdit() override { m_Control.BeginCapture(); }
    void EndEdit() override { m_Control.EndCapture(); }

private:
    void Rebind();

    // Escape in it cancels the window.
    GUI::TCancelKeyControl<CGUISysParamTextEditBox> m_Field;
    Controls::IParamControl& m_Control;
    Core::TCommand<CGUISysParamFineEditDialog> m_Rebinder{this, &CGUISysParamFineEditDialog::Rebind};
};

} // namespace Corvel::DataModel::GUIWidgets
