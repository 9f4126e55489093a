#pragma once
#include "Core/IEventProvider.h"

namespace Corvel::DataModel::Objects {
class IConstAction;
}

namespace Corvel::GUI {

// A menu of action items, text items, separators and sub-menus. Indices count every item
// in insertion order from 0, separators and sub-menus included; -1 means no item.
class IMenu
{
public:
    // UTF-8; null for a menu without a native menu.
    virtual const char* GetTitle() = 0;
    // The item's title is the action's name and its enabled state follows the action;
    // choosing it executes the action. A null key equivalent gives none.
    virtual int AddItem(DataModel::Objects::IConstAction* action, bool owned, const char* keyEquivalent) = 0;
    // An item that carries no action; choosing it still notifies the item-selected event.
    virtual int AddTextItem(const char* title, const char* keyEquivalent) = 0;
    virtual int AddSeparator() = 0;
    virtual int AddSubMenu(IMenu* subMenu, bool owned) = 0;
    // Deletes owned actions and sub-menus; recursive empties every sub-menu first.
    virtual void RemoveAllItems(bool recursive) = 0;
    // Lets go of the actions' and sub-menus' events; the items stay.
    virtual void DisconnectItems(bool recursive) = 0;
    virtual int GetItemCount() = 0;
    // Out-of-range indices are ignored.
    virtual void SetItemChecked(int index, bool checked) = 0;
    virtual void SetItemEnabled(int index, bool enabled) = 0;
    // Notified after an item of this menu or of any sub-menu below it was chosen.
    virtual Core::IEventProvider& GetItemSelectedEvent() = 0;
    // The native menu, null when there is none.
    virtual void* GetNativeMenu() = 0;
    virtual ~IMenu() = default;
};

} // namespace Corvel::GUI
