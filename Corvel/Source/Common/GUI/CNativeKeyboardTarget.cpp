#include "GUI/CNativeKeyboardTarget.h"

namespace Corvel::GUI {

void CNativeKeyboardTarget::OnKeyDown(const IKeyEvent& event) { PassToNative(m_Handler, event); }
void CNativeKeyboardTarget::OnKeyUp(const IKeyEvent& event) { PassToNative(m_Handler, event); }
void CNativeKeyboardTarget::OnKeyCharacter(const IKeyEvent& event) { PassToNative(m_Handler, event); }
bool CNativeKeyboardTarget::IsKeyHandled(const IKeyEvent&) { return true; }
void CNativeKeyboardTarget::OnFocusGained(const IEvent& event) { PassToNative(m_Handler, event); }
void CNativeKeyboardTarget::OnFocusLost(const IEvent& event) { PassToNative(m_Handler, event); }

} // namespace Corvel::GUI
