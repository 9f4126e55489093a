#pragma once

#include "DataModel/CParamControl.h"
#include "DataModel/CParamTextViewer.h"
#include "DataModel/GUIWidgets/CParamKnobKeyboardControl.h"
#include "DataModel/GUIWidgets/CParamKnobMouseControl.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/GUIWidgets/CTextControlGraphics.h"
#include "GUI/CLightWidget.h"
#include "System/ITimerProvider.h"

namespace Corvel::DataModel::GUIWidgets
{

// The text of a parameter's value, coloured by the widget's state and edited like a knob:
// drag, wheel, keys, resets and the fine-edit dialog. It takes the focus under the pointer.
class CGUIParamTextControl : public GUI::CLightWidget
{
public:
    using ControlledObject = Controls::CParamControl::ControlledObject;

    // The object may be null (the skin binds the control and the text later); the
    // provider ends a wheel gesture after a pause; with fit the widget follows its text.
    CGUIParamTextControl(ControlledObject* object, System::ITimerProvider* timers, bool transparentBackground,
                         bool fit);
    ~CGUIParamTextControl() override;

    Graphics::I2DGraphics* GetGraphics() override { return &m_Graphics; }
    GUI::IKeyboardTarget* GetKeyboardTarget() override { return &m_KeyboardControl; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_MouseControl; }

    void SetOrientation(bool horizontal) { m_MouseControl.SetOrientation(horizontal); }
    // Pixels of travel for the whole course, for the drag and the continuous steps.
    void SetPixelRange(int range)
    {
        m_MouseControl.SetPixelRange(range);
        m_KeyboardControl.SetPixelRange(range);
    }
    void SetStateTextColor(int stateIndex, const Core::CColor& color)
    {
        m_Graphics.SetStateTextColor(stateIndex, color);
    }

    Controls::CParamControl& GetControl() { return m_Control; }
    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }
    CPushableWidgetState& GetPushableState() { return m_State; }
    CTextControlGraphics& GetTextGraphics() { return m_Graphics; }
    CParamKnobMouseControl& GetMouseControl() { return m_MouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_KeyboardControl; }

private:
    Controls::CParamControl m_Control;
    Controls::CParamTextViewer m_TextViewer;
    CPushableWidgetState m_State{*this};
    CTextControlGraphics m_Graphics;
    CParamKnobMouseControl m_MouseControl;
    CParamKnobKeyboardControl m_KeyboardControl;
};

} // namespace Corvel::DataModel::GUIWidgets
