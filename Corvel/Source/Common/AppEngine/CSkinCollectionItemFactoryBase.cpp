/*
 * Keeps collection items in a vector of owning raw pointers, where a null slot means that no item
 * was stored or that it was taken away. Grow adds empty slots, a derived BuildItem can fill one
 * through StoreItem, and TakeItem hands an item over to the caller. Each place that destroys an
 * item disconnects it first.
 */
#include "AppEngine/CSkinCollectionItemFactoryBase.h"

#include "DataModel/ICollectionItem.h"

#include <algorithm>

namespace Corvel::AppEngine
{

CSkinCollectionItemFactoryBase::~CSkinCollectionItemFactoryBase()
{
    // Every item lets go of the others before any of them is destroyed.
    for (DataModel::ICollectionItem* item : m_Items)
        if (item != nullptr)
            item->Disconnect();
    // Deleting a null slot does nothing, so taken and unfilled slots need no check.
    for (DataModel::ICollectionItem* item : m_Items)
        delete item;
}

void CSkinCollectionItemFactoryBase::Grow(std::int32_t delta)
{
    if (delta < 1)
        return;
    // The new slots are null, so GetItem answers null for them until an item is stored.
    m_Items.resize(m_Items.size() + static_cast<std::size_t>(delta), nullptr);
}

void CSkinCollectionItemFactoryBase::Shrink(std::int32_t delta)
{
    if (delta >= 0)
        return;
    // Widened to 64 bits first, since negating the lowest 32-bit value would overflow. With 5
    // slots, a delta of -2 drops slots 3 and 4, and -9 drops all 5.
    const std::size_t drop = std::min(m_Items.size(), static_cast<std::size_t>(-static_cast<std::int64_t>(delta)));
    // A slot still holding an item when it is dropped would leak it.
    for (std::size_t index = m_Items.size() - drop; index < m_Items.size(); ++index)
    {
        if (m_Items[index] != nullptr)
            m_Items[index]->Disconnect();
        delete m_Items[index];
    }
    m_Items.resize(m_Items.size() - drop);
}

bool CSkinCollectionItemFactoryBase::CreateItem(std::int32_t index, const char* itemName,
                                                const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, itemName, attributes, false);
}

bool CSkinCollectionItemFactoryBase::CreatePreCompileItem(std::int32_t index, const char* itemName,
                                                          const Containers::IConstNamedAttributes& attributes)
{
    return BuildItem(index, itemName, attributes, true);
}

DataModel::ICollectionItem* CSkinCollectionItemFactoryBase::TakeItem(std::int32_t index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    DataModel::ICollectionItem* item = m_Items[static_cast<std::size_t>(index)];
    // The emptied slot passes ownership to the caller; Shrink and the destructor then skip it.
    m_Items[static_cast<std::size_t>(index)] = nullptr;
    return item;
}

DataModel::ICollectionItem* CSkinCollectionItemFactoryBase::GetItem(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_Items[static_cast<std::size_t>(index)];
}

void CSkinCollectionItemFactoryBase::StoreItem(std::int32_t index, DataModel::ICollectionItem* item)
{
    DataModel::ICollectionItem* replaced = nullptr;
    if (index >= 0 && index < GetCount())
    {
        replaced = m_Items[static_cast<std::size_t>(index)];
        m_Items[static_cast<std::size_t>(index)] = item;
    }
    else
    {
        // No slot can own an item with a bad index, so it is destroyed below.
        replaced = item;
    }
    if (replaced != nullptr)
    {
        replaced->Disconnect();
        delete replaced;
    }
}

} // namespace Corvel::AppEngine
