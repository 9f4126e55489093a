/*
 * Tracks which of a window's buttons is the default by listening to each registered button. A
 * focus change leads to SetDefaultButton, and a button's destruction leads to ForgetButton. Events
 * hold raw pointers to the commands, so commands are disconnected before their entries go,
 * including when the manager itself is destroyed.
 */
#include "GUI/CDefaultButtonManager.h"

#include <algorithm>
#include <new>

namespace Corvel::GUI {

CDefaultButtonManager::~CDefaultButtonManager() { RemoveAllButtons(); }

void CDefaultButtonManager::AddButton(IButton* button)
{
    if (button == nullptr)
        return;
    Entry entry{button, &button->GetFocusChangedEvent(), &button->GetDeletingEvent(),
                new (std::nothrow) CButtonFocusCommand(this, button),
                std::unique_ptr<CButtonDeletingCommand>(new (std::nothrow) CButtonDeletingCommand(this, button))};
    // Nothing is connected yet, so a failed allocation leaves no trace: the deleting command frees
    // itself and only the raw focus command needs a delete.
    if (entry.focusCommand == nullptr || entry.deleting == nullptr) {
        delete entry.focusCommand;
        return;
    }
    entry.focusEvent->Connect(entry.focusCommand);
    entry.deletingEvent->Connect(entry.deleting.get());
    // Moving the entry moves only the pointers, so the commands stay at the addresses the events
    // were given, even when the vector grows.
    m_Buttons.push_back(std::move(entry));
}

void CDefaultButtonManager::SetDefaultButton(IButton* button)
{
    if (button == nullptr) {
        m_Default = nullptr;
        return;
    }
    if (std::none_of(m_Buttons.begin(), m_Buttons.end(), [button](const Entry& entry) { return entry.button == button; }))
        AddButton(button);
    // False goes out before true, so a button that is already the default ends up true; the other
    // order would switch it off.
    if (m_Default != nullptr)
        m_Default->SetDefault(false);
    button->SetDefault(true);
    m_Default = button;
}

void CDefaultButtonManager::RemoveAllButtons()
{
    for (Entry& entry : m_Buttons) {
        entry.focusEvent->Disconnect(entry.focusCommand, true);
        entry.deletingEvent->DisconnectAll(entry.deleting.get());
    }
    m_Buttons.clear();
    m_Retired.clear();
    // The buttons may go once they are not registered, so the default is not kept.
    m_Default = nullptr;
}

void CDefaultButtonManager::ForgetButton(IButton* button)
{
    // Goes through the whole list because a button may be registered twice: forgetting A in A, B,
    // A leaves B and retires two commands.
    for (auto entry = m_Buttons.begin(); entry != m_Buttons.end();) {
        if (entry->button != button) {
            ++entry;
            continue;
        }
        entry->focusEvent->Disconnect(entry->focusCommand, true);
        entry->deletingEvent->DisconnectAll(entry->deleting.get());
        // This may be the command running now: it stays alive until the manager is emptied.
        m_Retired.push_back(std::move(entry->deleting));
        entry = m_Buttons.erase(entry);
    }
    // The button is being destroyed, so it is dropped without a SetDefault(false) call.
    if (m_Default == button)
        m_Default = nullptr;
}

} // namespace Corvel::GUI
