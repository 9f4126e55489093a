#pragma once

#include <memory>

#include "Core/C2DPoint.h"
#include "DataModel/GUIWidgets/CParamRightClickAction.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/CWheelCaptureTimer.h"
#include "DataModel/IParamControl.h"
#include "GUI/CMouseTarget.h"
#include "GUI/ILightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

class CGUISysParamFineEditDialog;

// The knob's mouse: a vertical (or horizontal) drag over the pixel range covers the whole
// course, finer with Shift; the wheel steps inside one gesture that an idle timer ends; a
// press with the reset modifier or a right click writes the default, unless a right-click
// action is bound: then a right click or a Control-click runs it instead. Every event
// reaches the delegate first. A press with Command on a widget that has a drag source starts no
// value drag: the drag is left unhandled so that it becomes a drag and drop.
class CParamKnobMouseControl : public GUI::CMouseTarget
{
public:
    // The state may be null; the widget, the control and the provider outlive the control.
    CParamKnobMouseControl(GUI::IMouseTarget* delegate, GUI::ILightWidget& widget, Controls::IParamControl& control,
                           CPushableWidgetState* state, System::ITimerProvider* timers);
    ~CParamKnobMouseControl() override;

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    // Opens the fine-edit dialog at the pointer.
    void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;
    // Leaving with the right-click action pressed runs nothing.
    void OnMouseExit(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    void OnMouseWheel(const GUI::IMouseWheelEvent& event) override;

    // Modifier index: 0 Option, 3 Control.
    void SetResetModifierKey(int modifier) { m_ResetModifier = modifier; }
    void SetReverseMouseWheel(bool reverse) { m_ReverseWheel = reverse; }
    void SetWheelEndCaptureDelay(unsigned int ms) { m_Wheel.SetDelay(ms); }
    void SetFineEditDialogEnabled(bool enabled) { m_FineEditEnabled = enabled; }
    bool IsFineEditDialogEnabled() const { return m_FineEditEnabled; }
    // The widget's right-click action, or null; it outlives the mouse control.
    void SetRightClickAction(CParamRightClickAction* action) { m_RightClick = action; }
    void SetPixelRange(int range) { m_PixelRange = range; }
    double GetPixelRange() const { return m_PixelRange; }
    void SetOrientation(bool horizontal) { m_Horizontal = horizontal; }
    bool IsHorizontal() const { return m_Horizontal; }
    // The dialog this control opened last, or null.
    CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_Dialog.get(); }

protected:
    // The knob's own press, after the delegate: the reset, or the start of a drag.
    void StartPress(const GUI::IMouseEvent& event);
    bool IsResetModifierDown(const GUI::IMouseEvent& event) const;
    bool IsDragDropPress(const GUI::IMouseEvent& event);
    bool IsRightClickPress(const GUI::IMouseEvent& event) const;
    GUI::ILightWidget& GetWidget() { return m_Widget; }
    Controls::IParamControl& GetControl() { return m_Control; }

private:
    bool m_FineEditEnabled = true;
    GUI::ILightWidget& m_Widget;
    Controls::IParamControl& m_Control;
    CPushableWidgetState* m_State;
    bool m_Dragging = false;
    bool m_DragDropPress = false;
    bool m_LastFineMode = false;
    int m_ResetModifier = 0;
    CParamRightClickAction* m_RightClick = nullptr;
    // The left press was a Control-click taken by the right-click action.
    bool m_ControlClickPress = false;
    bool m_ReverseWheel = false;
    Core::C2DPoint m_DragOrigin;
    Core::C2DPoint m_LastPoint;
    double m_OriginValue = 0;
    // Travel from the origin at the previous step.
    int m_LastDelta = 0;
    double m_PixelRange = 60;
    bool m_Horizontal = false;
    std::unique_ptr<CGUISysParamFineEditDialog> m_Dialog;
    CWheelCaptureTimer m_Wheel;
};

} // namespace Corvel::DataModel::GUIWidgets
