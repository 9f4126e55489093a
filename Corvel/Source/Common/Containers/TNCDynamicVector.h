#pragma once

#include "Containers/ArrayAllocation.h"

#include <cstdint>

namespace Corvel::Core {

// Heap array whose reallocation does not keep the old elements. The growth strategy
// decides the capacity for each requested size; elements past the size exist but hold
// no meaning. Element access is not range-checked.
template <class T, class Growth>
class TNCDynamicVector
{
public:
    using ElementType = T;
    using GrowthStrategy = Growth;

    TNCDynamicVector() = default;

    explicit TNCDynamicVector(std::int32_t count)
    {
        if (count > 0)
        {
            m_pData = Detail::AllocateArray<T>(count);
            m_Size = count;
            m_Capacity = count;
        }
    }

    TNCDynamicVector(const TNCDynamicVector&) = delete;
    TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

    virtual ~TNCDynamicVector() { Release(); }

    // Size changes within the kept capacity never allocate.
    virtual void SetSize(std::int32_t newSize, bool allowShrink = false)
    {
        Resize(newSize, allowShrink, [](T*, const T*, std::int32_t) {});
    }

    std::int32_t GetCount() const { return m_Size; } // audio thread
    std::int32_t GetCapacity() const { return m_Capacity; }
    T* GetData() { return m_pData; }                // audio thread
    const T* GetData() const { return m_pData; }    // audio thread
    T& operator[](std::int32_t index) { return m_pData[index]; }             // audio thread
    const T& operator[](std::int32_t index) const { return m_pData[index]; } // audio thread

    Growth& GetGrowthStrategy() { return m_Growth; }
    const Growth& GetGrowthStrategy() const { return m_Growth; }

protected:
    // Shared by both vectors: store the size, ask the strategy, reallocate when it says
    // so, handing the first min(new capacity, old size) elements to `keep`.
    template <class Keep>
    void Resize(std::int32_t newSize, bool allowShrink, Keep keep)
    {
        if (newSize < 0)
            newSize = 0;
        const std::int32_t oldSize = m_Size;
        m_Size = newSize;
        const std::int32_t newCapacity = m_Growth.GetNewCapacity(m_Capacity, newSize, allowShrink);
        if (newCapacity == m_Capacity)
            return;
        m_Capacity = newCapacity;
        if (newCapacity == 0)
        {
            Detail::FreeArray(m_pData);
            m_pData = nullptr;
            return;
        }
        T* newData = Detail::AllocateArray<T>(newCapacity);
        const std::int32_t kept = newCapacity < oldSize ? newCapacity : oldSize;
        if (m_pData && kept > 0)
            keep(newData, m_pData, kept);
        Detail::FreeArray(m_pData);
        m_pData = newData;
    }

    void Release()
    {
        Detail::FreeArray(m_pData);
        m_pData = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T* m_pData = nullptr;
    std::int32_t m_Size = 0;
    std::int32_t m_Capacity = 0;
    [[no_unique_address]] Growth m_Growth;
};

} // namespace Corvel::Core
