#pragma once

#include "Containers/IConstValueIterator.h"

namespace Corvel::Containers {

// Yields the key of each entry of a standard map-like container.
struct TStdPairFirstConverter
{
    template <class Entry>
    auto operator()(const Entry& entry) const
    {
        return entry.first;
    }
};

// Yields the mapped value of each entry.
struct TStdPairSecondConverter
{
    template <class Entry>
    auto operator()(const Entry& entry) const
    {
        return entry.second;
    }
};

// Iterator over a standard container that it refers to but does not own; Converter
// turns an element into the value handed out. It starts at the end. Inserting into or
// erasing from the container invalidates it, and it must not outlive the container.
template <class T, class Container, class Converter = TStdPairFirstConverter>
class TStdConstValueIterator : public virtual IConstValueIterator<T>
{
public:
    explicit TStdConstValueIterator(const Container& container, Converter converter = Converter())
        : m_pContainer(&container)
        , m_Current(container.end())
        , m_Converter(converter)
    {
    }

    bool IsEnd() const override { return m_Current == m_pContainer->end(); }
    void SetEnd() override { m_Current = m_pContainer->end(); }
    void First() override { m_Current = m_pContainer->begin(); }

    void Next() override
    {
        if (m_Current != m_pContainer->end())
            ++m_Current;
    }

    T GetCurrent() const override { return m_Converter(*m_Current); }

private:
    const Container* m_pContainer;
    typename Container::const_iterator m_Current;
    [[no_unique_address]] Converter m_Converter;
};

} // namespace Corvel::Containers
