#pragma once

#include "DataModel/IIterator.h"

namespace Corvel::Containers {

// The writable twin of TStdConstIterator: Converter turns an element into a reference
// to the object handed out.
template <class T, class Container, class Converter>
class TStdIterator : public virtual IIterator<T>
{
public:
    explicit TStdIterator(const Container& container, Converter converter = Converter())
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
    T& Get() override { return m_Converter(*m_Current); }

private:
    const Container* m_pContainer;
    typename Container::const_iterator m_Current;
    [[no_unique_address]] Converter m_Converter;
};

} // namespace Corvel::Containers
