#pragma once

#include "GUI/CKeyboardTarget.h"
#include "GUI/IWidget.h"

namespace Corvel::GUI
{

// In front of a platform control that keeps every key it is given: Escape goes on to the
// control's window as its cancel ("cancelOperation:"), as the responder chain would take
// it there; every other key and the focus changes reach the control's own target.
class CCancelKeyTarget : public CKeyboardTarget
{
public:
    CCancelKeyTarget(IWidget& control, IKeyboardTarget* native) : CKeyboardTarget(native), m_Control(control)
    {
    }
    void OnKeyDown(const IKeyEvent& event) override;

private:
    IWidget& m_Control;
};

// The control with that target in front of its own.
template <class TControl> class TCancelKeyControl : public TControl
{
public:
    using TControl::TControl;
    IKeyboardTarget* GetKeyboardTarget() override { return &m_Keys; }

private:
    CCancelKeyTarget m_Keys{*this, TControl::GetKeyboardTarget()};
};

} // namespace Corvel::GUI
