#pragma once

#include <memory>

#include "Core/CEnable.h"
#include "DataModel/IParamControl.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

class CGUISysParamFineEditDialog;

// The knob's default keys: the arrows step, the page keys move five steps, "+" and "-"
// raise and lower the value, "d" writes the default, "e" opens the fine-edit dialog at the
// widget's top-left corner. A key press begins a gesture that the
// release of a handled key or the loss of the focus ends. The enable flag turns the keys
// off; every event is passed on to the delegate afterwards.
class CParamKnobKeyboardControl : public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CParamKnobKeyboardControl(GUI::IKeyboardTarget* delegate, GUI::ILightWidget& widget,
                              Controls::IParamControl& control);
    ~CParamKnobKeyboardControl() override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnFocusLost(const GUI::IEvent& event) override;

    void SetFineEditDialogEnabled(bool enabled) { m_FineEditEnabled = enabled; }
    bool IsFineEditDialogEnabled() const { return m_FineEditEnabled; }
    void SetPixelRange(int range) { m_PixelRange = range; }
    double GetPixelRange() const { return m_PixelRange; }
    // The dialog this control opened last, or null.
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_Dialog.get(); }

private:
    bool m_FineEditEnabled = true;
    Controls::IParamControl& m_Control;
    double m_PixelRange = 60;
    std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
    GUI::ILightWidget& m_Widget;
};

} // namespace Corvel::DataModel::GUIWidgets
