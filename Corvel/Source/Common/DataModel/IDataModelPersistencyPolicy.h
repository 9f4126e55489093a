#pragma once

namespace Corvel::Containers {
class IConstNamedAttributes;
}

namespace Corvel::Runtime {
class IClonableNamedObjectsFactory;
}

namespace Corvel::DataModel {

class IConstObjectInfo;

// Decides whether an object, or one metadata item of an object, takes part in a save or
// a load, from the object's metadata and the operation's applicative context (either may
// be null). True means it takes part.
class IDataModelPersistencyPolicy
{
public:
    virtual bool CanSaveMetadataItem(const Containers::IConstNamedAttributes* context,
                                     const Runtime::IClonableNamedObjectsFactory* metadata,
                                     const char* itemName) const = 0;
    virtual bool CanLoadMetadataItem(const Containers::IConstNamedAttributes* context,
                                     const Runtime::IClonableNamedObjectsFactory* metadata,
                                     const char* itemName) const = 0;
    virtual bool CanSaveObject(const Containers::IConstNamedAttributes* context,
                               const IConstObjectInfo* info) const = 0;
    virtual bool CanLoadObject(const Containers::IConstNamedAttributes* context,
                               const IConstObjectInfo* info) const = 0;
    virtual ~IDataModelPersistencyPolicy() = default;
};

} // namespace Corvel::DataModel
