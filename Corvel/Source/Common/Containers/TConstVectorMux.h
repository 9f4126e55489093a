#pragma once

#include "Containers/IConstVector.h"

#include <cstdint>
#include <utility>

namespace Corvel::Containers {

// Two read-only vectors shown as one: the first's elements, then the second's (the
// plug-in's own parameter descriptions followed by those of its filter, say). Either
// vector may be absent and then counts as empty. Allocation-free.
template <class I>
class TConstVectorMux : public virtual IConstVector<I>
{
public:
    // Neither is owned.
    explicit TConstVectorMux(const IConstVector<I>* first = nullptr, const IConstVector<I>* second = nullptr)
        : m_pFirst(first), m_pSecond(second)
    {
    }

    std::int32_t GetCount() const override { return CountOf(m_pFirst) + CountOf(m_pSecond); } // audio thread

    const I& GetAt(std::int32_t index) const override // audio thread
    {
        const std::int32_t firstCount = CountOf(m_pFirst);
        if (index < firstCount)
            return m_pFirst->GetAt(index);
        return m_pSecond->GetAt(index - firstCount);
    }

    void SetVectors(const IConstVector<I>* first, const IConstVector<I>* second)
    {
        m_pFirst = first;
        m_pSecond = second;
    }

    // The second vector's elements come first from then on.
    void Swap() { std::swap(m_pFirst, m_pSecond); }

private:
    static std::int32_t CountOf(const IConstVector<I>* vector) { return vector != nullptr ? vector->GetCount() : 0; }

    const IConstVector<I>* m_pFirst;
    const IConstVector<I>* m_pSecond;
};

} // namespace Corvel::Containers
