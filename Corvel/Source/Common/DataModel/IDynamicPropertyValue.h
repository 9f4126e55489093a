#pragma once

#include "Runtime/IDynamicObject.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/ITypeSerializable.h"

namespace Corvel::DataModel::Objects {

// The value of a custom property: an open type that names its class, saves itself and
// answers interface queries, so that the framework can carry values it does not know.
class IDynamicPropertyValue : public virtual Runtime::IDynamicObject,
                              public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* kInterfaceID = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

    const void* GetInterface(const char* interfaceID) const override = 0;
    void* GetInterface(const char* interfaceID) override = 0;
    ~IDynamicPropertyValue() override = default;
    // A new equal value owned by the caller; null only when memory runs out.
    virtual IDynamicPropertyValue* Clone() const = 0;
    virtual bool Equals(const IDynamicPropertyValue& other) const = 0;
    const char* GetTypeID() const override = 0;
    bool Serialize(Serialization::IWriteDataStream& stream) const override = 0;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override = 0;
};

} // namespace Corvel::DataModel::Objects

namespace Corvel::Runtime {

template <>
struct TTypeInfo<DataModel::Objects::IDynamicPropertyValue>
{
    static const char* GetID() { return DataModel::Objects::IDynamicPropertyValue::kInterfaceID; }
    static const char* GetName() { return "DataModel::Objects::IDynamicPropertyValue"; }
};

} // namespace Corvel::Runtime
