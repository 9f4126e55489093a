/*
 * Records in one list of strings what a collection does to its items, its factory and its
 * listeners, so that a test can compare the exact order. The items, the factory and the event
 * listener write to the same journal by reference. The journal must therefore outlive them, since
 * items write even from their destructors. The factory also keeps the attributes of each build by
 * item name, and these stay readable after the item is gone.
 */
#pragma once

#include "AppEngine/ISkinCollectionItemFactory.h"
#include "Core/CNamedAttributes.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/ICollectionItem.h"
#include "DataModel/IConstCollection.h"

#include <map>
#include <string>
#include <vector>

namespace Corvel::AppEngine::Test
{

// Everything that happens to a collection's items and events, in order.
using Journal = std::vector<std::string>;

class CJournalItem : public virtual DataModel::ICollectionItem
{
public:
    CJournalItem(Journal& journal, std::string name) : m_Journal(journal), m_Name(std::move(name)) {}
    ~CJournalItem() override { m_Journal.push_back("destroy " + m_Name); }
    void Disconnect() override { m_Journal.push_back("disconnect " + m_Name); }
    Runtime::IDynamicObject* FindObject(const char*) const override { return nullptr; }
    const std::string& GetName() const { return m_Name; }

private:
    Journal& m_Journal;
    std::string m_Name;
};

// Builds journal items and keeps the attributes each was built with.
class CJournalItemFactory : public ISkinCollectionItemFactory
{
public:
    explicit CJournalItemFactory(Journal& journal) : m_Journal(journal) {}
    ~CJournalItemFactory() override
    {
        // Slots emptied by TakeItem are null, and deleting null does nothing, so an item handed
        // out is not destroyed a second time here.
        for (DataModel::ICollectionItem* item : m_Items)
            delete item;
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_Items.size()); }
    void BeginUpdate() override { m_Journal.push_back("begin"); }
    void Grow(std::int32_t delta) override
    {
        // New slots are null until Store fills them: with 2 slots, a delta of 3 gives 5, and slots
        // 2 to 4 are empty. GetCount already counts them.
        if (delta > 0)
            m_Items.resize(m_Items.size() + static_cast<std::size_t>(delta), nullptr);
    }
    bool CreateItem(std::int32_t index, const char* name,
                    const Containers::IConstNamedAttributes& attributes) override
    {
        return Store(index, name, attributes, "create ");
    }
    bool CreatePreCompileItem(std::int32_t index, const char* name,
                              const Containers::IConstNamedAttributes& attributes) override
    {
        return Store(index, name, attributes, "precompile ");
    }
    DataModel::ICollectionItem* TakeItem(std::int32_t index) override
    {
        if (index < 0 || index >= GetCount())
            return nullptr;
        DataModel::ICollectionItem* item = m_Items[static_cast<std::size_t>(index)];
        // Ownership passes to the caller. The slot itself stays, so the other items keep their
        // indexes until Shrink.
        m_Items[static_cast<std::size_t>(index)] = nullptr;
        return item;
    }
    DataModel::ICollectionItem* GetItem(std::int32_t index) const override
    {
        return m_Items[static_cast<std::size_t>(index)];
    }
    void Shrink(std::int32_t delta) override
    {
        // Drops slots from the end and deletes nothing, so the items in them must be taken out
        // first. The delta is negative: 4 slots and -3 leave 1.
        if (delta < 0)
            m_Items.resize(m_Items.size() - static_cast<std::size_t>(-delta));
    }
    void EndUpdate(bool refresh) override { m_Journal.push_back(refresh ? "end refresh" : "end"); }
    ISkinModel* GetModel() const override { return nullptr; }

    // The attributes each item was built with, by item name and attribute name.
    std::map<std::string, std::map<std::string, std::string>> attributes;

private:
    // Needs a slot that Grow has made and that holds no item, since the pointer there is
    // overwritten without a delete.
    bool Store(std::int32_t index, const char* name, const Containers::IConstNamedAttributes& values,
               const char* what)
    {
        m_Journal.push_back(what + std::string(name));
        auto& copy = attributes[name];
        copy.clear();
        // Attributes outside this list are not recorded. An absent one leaves no key, so a test
        // can check absence with count().
        for (const char* key : {"item_id", "item_index", "pad_id", "pad_index", "A_item_id", "B_item_id"})
            if (const char* value = values.GetValue(key))
                copy[key] = value;
        m_Items[static_cast<std::size_t>(index)] = new CJournalItem(m_Journal, name);
        return true;
    }

    Journal& m_Journal;
    std::vector<DataModel::ICollectionItem*> m_Items;
};

// Writes a collection's two events into the journal.
class CCollectionEventsJournal
{
public:
    CCollectionEventsJournal(Journal& journal, const DataModel::IConstCollection& collection,
                             std::string name)
        : m_Journal(journal), m_Collection(collection), m_Name(std::move(name))
    {
        m_Collection.GetCountWillChangeEvent().Connect(m_WillChange);
        m_Collection.GetCountChangedEvent().Connect(m_Changed);
    }
    ~CCollectionEventsJournal()
    {
        // m_Collection is only a reference, so once the collection is destroyed the two calls
        // below would reach a dead object.
        if (!m_Attached)
            return;
        m_Collection.GetCountWillChangeEvent().DisconnectAll(&m_WillChange);
        m_Collection.GetCountChangedEvent().DisconnectAll(&m_Changed);
    }
    // The collection is gone: nothing to let go of.
    void Forget() { m_Attached = false; }

private:
    void OnWillChange(int count) { m_Journal.push_back(m_Name + " will change " + std::to_string(count)); }
    void OnChanged() { m_Journal.push_back(m_Name + " changed"); }

    Journal& m_Journal;
    const DataModel::IConstCollection& m_Collection;
    std::string m_Name;
    bool m_Attached = true;
    // Both commands are members, so the collection must drop their addresses before this object
    // dies.
    Core::TArgCommand<CCollectionEventsJournal, int> m_WillChange{this,
                                                                  &CCollectionEventsJournal::OnWillChange};
    Core::TCommand<CCollectionEventsJournal> m_Changed{this, &CCollectionEventsJournal::OnChanged};
};

} // namespace Corvel::AppEngine::Test
