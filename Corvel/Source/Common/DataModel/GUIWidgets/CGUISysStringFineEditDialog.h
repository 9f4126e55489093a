#pragma once

#include "DataModel/CStringControl.h"
#include "DataModel/GUIWidgets/CGUISysFineEditDialogBase.h"
#include "DataModel/GUIWidgets/CGUISysStringEditBox.h"
#include "GUI/CCancelKeyTarget.h"

namespace Corvel::DataModel::GUIWidgets
{

// A small window with one text field on the string of the opening widget's control
// (borrowed; it outlives the dialog): every keystroke writes the string. Titled with the
// string's name. Main thread only.
class CGUISysStringFineEditDialog : public CGUISysFineEditDialogBase
{
public:
    explicit CGUISysStringFineEditDialog(Controls::CStringControl& control);
    ~CGUISysStringFineEditDialog() override;

    // The field's width in pixels, before the window is created.
    void SetFieldWidth(int width);
    CGUISysStringEditBox& GetTextField() { return m_Field; }

protected:
    void BindField(bool) override {}
    bool ReadTitle(std::string& title) const override;
    void BeginEdit() override { m_Control.BeginCapture(); }
    void EndEdit() override { m_Control.EndCapture(); }

private:
    // Escape in it cancels the window.
    GUI::TCancelKeyControl<CGUISysStringEditBox> m_Field;
    Controls::CStringControl& m_Control;
};

} // namespace Corvel::DataModel::GUIWidgets
