/*
 * Connects a key command to one content widget at a time and executes the given command on Escape.
 */
#include "GUI/CEscapeKeyWatcher.h"

#include "GUI/EKeyCode.h"

namespace Corvel::GUI
{

void CEscapeKeyWatcher::Watch(IWidget& content)
{
    // Letting go of the earlier content first keeps the command off two widgets at once.
    Stop();
    m_pContent = &content;
    content.GetKeyDownEvent(nullptr).Connect(m_KeyCommand);
    content.SetFocus(true);
}

void CEscapeKeyWatcher::Stop()
{
    if (m_pContent != nullptr)
        m_pContent->GetKeyDownEvent(nullptr).DisconnectAll(&m_KeyCommand);
    m_pContent = nullptr;
}

void CEscapeKeyWatcher::OnKeyDown(const IKeyEvent& key)
{
    if (const_cast<IKeyEvent&>(key).GetKeyCode() == kKeyEscape)
        m_OnEscape.Execute();
}

} // namespace Corvel::GUI
