#pragma once

#include <cstddef>
#include <vector>

namespace Corvel::Layout {

class CLayoutCell;

// The size and position events of every cell that a layout pass changes wait until the
// outermost pass on the thread ends, and then fire once each, where the value differs
// from the one before the pass. Deferring per changed cell spares a pass the walk over a
// whole subtree that pausing each cell's events would need.
class CLayoutPass
{
public:
    CLayoutPass();
    ~CLayoutPass();
    CLayoutPass(const CLayoutPass&) = delete;
    CLayoutPass& operator=(const CLayoutPass&) = delete;

    // The pass that defers events now, or null.
    static CLayoutPass* GetActive();

    void Defer(CLayoutCell& cell);
    void Forget(CLayoutCell& cell);

private:
    void Flush();

    bool m_Outermost;
    std::vector<CLayoutCell*> m_Cells;
};

} // namespace Corvel::Layout
