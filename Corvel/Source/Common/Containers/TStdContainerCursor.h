#pragma once

namespace Corvel::Containers {

// The walk shared by the iterators over a standard container: Interface is the iterator
// interface they implement (it declares IsEnd, SetEnd, First and Next), Converter turns
// the current element into what the iterator hands out. The container is referred to,
// not owned; the cursor starts at the end. Inserting into or erasing from the container
// invalidates it, and it must not outlive the container.
template <class Interface, class Container, class Converter>
class TStdContainerCursor : public virtual Interface
{
public:
    explicit TStdContainerCursor(const Container& container, Converter converter = Converter())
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

protected:
    decltype(auto) ConvertCurrent() const { return m_Converter(*m_Current); }

private:
    const Container* m_pContainer;
    typename Container::const_iterator m_Current;
    [[no_unique_address]] Converter m_Converter;
};

} // namespace Corvel::Containers
