/*
 * Sits before a native control's own key handling and turns Escape into a cancel sent to the
 * window that holds the control at that moment; without a window, Escape goes no further.
 */
#include "GUI/CCancelKeyTarget.h"

#include "GUI/EKeyCode.h"
#include "GUI/IKeyEvent.h"
#include "GUI/OSXGUIUtils.h"

namespace Corvel::GUI
{

void CCancelKeyTarget::OnKeyDown(const IKeyEvent& event)
{
    if (const_cast<IKeyEvent&>(event).GetKeyCode() != kKeyEscape)
    {
        CKeyboardTarget::OnKeyDown(event);
        return;
    }
    if (NativeUI::id window = Private::GetViewWindow(static_cast<NativeUI::id>(m_Control.GetNativeObject())))
        NativeUI::objc_msgSend<void, NativeUI::id>(window, NativeUI::sel_registerName("cancelOperation:"),
                                                   nullptr);
}

} // namespace Corvel::GUI
