#pragma once
#include <vector>

#include "Containers/TOwnership.h"
#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "GUI/IMenu.h"

namespace Corvel::GUI {

// A menu over a native menu. Every item's target is the menu's item target, which hands
// the chosen item's index to the selection command; a sub-menu's choices reach this
// menu's item-selected event through the relay command, without its OnItemSelected.
class CMenuBase : public virtual IMenu
{
public:
    // One per action item and per sub-menu.
    class CItemData
    {
    public:
        // One owned flag for both the action and the sub-menu.
        CItemData(DataModel::Objects::IConstAction* action, IMenu* subMenu, CMenuBase* menu, int index, bool owned);
        ~CItemData();
        CItemData(const CItemData&) = delete;
        CItemData& operator=(const CItemData&) = delete;

        void Disconnect();
        bool IsConnected() const { return m_Connected; }
        DataModel::Objects::IConstAction* GetAction() { return m_Action.Get(); }
        IMenu* GetSubMenu() { return m_SubMenu.Get(); }
        int GetIndex() const { return m_Index; }

        void OnActionEnableChanged();

    private:
        Core::TOwnership<DataModel::Objects::IConstAction> m_Action;
        Core::TOwnership<IMenu> m_SubMenu;
        Core::TCommand<CItemData> m_EnableCommand;
        int m_Index;
        CMenuBase* m_pMenu;
        bool m_Connected = false;
    };

    ~CMenuBase() override;
    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;

    const char* GetTitle() override;
    int AddItem(DataModel::Objects::IConstAction* action, bool owned, const char* keyEquivalent) override;
    int AddTextItem(const char* title, const char* keyEquivalent) override;
    int AddSeparator() override;
    int AddSubMenu(IMenu* subMenu, bool owned) override;
    void RemoveAllItems(bool recursive) override;
    void DisconnectItems(bool recursive) override;
    int GetItemCount() override;
    void SetItemChecked(int index, bool checked) override;
    void SetItemEnabled(int index, bool enabled) override;
    Core::IEventProvider& GetItemSelectedEvent() override;
    void* GetNativeMenu() override;

    virtual void OnItemSelected(int index) = 0;

protected:
    // Null gives the empty title.
    explicit CMenuBase(const char* title);

    // Null for a negative or past-the-end index, a separator, a text item or a sub-menu.
    DataModel::Objects::IConstAction* FindItemAction(int index);
    void OnItemSelectedCommand(int index);
    void OnSubMenuItemSelected();

private:
    void ConstructBase(const char* title);
    // The native item with the title and key equivalent, targeted at the item target.
    void* AddNativeItem(const char* title, const char* keyEquivalent, bool selectable);
    // Null for a negative index or one past the native items.
    void* NativeItemAt(int index);

    Core::CEventProvider m_ItemSelectedEvent;
    void* m_pNativeMenu = nullptr;
    Core::TArgCommand<CMenuBase, int> m_SelectionCommand;
    void* m_pItemTarget = nullptr;
    std::vector<CItemData*> m_Items; // null for separators and text items
    Core::CCharString m_Unused;
    Core::TCommand<CMenuBase> m_SubMenuRelay;
};

} // namespace Corvel::GUI
