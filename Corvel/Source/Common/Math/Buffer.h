#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace partconv {

// A sample array on a 16-byte boundary (the vector kernels load it four floats at a
// time with aligned loads). Every resize leaves it zero-filled.
template <class T>
class Buffer
{
public:
    explicit Buffer(std::size_t size = 0) { Resize(size); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    virtual ~Buffer() { std::free(m_pData); }

    // A failed allocation leaves an empty buffer and gives false.
    bool Resize(std::size_t size)
    {
        std::free(m_pData);
        m_pData = nullptr;
        m_Size = 0;
        if (size == 0)
            return true;
        if (size > std::numeric_limits<std::size_t>::max() / sizeof(T))
            return false;
        void* block = nullptr;
        if (posix_memalign(&block, kAlignment, size * sizeof(T)) != 0)
            return false;
        std::memset(block, 0, size * sizeof(T));
        m_pData = static_cast<T*>(block);
        m_Size = size;
        return true;
    }

    void SetZero()
    {
        if (m_Size != 0)
            std::memset(m_pData, 0, m_Size * sizeof(T));
    }

    // Resizes to the other's size and copies its content; false (and empty) without memory.
    bool CopyFrom(const Buffer& other)
    {
        if (!Resize(other.m_Size))
            return false;
        if (m_Size != 0)
            std::memcpy(m_pData, other.m_pData, m_Size * sizeof(T));
        return true;
    }

    void Swap(Buffer& other)
    {
        T* data = m_pData;
        m_pData = other.m_pData;
        other.m_pData = data;
        const std::size_t size = m_Size;
        m_Size = other.m_Size;
        other.m_Size = size;
    }

    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    std::size_t GetSize() const { return m_Size; }

    static constexpr std::size_t kAlignment = 16;

private:
    T* m_pData = nullptr;
    std::size_t m_Size = 0;
};

} // namespace partconv
