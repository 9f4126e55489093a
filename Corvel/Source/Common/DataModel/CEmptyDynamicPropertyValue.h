#pragma once

#include "DataModel/IDynamicPropertyValue.h"
#include "Runtime/TTypeInfo.h"

namespace Corvel::DataModel::Objects {

// A custom-property value that is not set yet: the default of every custom-property
// descriptor. It saves nothing and equals only another empty value.
class CEmptyDynamicPropertyValue : public IDynamicPropertyValue
{
public:
    static constexpr const char* kClassID = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";

    // Only its own class identifier answers, with this object.
    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    IDynamicPropertyValue* Clone() const override;
    bool Equals(const IDynamicPropertyValue& other) const override;
    const char* GetTypeID() const override;
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
};

} // namespace Corvel::DataModel::Objects

namespace Corvel::Runtime {

template <>
struct TTypeInfo<DataModel::Objects::CEmptyDynamicPropertyValue>
{
    static const char* GetID() { return DataModel::Objects::CEmptyDynamicPropertyValue::kClassID; }
    static const char* GetName() { return "DataModel::Objects::CEmptyDynamicPropertyValue"; }
};

} // namespace Corvel::Runtime
