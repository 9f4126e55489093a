#pragma once

#include "Containers/IBufferAllocator.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace Corvel::Core {

// A fixed-capacity array of plain elements whose memory comes either from array new or
// from an external allocator. Released buffers hold no data and no allocator, so a
// second release (an explicit one followed by the destructor's) does nothing.
template <class T>
class TAllocatorBackedBuffer
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
        "elements are never destroyed one by one");

public:
    TAllocatorBackedBuffer() noexcept = default;
    TAllocatorBackedBuffer(const TAllocatorBackedBuffer&) = delete;
    TAllocatorBackedBuffer& operator=(const TAllocatorBackedBuffer&) = delete;
    ~TAllocatorBackedBuffer() { Release(); }

    // Replaces any previous storage by capacity zero-filled elements, count = capacity.
    // Without memory (or with a block the element type cannot live in) the buffer is
    // left empty and the result is false; the allocator is kept so that the release
    // still hands it back.
    bool Build(std::int32_t capacity, IBufferAllocator* allocator = nullptr) noexcept
    {
        Release();
        m_pAllocator = allocator;
        m_Built = true;
        if (capacity <= 0)
            return true;
        const std::size_t elements = static_cast<std::size_t>(capacity);
        T* data = nullptr;
        if (allocator)
        {
            void* block = allocator->Allocate(elements * sizeof(T));
            if (block && reinterpret_cast<std::uintptr_t>(block) % alignof(T) != 0)
            {
                allocator->Free(block, elements * sizeof(T));
                block = nullptr;
            }
            if (block)
            {
                data = static_cast<T*>(block);
                std::uninitialized_value_construct_n(data, elements);
            }
        }
        else
        {
            data = new (std::nothrow) T[elements]();
        }
        if (!data)
            return false;
        m_pData = data;
        m_Capacity = capacity;
        m_Count = capacity;
        return true;
    }

    // The allocator gets back the whole capacity, whatever the count in use.
    void Release() noexcept
    {
        const std::size_t bytes = static_cast<std::size_t>(m_Capacity > 0 ? m_Capacity : 0) * sizeof(T);
        if (m_pAllocator)
        {
            if (m_pData)
                m_pAllocator->Free(m_pData, bytes);
            m_pAllocator->Release();
            m_pAllocator = nullptr;
        }
        else
        {
            delete[] m_pData;
        }
        m_pData = nullptr;
        m_Capacity = 0;
        m_Count = 0;
    }

    std::int32_t GetCapacity() const { return m_Capacity; }
    std::int32_t GetCount() const { return m_Count; }

    // Clamped to [0, capacity].
    void SetCount(std::int32_t count)
    {
        m_Count = count < 0 ? 0 : (count > m_Capacity ? m_Capacity : count);
    }

    bool IsBuilt() const { return m_Built; }
    IBufferAllocator* GetAllocator() const { return m_pAllocator; }

    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    T& operator[](std::int32_t index) { return m_pData[index]; }
    const T& operator[](std::int32_t index) const { return m_pData[index]; }

private:
    std::int32_t m_Capacity = 0;
    std::int32_t m_Count = 0;
    bool m_Built = false;
    T* m_pData = nullptr;
    IBufferAllocator* m_pAllocator = nullptr;
};

} // namespace Corvel::Core
