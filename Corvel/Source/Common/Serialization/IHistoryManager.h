#pragma once

namespace Corvel::Core {
class IEventProvider;
}

namespace Corvel::Serialization {

// Undo history over recorded states of one object.
class IHistoryManager
{
public:
    virtual bool CanRedo() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    // Records the object's present state as a new step.
    virtual void SaveState() = 0;
    // Records the object's present state into the current step.
    virtual void UpdateState() = 0;
    virtual void Clear() = 0;
    // True while Undo or Redo applies a state, so that observers of the object
    // can tell a restore from an edit.
    virtual bool IsRestoring() const = 0;
    virtual Core::IEventProvider& GetCanRedoChangedEvent() = 0;
    virtual Core::IEventProvider& GetCanUndoChangedEvent() = 0;
    virtual ~IHistoryManager() = default;
    virtual Core::IEventProvider& GetStateSavedEvent() = 0;
};

} // namespace Corvel::Serialization
