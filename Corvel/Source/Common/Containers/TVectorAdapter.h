#pragma once

#include "Containers/IConstVector.h"
#include "Containers/IVector.h"

#include <algorithm>
#include <cstdint>

namespace Corvel::Core {

// Element conversions of TVectorAdapter: an element that is itself the interface, and
// an element that points at it.
template <class I, class T>
struct TIdentityConverter
{
    I& operator()(T& element) const { return element; }
    const I& operator()(const T& element) const { return element; }
};

template <class I, class T>
struct TPointerConverter
{
    I& operator()(T* element) const { return *element; }
};

} // namespace Corvel::Core

namespace Corvel::Containers {

// Shows count elements of an array from start on (-1: to the array's current end) as a
// vector of interface I, each element converted by Converter. The adapter refers to
// the array, so it follows the array's growth; its count never reaches past the
// array's end. Array is any array with GetCount() and operator[] (the growable vectors);
// Interface is IVector<I> or IConstVector<I>. Allocation-free.
template <class T, class I, class Array, class Converter = Core::TIdentityConverter<I, T>,
          class Interface = IVector<I>>
class TVectorAdapter : public virtual Interface
{
public:
    explicit TVectorAdapter(Array* array = nullptr, std::int32_t start = 0, std::int32_t count = -1)
        : m_pArray(array), m_Start(std::max(start, 0)), m_Count(count)
    {
    }

    std::int32_t GetCount() const override // audio thread
    {
        const std::int32_t available = m_pArray != nullptr ? std::max(m_pArray->GetCount() - m_Start, 0) : 0;
        return m_Count < 0 ? available : std::min(m_Count, available);
    }

    const I& GetAt(std::int32_t index) const override { return m_Converter((*m_pArray)[m_Start + index]); } // audio thread
    // Overrides the writable access of IVector<I>; plain access for read-only views.
    I& GetAt(std::int32_t index) { return m_Converter((*m_pArray)[m_Start + index]); } // audio thread

    void SetArray(Array* array, std::int32_t start = 0, std::int32_t count = -1)
    {
        m_pArray = array;
        m_Start = std::max(start, 0);
        m_Count = count;
    }

private:
    Array* m_pArray;
    std::int32_t m_Start;
    std::int32_t m_Count;
    [[no_unique_address]] Converter m_Converter;
};

} // namespace Corvel::Containers
