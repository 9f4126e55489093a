#pragma once

#include "DataModel/IConstIterator.h"

namespace Corvel::Containers {

// Iterator over a standard container that it refers to but does not own; Converter
// turns an element into the object handed out (a const reference). It starts at the
// end. Inserting into or erasing from the container invalidates it, and it must not
// outlive the container.
template <class T, class Container, class Converter>
class TStdConstIterator : public virtual IConstIterator<T>
{
public:
    explicit TStdConstIterator(const Container& container, Converter converter = Converter())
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

    const T& Get() const override { return m_Converter(*m_Current); }

private:
    const Container* m_pContainer;
    typename Container::const_iterator m_Current;
    [[no_unique_address]] Converter m_Converter;
};

} // namespace Corvel::Containers
