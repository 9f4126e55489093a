#include "GUI/CKeyboardTarget.h"

namespace Corvel::GUI {

void CKeyboardTarget::OnKeyDown(const IKeyEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnKeyDown(event);
}

void CKeyboardTarget::OnKeyUp(const IKeyEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnKeyUp(event);
}

void CKeyboardTarget::OnKeyCharacter(const IKeyEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnKeyCharacter(event);
}

bool CKeyboardTarget::IsKeyHandled(const IKeyEvent& event)
{
    return m_Delegate != nullptr && m_Delegate->IsKeyHandled(event);
}

void CKeyboardTarget::OnFocusGained(const IEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnFocusGained(event);
}

void CKeyboardTarget::OnFocusLost(const IEvent& event)
{
    if (m_Delegate != nullptr)
        m_Delegate->OnFocusLost(event);
}

} // namespace Corvel::GUI
