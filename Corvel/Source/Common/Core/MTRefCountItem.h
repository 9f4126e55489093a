#pragma once

#include "Core/RefCountItem.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace Corvel::Core {

// Reference-counted holder whose count is changed only by atomic operations with
// full barriers, so references may be taken and dropped on any thread. The held
// value must not change while it is shared. Allocate it with new.
template <class T, class Holder>
class MTRefCountItem : public virtual IRefCountItem<T>
{
public:
    template <class... Args>
    explicit MTRefCountItem(Args&&... args)
        : m_Value(std::forward<Args>(args)...)
    {
    }
    MTRefCountItem(const MTRefCountItem&) = delete;
    MTRefCountItem& operator=(const MTRefCountItem&) = delete;

    std::int32_t AddRef() override { return m_Count.fetch_add(1, std::memory_order_seq_cst) + 1; }
    std::int32_t Release() override
    {
        const std::int32_t count = m_Count.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (count == 0)
            delete this;
        return count;
    }
    std::int32_t GetRefCount() const override { return m_Count.load(std::memory_order_relaxed); }
    T Get() const override { return GetHeldValue<T>(m_Value); }

    // For the creator, before the item is shared.
    Holder& GetHolder() { return m_Value; }

private:
    Holder m_Value;
    std::atomic<std::int32_t> m_Count{1};
};

} // namespace Corvel::Core
