#pragma once

#include "Runtime/TTypeInfo.h"
#include "Serialization/ITypeSerializable.h"

namespace Corvel::Math {

// A function of no variable.
class IConstant : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* kInterfaceID = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";

    bool Serialize(Serialization::IWriteDataStream& stream) const override = 0;
    ~IConstant() override = default;
    const char* GetTypeID() const override = 0;
    // Const and allocation-free.
    virtual double GetValue() const = 0;
    // A new object owned by the caller; null only when memory runs out.
    virtual IConstant* Clone() const = 0;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override = 0;
};

} // namespace Corvel::Math

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Math::IConstant>
{
    static const char* GetID() { return Math::IConstant::kInterfaceID; }
    static const char* GetName() { return "Math::IConstant"; }
};

} // namespace Corvel::Runtime
