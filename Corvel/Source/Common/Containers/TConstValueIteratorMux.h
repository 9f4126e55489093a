#pragma once

#include "Containers/IConstValueIterator.h"

namespace Corvel::Containers {

// Walks a first iterator, then a second one. Owns both.
template <class T, class I = IConstValueIterator<T>>
class TConstValueIteratorMux : public virtual I
{
public:
    TConstValueIteratorMux(I* first, I* second)
        : m_pFirst(first)
        , m_pSecond(second)
        , m_pCurrent(first)
    {
    }

    TConstValueIteratorMux(const TConstValueIteratorMux&) = delete;
    TConstValueIteratorMux& operator=(const TConstValueIteratorMux&) = delete;

    ~TConstValueIteratorMux() override
    {
        delete m_pFirst;
        delete m_pSecond;
    }

    bool IsEnd() const override { return !m_pCurrent || m_pCurrent->IsEnd(); }

    void SetEnd() override
    {
        if (m_pFirst)
            m_pFirst->SetEnd();
        if (m_pSecond)
            m_pSecond->SetEnd();
    }

    void First() override
    {
        m_pCurrent = m_pFirst;
        if (m_pFirst)
            m_pFirst->First();
        if (!m_pFirst || m_pFirst->IsEnd())
            StartSecond();
    }

    void Next() override
    {
        if (!m_pCurrent)
            return;
        m_pCurrent->Next();
        if (m_pCurrent == m_pFirst && m_pFirst->IsEnd())
            StartSecond();
    }

    T GetCurrent() const override { return m_pCurrent->GetCurrent(); }

private:
    void StartSecond()
    {
        if (!m_pSecond)
            return;
        m_pSecond->First();
        m_pCurrent = m_pSecond;
    }

    I* m_pFirst;
    I* m_pSecond;
    I* m_pCurrent;
};

} // namespace Corvel::Containers
