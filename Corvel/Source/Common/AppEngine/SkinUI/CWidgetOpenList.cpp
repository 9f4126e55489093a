#include "AppEngine/SkinUI/CWidgetOpenList.h"

#include <algorithm>
#include <new>

namespace Corvel::AppEngine {

CWidgetOpenList::~CWidgetOpenList() = default;

bool CWidgetOpenList::Run(Entry& entry)
{
    if (entry.command != nullptr)
        return entry.command->Execute();
    if (entry.list != nullptr)
        return entry.list->Execute();
    return false;
}

bool CWidgetOpenList::Execute()
{
    if (!m_Active)
        return false;
    ++m_Running;
    // By index: an opening may queue further ones, which run in this pass too.
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = *m_Entries[i];
        if (entry.removed || entry.done)
            continue;
        const bool done = Run(entry);
        entry.done = done;
    }
    --m_Running;
    bool all = true;
    for (const auto& entry : m_Entries)
        if (!entry->removed && !entry->done)
            all = false;
    Compact();
    return all;
}

bool CWidgetOpenList::ExecuteFirstPending()
{
    if (!m_Active)
        return false;
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = *m_Entries[i];
        if (entry.removed || entry.done)
            continue;
        ++m_Running;
        const bool done = Run(entry);
        entry.done = done;
        --m_Running;
        Compact();
        return done;
    }
    return true;
}

void CWidgetOpenList::AddCommand(Core::TIReturnCommand<bool>* command)
{
    auto entry = std::unique_ptr<Entry>(new (std::nothrow) Entry);
    if (entry == nullptr)
    {
        delete command;
        return;
    }
    entry->command.reset(command);
    m_Entries.push_back(std::move(entry));
}

void CWidgetOpenList::AddList(ISkinWidgetOpenList* list)
{
    auto owned = std::unique_ptr<Entry>(new (std::nothrow) Entry);
    if (owned == nullptr)
        return;
    Entry* entry = owned.get();
    entry->list = list;
    m_Entries.push_back(std::move(owned));
    if (m_Active && list != nullptr)
    {
        ++m_Running;
        const bool done = list->Execute();
        --m_Running;
        // The nested list may have been removed meanwhile.
        if (!entry->removed)
            entry->done = done;
        Compact();
    }
}

void CWidgetOpenList::RemoveList(ISkinWidgetOpenList* list)
{
    for (auto& entry : m_Entries)
    {
        if (entry->removed || entry->list != list || entry->command != nullptr)
            continue;
        entry->removed = true;
        entry->list = nullptr;
        break;
    }
    Compact();
}

void CWidgetOpenList::Reset()
{
    for (auto& entry : m_Entries)
    {
        if (entry->removed)
            continue;
        entry->done = false;
        if (entry->list != nullptr)
            entry->list->Reset();
    }
}

void CWidgetOpenList::SetActive(bool active)
{
    m_Active = active;
    for (auto& entry : m_Entries)
        if (!entry->removed && entry->list != nullptr)
            entry->list->SetActive(active);
}

void CWidgetOpenList::Clear()
{
    for (auto& entry : m_Entries)
    {
        entry->removed = true;
        entry->list = nullptr;
    }
    Compact();
}

int CWidgetOpenList::GetEntryCount() const
{
    return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                          [](const std::unique_ptr<Entry>& entry) { return !entry->removed; }));
}

void CWidgetOpenList::Compact()
{
    if (m_Running > 0)
        return;
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [](const std::unique_ptr<Entry>& entry) { return entry->removed; }),
                    m_Entries.end());
}

} // namespace Corvel::AppEngine
