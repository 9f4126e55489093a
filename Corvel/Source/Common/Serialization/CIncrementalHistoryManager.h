#pragma once

#include "Core/CEventProvider.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/IHistoryManager.h"

#include <cstdint>
#include <list>

namespace Corvel::Serialization {

class CIncrementalMemDataObject;
class ISerializable;

// Undo history of one serializable object: a list of recorded states, each
// sharing its unchanged values with the one before. Restores either read the
// whole recorded state or, in differential mode, only what differs between two
// neighbouring states. Not thread-safe: used on the thread that owns the object.
class CIncrementalHistoryManager : public virtual IHistoryManager
{
public:
    explicit CIncrementalHistoryManager(ISerializable* target);
    CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
    CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;

    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    void SaveState() override;
    void UpdateState() override;
    void Clear() override;
    bool IsRestoring() const override;
    Core::IEventProvider& GetCanRedoChangedEvent() override;
    Core::IEventProvider& GetCanUndoChangedEvent() override;
    ~CIncrementalHistoryManager() override;
    Core::IEventProvider& GetStateSavedEvent() override;

    // Largest number of recorded states kept: -1 (any negative) for no limit,
    // 0 to record nothing.
    void SetMaximum(int32_t count);
    void SetDifferential(bool differential);

private:
    using SnapshotList = std::list<CIncrementalMemDataObject*>;

    // Lets the target read the state at current, coming from the state at from.
    void Restore(CIncrementalMemDataObject* from);
    void DropOldest();

    SnapshotList m_Snapshots;
    SnapshotList::iterator m_Current;
    ISerializable* m_pTarget;
    Core::CEventProvider m_CanUndoChanged;
    Core::CEventProvider m_CanRedoChanged;
    Core::CEventProvider m_StateSaved;
    Containers::CNamedAttributes m_Attributes;
    int32_t m_Count = 0;
    int32_t m_Maximum = -1;
    bool m_Differential = false;
    bool m_Restoring = false;
};

} // namespace Corvel::Serialization
