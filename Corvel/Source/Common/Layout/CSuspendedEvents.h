#pragma once

#include "Layout/ILayoutCell.h"

#include <cstddef>
#include <vector>

namespace Corvel::Layout {

// Suspends the events of the cells a pass places and resumes, at the end, those that
// were running; most groups are small, so their cells stay off the heap.
class CSuspendedEvents
{
public:
    CSuspendedEvents() = default;
    CSuspendedEvents(const CSuspendedEvents&) = delete;
    CSuspendedEvents& operator=(const CSuspendedEvents&) = delete;
    ~CSuspendedEvents() { Resume(); }

    void Suspend(ILayoutCell& cell)
    {
        if (!cell.EnableEvents(false))
            return;
        if (m_Count < kInline)
            m_Inline[m_Count] = &cell;
        else
            m_More.push_back(&cell);
        ++m_Count;
    }

    void Resume()
    {
        const std::size_t count = m_Count;
        m_Count = 0;
        for (std::size_t i = 0; i < count; ++i)
            (i < kInline ? m_Inline[i] : m_More[i - kInline])->EnableEvents(true);
        m_More.clear();
    }

private:
    static constexpr std::size_t kInline = 32;
    ILayoutCell* m_Inline[kInline] = {};
    std::vector<ILayoutCell*> m_More;
    std::size_t m_Count = 0;
};

} // namespace Corvel::Layout
