#pragma once

#include "DataModel/TICaptureObject.h"

namespace Corvel::Runtime {
class IClonableNamedObjectsFactory;
class IDynamicObject;
class IDynamicObjectsDictionary;
class IConstDynamicObjectsDictionary;
} // namespace Corvel::Runtime

namespace Corvel::Serialization {
class IReadDataStream;
class IWriteDataStream;
} // namespace Corvel::Serialization

namespace Corvel::DataModel {

class IConstObjectInfo;
class IDataModelPersistencyPolicy;

namespace Objects {
class IConstParamInfo;
}

// Saving and loading model objects with their metadata. An object named N is written as
// the entry "N.meta" (its metadata items that the policy lets through, each preceded by its
// own metadata entry) followed by the value entry N, and read back in that order, so the
// decision about the value uses the metadata just read. A null policy allows everything.

// Writes "name.meta" and tells whether the object's value may be written.
bool SaveObjectMetadata(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                        const IDataModelPersistencyPolicy* policy);
// Reads "name.meta" and tells whether the object's value may be read. From a complete stream
// that lacks the entry, the loadable items return to their defaults.
bool LoadObjectMetadata(const Serialization::IReadDataStream& stream, const char* name,
                        const IConstObjectInfo* info, const IDataModelPersistencyPolicy* policy);

// False only when the object has no value writer (reader); a refused value counts as success.
bool SaveObject(Serialization::IWriteDataStream& stream, const char* name, const Runtime::IDynamicObject& object,
                const IDataModelPersistencyPolicy* policy);
bool LoadObject(const Serialization::IReadDataStream& stream, const char* name, Runtime::IDynamicObject& object,
                const IDataModelPersistencyPolicy* policy);

// Every object under its dictionary name. Loading restores the objects whose
// "persistence_priority" is above 0 before all others.
bool SaveObjects(Serialization::IWriteDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                 const IDataModelPersistencyPolicy* policy);
bool LoadObjects(const Serialization::IReadDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                 const IDataModelPersistencyPolicy* policy);

// False only for a "persistent" item of exactly 0, the one rule the persistency policy uses.
bool IsObjectPersistent(const IConstObjectInfo& info);
// True when the descriptor's metadata holds a parameter "is_reference" above 0; false
// without metadata or without that item. A reference object's value is updated in
// place when read rather than replaced.
bool IsObjectReference(const IConstObjectInfo& info);
// True when the metadata holds "read_only" above 0.
bool IsObjectReadOnly(const IConstObjectInfo& info);
// True when the metadata holds "locked" at any value but 0.
bool IsObjectLocked(const IConstObjectInfo& info);
// The value of the metadata parameter of that name; false without metadata or item.
bool ReadObjectMetadataValue(const IConstObjectInfo& info, const char* name, double& value);

// A new writable accessor of the "locked" item, or null; give it back through the set's
// DestroyObject under the writable parameter identifier.
TICaptureObject<double, Objects::IConstParamInfo>* GetLockedMetadataParam(
    const Runtime::IClonableNamedObjectsFactory* metadata);

// The read-only interface identifier of the object's kind (a static text), or null.
const char* GetObjectTypeInfo(const Runtime::IDynamicObject& object);

// Sets every writable value facet of the object to its descriptor's default; false when
// it has none.
bool ResetObjectToDefault(Runtime::IDynamicObject& object);

} // namespace Corvel::DataModel
