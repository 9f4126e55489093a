#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::Runtime {
class IClonableNamedObjectsFactory;
}

namespace Corvel::DataModel {

// Read access to a model object's descriptor. Listeners of the event provider are told
// after any property changed, without argument, and read the descriptor again.
class IConstObjectInfo
{
public:
    // Never null: an empty text when none is stored.
    virtual const char* GetName() const = 0;
    virtual const char* GetComment() const = 0;
    // Null when the descriptor has no metadata.
    virtual const Runtime::IClonableNamedObjectsFactory* GetMetadata() const = 0;
    virtual Core::IEventProvider& GetEventProvider() const = 0;
    virtual ~IConstObjectInfo() = default;
};

} // namespace Corvel::DataModel

#include "Runtime/TTypeInfo.h"

namespace Corvel::Runtime {

template <>
struct TTypeInfo<DataModel::IConstObjectInfo>
{
    static const char* GetID();
    static const char* GetName();
};

} // namespace Corvel::Runtime
