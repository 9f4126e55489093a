#include "Layout/CLayoutPass.h"

#include "Layout/CLayoutCell.h"

#include <algorithm>

namespace Corvel::Layout {

namespace {

// Layout runs on the main thread; a pass on another thread keeps its own record.
thread_local CLayoutPass* t_ActivePass = nullptr;
// The list of the last outermost pass, kept so that a pass allocates nothing once warm.
thread_local std::vector<CLayoutCell*> t_SpareCells;

} // namespace

CLayoutPass::CLayoutPass() : m_Outermost(t_ActivePass == nullptr)
{
    if (!m_Outermost)
        return;
    t_ActivePass = this;
    m_Cells.swap(t_SpareCells);
}

CLayoutPass::~CLayoutPass()
{
    if (!m_Outermost)
        return;
    // Listeners run after the pass: what they change starts passes of its own.
    t_ActivePass = nullptr;
    Flush();
    if (m_Cells.capacity() > t_SpareCells.capacity())
        m_Cells.swap(t_SpareCells);
}

CLayoutPass* CLayoutPass::GetActive()
{
    return t_ActivePass;
}

void CLayoutPass::Defer(CLayoutCell& cell)
{
    m_Cells.push_back(&cell);
}

void CLayoutPass::Forget(CLayoutCell& cell)
{
    std::replace(m_Cells.begin(), m_Cells.end(), &cell, static_cast<CLayoutCell*>(nullptr));
}

void CLayoutPass::Flush()
{
    // A listener may destroy cells still waiting; their destructors null their entries.
    for (std::size_t i = 0; i < m_Cells.size(); ++i)
    {
        CLayoutCell* cell = m_Cells[i];
        if (cell == nullptr)
            continue;
        m_Cells[i] = nullptr;
        cell->FireDeferredEvents();
    }
    m_Cells.clear();
}

} // namespace Corvel::Layout
