#pragma once

#include "Containers/IConstValueIterator.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace Corvel::Containers {

// Walks a list of iterators one after the other, skipping empty and null ones. Owns
// the iterators it is given.
template <class T, class I = IConstValueIterator<T>>
class TConstValueIteratorStdMux : public virtual I
{
public:
    TConstValueIteratorStdMux() = default;

    TConstValueIteratorStdMux(const TConstValueIteratorStdMux&) = delete;
    TConstValueIteratorStdMux& operator=(const TConstValueIteratorStdMux&) = delete;

    // Appends an iterator (null allowed) and takes it over; false, with the iterator
    // destroyed, when the list cannot grow.
    bool Add(I* iterator)
    {
        std::unique_ptr<I> owned(iterator);
        try
        {
            m_Iterators.push_back(std::move(owned));
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }

    bool IsEnd() const override
    {
        return m_Position >= m_Iterators.size() || !m_Iterators[m_Position] || m_Iterators[m_Position]->IsEnd();
    }

    void SetEnd() override
    {
        for (const auto& iterator : m_Iterators)
            if (iterator)
                iterator->SetEnd();
        m_Position = m_Iterators.size();
    }

    void First() override
    {
        m_Position = 0;
        SettleFrom(0);
    }

    void Next() override
    {
        if (m_Position >= m_Iterators.size() || !m_Iterators[m_Position])
            return;
        m_Iterators[m_Position]->Next();
        if (m_Iterators[m_Position]->IsEnd())
            SettleFrom(m_Position + 1);
    }

    T GetCurrent() const override { return m_Iterators[m_Position]->GetCurrent(); }

private:
    // Positions on the first iterator from `start` on that holds an element.
    void SettleFrom(std::size_t start)
    {
        for (m_Position = start; m_Position < m_Iterators.size(); ++m_Position)
        {
            I* iterator = m_Iterators[m_Position].get();
            if (!iterator)
                continue;
            iterator->First();
            if (!iterator->IsEnd())
                return;
        }
    }

    std::vector<std::unique_ptr<I>> m_Iterators;
    std::size_t m_Position = 0;
};

} // namespace Corvel::Containers
