/*
 * Keeps a list of menu entries and plays it back into another menu on request. The Add methods
 * each append an entry, whose position is the index callers use later. ApplyTo notes in each entry
 * the menu and the index it received there, and the two setters use that note to pass on changes.
 * The menu applied last must therefore outlive such changes or be let go first with a null
 * ApplyTo.
 */
#include "GUI/CFakeMenu.h"

#include <utility>

#include "DataModel/IConstAction.h"

namespace Corvel::AppEngine {

CFakeMenu::~CFakeMenu()
{
    RemoveAllItems(true);
}

int CFakeMenu::Record(SEntry entry)
{
    m_Entries.push_back(std::move(entry));
    return static_cast<int>(m_Entries.size()) - 1;
}

CFakeMenu::SEntry* CFakeMenu::Find(int index)
{
    // An index out of range gives null, which the setters treat as nothing to do.
    if (index < 0 || index >= static_cast<int>(m_Entries.size()))
        return nullptr;
    return &m_Entries[static_cast<std::size_t>(index)];
}

int CFakeMenu::AddItem(DataModel::Objects::IConstAction* action, bool owned, const char* keyEquivalent)
{
    SEntry entry;
    entry.action = action;
    entry.owned = owned;
    entry.keyEquivalent = keyEquivalent;
    return Record(std::move(entry));
}

int CFakeMenu::AddTextItem(const char* title, const char* keyEquivalent)
{
    SEntry entry;
    entry.title = title;
    entry.keyEquivalent = keyEquivalent;
    return Record(std::move(entry));
}

int CFakeMenu::AddSeparator()
{
    SEntry entry;
    entry.kind = kSeparator;
    return Record(std::move(entry));
}

int CFakeMenu::AddSubMenu(GUI::IMenu* subMenu, bool owned)
{
    SEntry entry;
    entry.kind = kSubMenu;
    entry.subMenu = subMenu;
    entry.owned = owned;
    return Record(std::move(entry));
}

void CFakeMenu::RemoveAllItems(bool recursive)
{
    for (SEntry& entry : m_Entries) {
        // The submenu is emptied before it may be deleted below. One that is not owned is emptied
        // as well, but left alive.
        if (recursive && entry.kind == kSubMenu && entry.subMenu != nullptr)
            entry.subMenu->RemoveAllItems(true);
        if (entry.owned) {
            // An entry holds a submenu or an action, not both; deleting the null one has no
            // effect.
            delete entry.subMenu;
            delete entry.action;
        }
    }
    m_Entries.clear();
}

void CFakeMenu::DisconnectItems(bool recursive)
{
    // This menu connects nothing for its own entries, so there is work only in the submenus.
    if (!recursive)
        return;
    for (SEntry& entry : m_Entries)
        if (entry.kind == kSubMenu && entry.subMenu != nullptr)
            entry.subMenu->DisconnectItems(true);
}

void CFakeMenu::SetItemChecked(int index, bool checked)
{
    SEntry* entry = Find(index);
    if (entry == nullptr)
        return;
    entry->checked = checked;
    // The index in the real menu can differ from the one here: replayed into a menu that already
    // has 3 items, entry 0 is noted as 3.
    if (entry->appliedMenu != nullptr && entry->appliedIndex >= 0)
        entry->appliedMenu->SetItemChecked(entry->appliedIndex, checked);
}

void CFakeMenu::SetItemEnabled(int index, bool enabled)
{
    SEntry* entry = Find(index);
    if (entry == nullptr)
        return;
    entry->enabled = enabled;
    if (entry->appliedMenu != nullptr && entry->appliedIndex >= 0)
        entry->appliedMenu->SetItemEnabled(entry->appliedIndex, enabled);
}

void CFakeMenu::ApplyTo(GUI::IMenu* menu)
{
    for (SEntry& entry : m_Entries) {
        int index = -1;
        if (menu != nullptr) {
            const char* key = entry.keyEquivalent.IsEmpty() ? nullptr : entry.keyEquivalent.GetString();
            // Actions and submenus are passed as not owned, because this list deletes the ones it
            // owns and a second owner would delete them again.
            if (entry.kind == kItem && entry.action != nullptr)
                index = menu->AddItem(entry.action, false, key);
            else if (entry.kind == kItem)
                index = menu->AddTextItem(entry.title, key);
            else if (entry.kind == kSeparator)
                index = menu->AddSeparator();
            else if (entry.kind == kSubMenu && entry.subMenu != nullptr)
                index = menu->AddSubMenu(entry.subMenu, false);
            if (index >= 0) {
                // Only differences from a new entry's defaults, unchecked and enabled, are sent.
                if (entry.checked)
                    menu->SetItemChecked(index, true);
                if (!entry.enabled)
                    menu->SetItemEnabled(index, false);
            }
        }
        // Noted even when nothing was added; the index of -1 then stops the setters from
        // forwarding.
        entry.appliedMenu = menu;
        entry.appliedIndex = index;
    }
}

} // namespace Corvel::AppEngine
