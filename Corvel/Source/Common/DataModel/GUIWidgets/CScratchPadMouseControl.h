#pragma once

#include <memory>

#include "Core/C2DPoint.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/CWheelCaptureTimer.h"
#include "DataModel/IParamControl.h"
#include "GUI/CMouseTarget.h"
#include "GUI/ILightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

class CGUISysParamFineEditDialog;

// The trackpad behaviour of the XYZ pads: a drag moves x with the horizontal and y with
// the vertical travel from where it began, the wheel moves z, a press with the reset
// modifier or a right click resets all three. Every event also reaches the delegate first.
class CScratchPadMouseControl : public GUI::CMouseTarget
{
public:
    // The state may be null; the widget, the controls and the provider outlive the control.
    CScratchPadMouseControl(GUI::IMouseTarget* delegate, GUI::ILightWidget& widget, Controls::IParamControl& x,
                            Controls::IParamControl& y, Controls::IParamControl& z, CPushableWidgetState* state,
                            System::ITimerProvider* timers);
    ~CScratchPadMouseControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    // Opens the fine-edit dialog of z at the pointer.
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    // Modifier index: 0 Option, 3 Control.
    void SetResetModifierKey(int modifier) { m_ResetModifier = modifier; }
    void SetReverseMouseWheel(bool reverse) { m_ReverseWheel = reverse; }
    void SetWheelEndCaptureDelay(unsigned int ms) { m_Wheel.SetDelay(ms); }
    void SetFineEditDialogEnabled(bool enabled) { m_FineEditEnabled = enabled; }
    bool IsFineEditDialogEnabled() const { return m_FineEditEnabled; }
    void SetXPixelRange(double range) { m_XRange = range; }
    void SetYPixelRange(double range) { m_YRange = range; }
    void SetZPixelRange(double range) { m_ZRange = range; }
    double GetXPixelRange() const { return m_XRange; }
    double GetYPixelRange() const { return m_YRange; }
    double GetZPixelRange() const { return m_ZRange; }
    // The dialog this control opened last, or null.
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_Dialog.get(); }

protected:
    // The pad's own press, after the delegate: the reset, or the start of a drag.
    void StartPress(const GUI::IMouseEvent& event);
    bool IsResetModifierDown(const GUI::IMouseEvent& event) const;
    GUI::ILightWidget& GetWidget() { return m_Widget; }
    Controls::IParamControl& GetX() { return m_X; }
    Controls::IParamControl& GetY() { return m_Y; }

private:
    void SetXYFineMode(bool fine);

    GUI::ILightWidget& m_Widget;
    Controls::IParamControl& m_X;
    Controls::IParamControl& m_Y;
    Controls::IParamControl& m_Z;
    CPushableWidgetState* m_State;
    bool m_Dragging = false;
    bool m_LastFineMode = false;
    int m_ResetModifier = 0;
    bool m_ReverseWheel = false;
    Core::C2DPoint m_DragOrigin;
    Core::C2DPoint m_LastPoint;
    double m_OriginX = 0;
    double m_OriginY = 0;
    double m_XRange = 40;
    double m_YRange = 40;
    double m_ZRange = 40;
    bool m_FineEditEnabled = true;
    std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
    CWheelCaptureTimer m_Wheel;
};

} // namespace Corvel::DataModel::GUIWidgets
