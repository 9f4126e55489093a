#pragma once
#include <vector>

#include "GUI/IDragDropSource.h"
#include "GUI/IDragDropTarget.h"

namespace Corvel::GUI {

// The drag sources and drop targets of one widget, borrowed, in addition order; the most
// recently added one that accepts a point wins it.
class CDragDropRegistry
{
public:
    bool AddSource(IDragDropSource* source);
    bool RemoveSource(IDragDropSource* source);
    bool AddTarget(IDragDropTarget* target);
    bool RemoveTarget(IDragDropTarget* target);
    IDragDropSource* FindSourceAt(const Core::C2DPoint& point) const;
    IDragDropTarget* FindTargetAt(const Core::C2DPoint& point) const;

    const std::vector<IDragDropSource*>& GetSources() const { return m_Sources; }
    const std::vector<IDragDropTarget*>& GetTargets() const { return m_Targets; }

private:
    std::vector<IDragDropSource*> m_Sources;
    std::vector<IDragDropTarget*> m_Targets;
};

} // namespace Corvel::GUI
