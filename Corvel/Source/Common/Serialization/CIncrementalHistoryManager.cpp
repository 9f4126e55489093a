#include "Serialization/CIncrementalHistoryManager.h"

#include "Serialization/CIncrementalMemDataObject.h"
#include "Serialization/ISerializable.h"

#include <iterator>
#include <new>

namespace Corvel::Serialization {

CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* target)
    : m_Current(m_Snapshots.end())
    , m_pTarget(target)
{
    m_Attributes.SetValue("ApplicativeContext", "Undo");
}

CIncrementalHistoryManager::~CIncrementalHistoryManager()
{
    Clear();
}

bool CIncrementalHistoryManager::CanRedo() const
{
    return !m_Snapshots.empty() && std::next(m_Current) != m_Snapshots.end();
}

bool CIncrementalHistoryManager::CanUndo() const
{
    return !m_Snapshots.empty() && m_Current != m_Snapshots.begin();
}

void CIncrementalHistoryManager::Restore(CIncrementalMemDataObject* from)
{
    CIncrementalMemDataObject* to = *m_Current;
    if (m_Differential)
    {
        CIncrementalMemDataObject difference(&m_Attributes);
        if (CIncrementalMemDataObject::Difference(from, to, &difference))
        {
            m_pTarget->DeSerialize(difference);
            return;
        }
    }
    m_pTarget->DeSerialize(*to);
}

void CIncrementalHistoryManager::Undo()
{
    if (!CanUndo() || m_pTarget == nullptr)
        return;
    const bool couldRedo = CanRedo();
    m_Restoring = true;
    CIncrementalMemDataObject* from = *m_Current;
    --m_Current;
    Restore(from);
    if (!CanUndo())
        m_CanUndoChanged.Notify();
    if (!couldRedo)
        m_CanRedoChanged.Notify();
    m_Restoring = false;
}

void CIncrementalHistoryManager::Redo()
{
    if (!CanRedo() || m_pTarget == nullptr)
        return;
    const bool couldUndo = CanUndo();
    m_Restoring = true;
    CIncrementalMemDataObject* from = *m_Current;
    ++m_Current;
    Restore(from);
    if (!CanRedo())
        m_CanRedoChanged.Notify();
    if (!couldUndo)
        m_CanUndoChanged.Notify();
    m_Restoring = false;
}

void CIncrementalHistoryManager::DropOldest()
{
    delete m_Snapshots.front();
    m_Snapshots.pop_front();
    --m_Count;
    if (!m_Snapshots.empty())
        m_Snapshots.front()->SetPrevious(nullptr);
}

void CIncrementalHistoryManager::SaveState()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    if (m_pTarget == nullptr || m_Maximum == 0)
        return;

    CIncrementalMemDataObject* previous = m_Snapshots.empty() ? nullptr : *m_Current;
    auto* snapshot = new (std::nothrow) CIncrementalMemDataObject(previous, false, &m_Attributes);
    if (snapshot == nullptr)
        return;
    snapshot->BeginSession();
    m_pTarget->Serialize(*snapshot);
    snapshot->EndSession();
    if (snapshot->IsUnchanged())
    {
        delete snapshot;
        return;
    }

    if (!m_Snapshots.empty())
    {
        for (auto redo = std::next(m_Current); redo != m_Snapshots.end();)
        {
            delete *redo;
            redo = m_Snapshots.erase(redo);
            --m_Count;
        }
    }
    try
    {
        m_Snapshots.push_back(snapshot);
    }
    catch (...)
    {
        delete snapshot;
        return;
    }
    m_Current = std::prev(m_Snapshots.end());
    ++m_Count;
    // A loop, so that a maximum lowered since the last step takes effect at once.
    while (m_Maximum > 0 && m_Count > m_Maximum)
        DropOldest();

    m_StateSaved.Notify();
    if (!couldUndo && CanUndo())
        m_CanUndoChanged.Notify();
    if (couldRedo)
        m_CanRedoChanged.Notify();
}

void CIncrementalHistoryManager::UpdateState()
{
    if (m_pTarget == nullptr)
        return;
    if (m_Snapshots.empty())
    {
        SaveState();
        return;
    }
    CIncrementalMemDataObject* current = *m_Current;
    current->Clear();
    current->ResetUnchanged();
    current->BeginSession();
    m_pTarget->Serialize(*current);
    current->EndSession();
}

void CIncrementalHistoryManager::Clear()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    for (CIncrementalMemDataObject* snapshot : m_Snapshots)
        delete snapshot;
    m_Snapshots.clear();
    m_Current = m_Snapshots.end();
    m_Count = 0;
    if (couldRedo)
        m_CanRedoChanged.Notify();
    if (couldUndo)
        m_CanUndoChanged.Notify();
}

bool CIncrementalHistoryManager::IsRestoring() const
{
    return m_Restoring;
}

Core::IEventProvider& CIncrementalHistoryManager::GetCanRedoChangedEvent()
{
    return m_CanRedoChanged;
}

Core::IEventProvider& CIncrementalHistoryManager::GetCanUndoChangedEvent()
{
    return m_CanUndoChanged;
}

Core::IEventProvider& CIncrementalHistoryManager::GetStateSavedEvent()
{
    return m_StateSaved;
}

void CIncrementalHistoryManager::SetMaximum(int32_t count)
{
    m_Maximum = count < 0 ? -1 : count;
}

void CIncrementalHistoryManager::SetDifferential(bool differential)
{
    m_Differential = differential;
}

} // namespace Corvel::Serialization
