#pragma once
#include <vector>

#include "Core/CCharString.h"
#include "Core/CEventProvider.h"
#include "GUI/IMenu.h"

namespace Corvel::AppEngine {

// A menu that only records its items, to replay them into a real menu at every
// rebuild of it. The recorded items stay owned here: the real menu borrows them.
class CFakeMenu : public GUI::IMenu
{
public:
    CFakeMenu() = default;
    CFakeMenu(const CFakeMenu&) = delete;
    CFakeMenu& operator=(const CFakeMenu&) = delete;
    ~CFakeMenu() override;

    const char* GetTitle() override { return nullptr; }
    int AddItem(DataModel::Objects::IConstAction* action, bool owned, const char* keyEquivalent) override;
    int AddTextItem(const char* title, const char* keyEquivalent) override;
    int AddSeparator() override;
    int AddSubMenu(GUI::IMenu* subMenu, bool owned) override;
    void RemoveAllItems(bool recursive) override;
    void DisconnectItems(bool recursive) override;
    int GetItemCount() override { return static_cast<int>(m_Entries.size()); }
    // Stored, and forwarded to the menu the entry was last replayed into.
    void SetItemChecked(int index, bool checked) override;
    void SetItemEnabled(int index, bool enabled) override;
    // Never notified by the recorded menu itself.
    Core::IEventProvider& GetItemSelectedEvent() override { return m_ItemSelectedEvent; }
    void* GetNativeMenu() override { return nullptr; }

    // Appends every entry to the menu with its checked and enabled state; null only
    // forgets where the entries were replayed.
    void ApplyTo(GUI::IMenu* menu);

private:
    enum EKind { kSubMenu = 0, kSeparator = 1, kItem = 2 };
    struct SEntry
    {
        int kind = kItem;
        bool checked = false;
        bool enabled = true;
        GUI::IMenu* subMenu = nullptr;
        DataModel::Objects::IConstAction* action = nullptr;
        bool owned = false;
        Core::CCharString title;
        Core::CCharString keyEquivalent;
        GUI::IMenu* appliedMenu = nullptr;
        int appliedIndex = -1;
    };

    int Record(SEntry entry);
    SEntry* Find(int index);

    Core::CEventProvider m_ItemSelectedEvent;
    std::vector<SEntry> m_Entries;
};

} // namespace Corvel::AppEngine
