#pragma once

#include "Containers/ArrayAllocation.h"

#include <bit>
#include <cstdint>

namespace Corvel::Core {

// A ring whose length is a power of two, so that delay lines wrap with one mask. The
// position is the owner's running index: the ring never changes it, and the owner
// addresses element `index & mask`. Contents are uninitialised after each reallocation.
template <class T>
class TCircularBuffer
{
public:
    TCircularBuffer() = default;

    // Takes the source's position and its (rounded) length and copies its elements.
    TCircularBuffer(const TCircularBuffer& other)
        : m_Position(other.m_Position)
    {
        Allocate(RoundLength(other.m_Length));
        // A source of length 0 or 1 rounds up: only what it holds is copied.
        const std::uint32_t kept = other.m_Length < m_Length ? other.m_Length : m_Length;
        if (other.m_pData)
            for (std::uint32_t i = 0; i < kept; ++i)
                m_pData[i] = other.m_pData[i];
    }

    TCircularBuffer& operator=(const TCircularBuffer&) = delete;

    virtual std::uint32_t GetSize() const { return m_Length; } // audio thread

    virtual ~TCircularBuffer() { Detail::FreeArray(m_pData); }

    // Rounds the request up to a power of two (at least 2 for any request from 1 on) and
    // reallocates only when the length changes; then the old contents are lost.
    virtual void SetSize(std::uint32_t requested)
    {
        const std::uint32_t length = RoundLength(requested);
        if (length == m_Length)
            return;
        Detail::FreeArray(m_pData);
        m_pData = nullptr;
        Allocate(length);
    }

    // The rounding rule of SetSize: n for a power of two from 2 on, else the power of two
    // above the highest set bit (0 gives 1). Requests past 2^31 stay at 2^31, the largest
    // length a 32-bit mask can describe.
    static std::uint32_t RoundLength(std::uint32_t requested)
    {
        if (requested >= 2 && std::has_single_bit(requested))
            return requested;
        if (requested == 0)
            return 1;
        const int highestBit = std::bit_width(requested) - 1;
        if (highestBit >= 31)
            return 1u << 31;
        return 1u << (highestBit + 1);
    }

    T* GetData() { return m_pData; }                         // audio thread
    const T* GetData() const { return m_pData; }             // audio thread
    std::int32_t GetMask() const { return m_Mask; }          // audio thread
    std::int32_t GetPosition() const { return m_Position; }  // audio thread
    void SetPosition(std::int32_t position) { m_Position = position; } // audio thread

    // Element at a running index, wrapped by the mask.
    T& operator[](std::int32_t index) { return m_pData[index & m_Mask]; }             // audio thread
    const T& operator[](std::int32_t index) const { return m_pData[index & m_Mask]; } // audio thread

private:
    void Allocate(std::uint32_t length)
    {
        m_pData = Detail::AllocateArray<T>(length);
        m_Length = length;
        m_Mask = static_cast<std::int32_t>(length - 1);
    }

    T* m_pData = nullptr;
    std::int32_t m_Mask = 0;
    std::int32_t m_Position = 0;
    std::uint32_t m_Length = 0;
};

} // namespace Corvel::Core
