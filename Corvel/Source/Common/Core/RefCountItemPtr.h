#pragma once

#include "Core/IRefCountItem.h"

#include <utility>

namespace Corvel::Core {

// Element holder of a reference-counted item: takes a reference when it takes an
// item and releases it when it lets go. May be empty.
template <class T>
class RefCountItemPtr
{
public:
    using Item = IRefCountItem<T>;

    RefCountItemPtr() = default;
    // Takes one more reference on the item; the caller keeps its own.
    explicit RefCountItemPtr(Item* item)
        : m_pItem(item)
    {
        if (m_pItem)
            m_pItem->AddRef();
    }
    RefCountItemPtr(const RefCountItemPtr& other)
        : RefCountItemPtr(other.m_pItem)
    {
    }
    RefCountItemPtr(RefCountItemPtr&& other) noexcept
        : m_pItem(std::exchange(other.m_pItem, nullptr))
    {
    }
    ~RefCountItemPtr()
    {
        if (m_pItem)
            m_pItem->Release();
    }

    RefCountItemPtr& operator=(const RefCountItemPtr& other)
    {
        Set(other.m_pItem);
        return *this;
    }
    RefCountItemPtr& operator=(RefCountItemPtr&& other) noexcept
    {
        if (this != &other)
        {
            Item* previous = std::exchange(m_pItem, std::exchange(other.m_pItem, nullptr));
            if (previous)
                previous->Release();
        }
        return *this;
    }

    // References the new item before releasing the old one, so setting the item
    // already held never destroys it.
    void Set(Item* item)
    {
        if (item)
            item->AddRef();
        Item* previous = std::exchange(m_pItem, item);
        if (previous)
            previous->Release();
    }

    Item* Get() const { return m_pItem; }
    Item* operator->() const { return m_pItem; }
    explicit operator bool() const { return m_pItem != nullptr; }

private:
    Item* m_pItem = nullptr;
};

} // namespace Corvel::Core
