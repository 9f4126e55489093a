#pragma once

#include "Containers/TAllocatorBackedBuffer.h"

#include <array>
#include <cstdint>

namespace Corvel::Core {

// The counts a filter's work record is built from: the sizes of its two 16-byte
// buffers and the number of low mask bits to set.
struct FilterWorkCounts
{
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t maskBits = 0;
};

// Scratch memory of the level, biquad, shelf, Butterworth and body comb filters: a
// buffer of 8-byte elements, max(first, second) of them, and two of 16-byte records,
// first and second of them (their frame processor's frame and its input and output
// cursors), followed by a mask. Built when the filter is set up and released once by
// that filter (ReleaseAllocatorBuffers).
template <class TShared, class TFirst, class TSecond>
struct TFilterWorkRecord
{
    TAllocatorBackedBuffer<TShared> shared; // max(first, second) elements
    TAllocatorBackedBuffer<TFirst> first;   // first elements
    TAllocatorBackedBuffer<TSecond> second; // second elements
    std::uint32_t mask = 0;

    // Zero-filled buffers from array new; on a failed allocation nothing is kept and
    // the result is false.
    bool Build(const FilterWorkCounts& counts) noexcept
    {
        const std::int32_t larger = counts.first > counts.second ? counts.first : counts.second;
        if (!shared.Build(larger) || !first.Build(counts.first) || !second.Build(counts.second))
        {
            second.Release();
            first.Release();
            shared.Release();
            mask = 0;
            return false;
        }
        mask = MaskOfLowBits(counts.maskBits);
        return true;
    }

    static std::uint32_t MaskOfLowBits(std::int32_t bits)
    {
        if (bits <= 0)
            return 0;
        if (bits >= 32)
            return 0xFFFFFFFFu;
        return (1u << bits) - 1u;
    }
};

// The record with plain 16-byte elements.
using FilterWorkRecord = TFilterWorkRecord<double, std::array<double, 2>, std::array<double, 2>>;

// Releases the third buffer, then the second, then the first: each hands its whole
// capacity back to its allocator, or is freed with array delete when it has none.
template <class TShared, class TFirst, class TSecond>
inline void ReleaseAllocatorBuffers(TFilterWorkRecord<TShared, TFirst, TSecond>& record) noexcept
{
    record.second.Release();
    record.first.Release();
    record.shared.Release();
}

} // namespace Corvel::Core
