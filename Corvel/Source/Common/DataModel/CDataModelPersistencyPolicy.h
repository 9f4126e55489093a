#pragma once

#include "DataModel/IDataModelPersistencyPolicy.h"

namespace Corvel::DataModel {

// The system's persistency rules. Stateless: callable from any thread.
// Metadata items read: "persistent" (exactly 0: never saved nor loaded),
// "persistence_context" (the contexts that save and load the object), "locked" (exactly 1:
// locked) and "lock_context" (the contexts in which a locked object keeps its value,
// "Preset" when absent). Lists are ";"-separated, optionally led by "+" or "-" (all but).
class CDataModelPersistencyPolicy : public virtual IDataModelPersistencyPolicy
{
public:
    // The shared instance every serializer uses; lives until the process ends.
    static IDataModelPersistencyPolicy* GetDefault();

    // "locked" and "lock_context" are refused in a lock context, so that an operation such
    // as a preset load can neither change the lock nor move it out of its own reach.
    bool CanSaveMetadataItem(const Containers::IConstNamedAttributes* context,
                             const Runtime::IClonableNamedObjectsFactory* metadata,
                             const char* itemName) const override;
    bool CanLoadMetadataItem(const Containers::IConstNamedAttributes* context,
                             const Runtime::IClonableNamedObjectsFactory* metadata,
                             const char* itemName) const override;
    bool CanSaveObject(const Containers::IConstNamedAttributes* context, const IConstObjectInfo* info) const override;
    bool CanLoadObject(const Containers::IConstNamedAttributes* context, const IConstObjectInfo* info) const override;

private:
    static bool IsContextInList(const char* contextName, const char* list);
    static bool IsInLockContext(const Containers::IConstNamedAttributes* context,
                                const Runtime::IClonableNamedObjectsFactory* metadata);
};

} // namespace Corvel::DataModel
