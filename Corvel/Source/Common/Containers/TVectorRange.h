#pragma once

#include "Containers/IConstVector.h"
#include "Containers/IVector.h"

#include <algorithm>
#include <cstdint>

namespace Corvel::Containers {

// A view of count consecutive elements of a source vector from start on (-1: to the
// source's end), clamped to what the source holds. It allocates nothing, so the audio
// thread builds it on the stack to hand a callee the first channels of a block.
// Source is the source's vector interface, Interface the one the view shows.
template <class I, class Source, class Interface>
class TVectorRangeOf : public virtual Interface
{
public:
    explicit TVectorRangeOf(Source* source = nullptr, std::int32_t start = 0, std::int32_t count = -1)
        : m_pSource(source)
        , m_Start(std::max(start, 0))
        , m_Count(count)
    {
    }

    std::int32_t GetCount() const override // audio thread
    {
        const std::int32_t available = m_pSource != nullptr ? std::max(m_pSource->GetCount() - m_Start, 0) : 0;
        return m_Count < 0 ? available : std::min(m_Count, available);
    }
    const I& GetAt(std::int32_t index) const override { return m_pSource->GetAt(m_Start + index); } // audio thread

protected:
    Source* m_pSource;
    std::int32_t m_Start;

private:
    std::int32_t m_Count;
};

template <class I>
class TConstVectorRange : public TVectorRangeOf<I, const IConstVector<I>, IConstVector<I>>
{
public:
    using TVectorRangeOf<I, const IConstVector<I>, IConstVector<I>>::TVectorRangeOf;
};

// The writable twin of TConstVectorRange.
template <class I>
class TVectorRange : public TVectorRangeOf<I, IVector<I>, IVector<I>>
{
public:
    using TVectorRangeOf<I, IVector<I>, IVector<I>>::TVectorRangeOf;
    using TVectorRangeOf<I, IVector<I>, IVector<I>>::GetAt;

    I& GetAt(std::int32_t index) override { return this->m_pSource->GetAt(this->m_Start + index); } // audio thread
};

} // namespace Corvel::Containers
