#pragma once
// A menu that records what a builder puts into it, for tests that must not open the
// menu window.
#include <memory>
#include <string>
#include <vector>

#include "Core/CEventProvider.h"
#include "DataModel/IConstAction.h"
#include "DataModel/IConstActionInfo.h"
#include "GUI/IMenu.h"

namespace Corvel::Test {

class CRecordingMenu : public GUI::IMenu
{
public:
    struct SItem
    {
        enum EKind { kAction, kText, kSeparator, kSubMenu } kind;
        std::string title;
        DataModel::Objects::IConstAction* action = nullptr;
        GUI::IMenu* subMenu = nullptr;
        bool owned = false;
        bool checked = false;
        bool enabled = true;
    };

    explicit CRecordingMenu(const char* title = "") : m_Title(title != nullptr ? title : "") {}
    ~CRecordingMenu() override { RemoveAllItems(false); }

    static GUI::IMenu* Create(const char* title) { return new CRecordingMenu(title); }

    const char* GetTitle() override { return m_Title.c_str(); }
    int AddItem(DataModel::Objects::IConstAction* action, bool owned, const char*) override
    {
        SItem item{SItem::kAction, action->GetInfo().GetName(), action, nullptr, owned};
        item.enabled = action->IsEnabled();
        return Add(item);
    }
    int AddTextItem(const char* title, const char*) override { return Add(SItem{SItem::kText, title}); }
    int AddSeparator() override { return Add(SItem{SItem::kSeparator, ""}); }
    int AddSubMenu(GUI::IMenu* subMenu, bool owned) override
    {
        return Add(SItem{SItem::kSubMenu, subMenu->GetTitle(), nullptr, subMenu, owned});
    }
    void RemoveAllItems(bool recursive) override
    {
        for (SItem& item : m_Items) {
            if (recursive && item.subMenu != nullptr)
                item.subMenu->RemoveAllItems(true);
            if (item.owned) {
                delete item.action;
                delete item.subMenu;
            }
        }
        m_Items.clear();
    }
    void DisconnectItems(bool) override {}
    int GetItemCount() override { return static_cast<int>(m_Items.size()); }
    void SetItemChecked(int index, bool checked) override
    {
        if (index >= 0 && index < GetItemCount())
            m_Items[static_cast<std::size_t>(index)].checked = checked;
    }
    void SetItemEnabled(int index, bool enabled) override
    {
        if (index >= 0 && index < GetItemCount())
            m_Items[static_cast<std::size_t>(index)].enabled = enabled;
    }
    Core::IEventProvider& GetItemSelectedEvent() override { return m_Selected; }
    void* GetNativeMenu() override { return nullptr; }

    const std::vector<SItem>& Items() const { return m_Items; }
    CRecordingMenu* SubMenuAt(int index) const
    {
        return dynamic_cast<CRecordingMenu*>(m_Items.at(static_cast<std::size_t>(index)).subMenu);
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const SItem& item : m_Items)
            titles.push_back(item.title);
        return titles;
    }
    // Titles of the checked items, sub-menus included, as "folder/title".
    void CollectChecked(std::vector<std::string>& into, const std::string& prefix = "") const
    {
        for (std::size_t i = 0; i < m_Items.size(); ++i) {
            if (m_Items[i].checked)
                into.push_back(prefix + m_Items[i].title);
            if (auto* sub = SubMenuAt(static_cast<int>(i)))
                sub->CollectChecked(into, prefix + m_Items[i].title + "/");
        }
    }
    // Executes the action of the item at a path of indices, as a click on it would.
    void Choose(std::initializer_list<int> path)
    {
        CRecordingMenu* menu = this;
        const int* last = path.end() - 1;
        for (const int* index = path.begin(); index != last; ++index)
            menu = menu->SubMenuAt(*index);
        menu->m_Items.at(static_cast<std::size_t>(*last)).action->Execute();
    }

private:
    int Add(const SItem& item)
    {
        m_Items.push_back(item);
        return GetItemCount() - 1;
    }

    std::string m_Title;
    std::vector<SItem> m_Items;
    Core::CEventProvider m_Selected;
};

} // namespace Corvel::Test
