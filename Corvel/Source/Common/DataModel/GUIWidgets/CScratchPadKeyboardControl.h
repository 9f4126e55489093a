#pragma once

#include <memory>

#include "Core/CEnable.h"
#include "DataModel/IParamControl.h"
#include "GUI/CKeyboardTarget.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

class CGUISysParamFineEditDialog;

// The default keys of the XYZ pads: the arrows move x and y, the page keys y by pages,
// "+" and "-" move z, "d" resets all three, "e" opens the fine-edit dialog of z at the
// pad's centre. The enable flag turns the keys off; every
// event is passed on to the delegate afterwards.
class CScratchPadKeyboardControl : public GUI::CKeyboardTarget, public Core::CEnable
{
public:
    CScratchPadKeyboardControl(GUI::IKeyboardTarget* delegate, GUI::ILightWidget& widget, Controls::IParamControl& x,
                               Controls::IParamControl& y, Controls::IParamControl& z);
    ~CScratchPadKeyboardControl() override;

    void OnKeyDown(const GUI::IKeyEvent& event) override;
    void OnKeyUp(const GUI::IKeyEvent& event) override;
    bool IsKeyHandled(const GUI::IKeyEvent& event) override;
    void OnFocusLost(const GUI::IEvent& event) override;

    void SetFineEditDialogEnabled(bool enabled) { m_FineEditEnabled = enabled; }
    bool IsFineEditDialogEnabled() const { return m_FineEditEnabled; }
    void SetXPixelRange(double range) { m_XRange = range; }
    void SetYPixelRange(double range) { m_YRange = range; }
    void SetZPixelRange(double range) { m_ZRange = range; }
    // The dialog this control opened last, or null.
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_Dialog.get(); }

private:
    void SetFineMode(bool fine);
    void EndCaptures();
    void OpenDialog();

    GUI::ILightWidget& m_Widget;
    Controls::IParamControl& m_X;
    Controls::IParamControl& m_Y;
    Controls::IParamControl& m_Z;
    double m_XRange = 40;
    double m_YRange = 40;
    double m_ZRange = 40;
    bool m_FineEditEnabled = true;
    std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
};

} // namespace Corvel::DataModel::GUIWidgets
