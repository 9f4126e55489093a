#include "GUI/CDragDropRegistry.h"

#include <algorithm>

namespace Corvel::GUI {

namespace {

template <class T>
bool EraseFirst(std::vector<T*>& list, T* entry)
{
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

bool CDragDropRegistry::AddSource(IDragDropSource* source)
{
    m_Sources.push_back(source);
    return true;
}

bool CDragDropRegistry::RemoveSource(IDragDropSource* source) { return EraseFirst(m_Sources, source); }

bool CDragDropRegistry::AddTarget(IDragDropTarget* target)
{
    m_Targets.push_back(target);
    return true;
}

bool CDragDropRegistry::RemoveTarget(IDragDropTarget* target) { return EraseFirst(m_Targets, target); }

IDragDropSource* CDragDropRegistry::FindSourceAt(const Core::C2DPoint& point) const
{
    for (auto source = m_Sources.rbegin(); source != m_Sources.rend(); ++source)
        if (*source != nullptr && (*source)->AcceptsDragAt(point))
            return *source;
    return nullptr;
}

IDragDropTarget* CDragDropRegistry::FindTargetAt(const Core::C2DPoint& point) const
{
    for (auto target = m_Targets.rbegin(); target != m_Targets.rend(); ++target)
        if (*target != nullptr && (*target)->AcceptsDropAt(point))
            return *target;
    return nullptr;
}

} // namespace Corvel::GUI
