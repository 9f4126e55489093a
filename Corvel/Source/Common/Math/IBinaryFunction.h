#pragma once

#include "Runtime/TTypeInfo.h"
#include "Serialization/ITypeSerializable.h"

namespace Corvel::Math {

// A function of two variables. Surfaces of the model hold one; it also joins the
// two operands of every combination.
class IBinaryFunction : public virtual Serialization::ITypeSerializable
{
public:
    static constexpr const char* kInterfaceID = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";

    bool Serialize(Serialization::IWriteDataStream& stream) const override = 0;
    ~IBinaryFunction() override = default;
    const char* GetTypeID() const override = 0;
    // Const and allocation-free.
    virtual double Evaluate(double x, double y) const = 0;
    // A new object owned by the caller; null only when memory runs out.
    virtual IBinaryFunction* Clone() const = 0;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override = 0;
};

} // namespace Corvel::Math

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Math::IBinaryFunction>
{
    static const char* GetID() { return Math::IBinaryFunction::kInterfaceID; }
    static const char* GetName() { return "Math::IBinaryFunction"; }
};

} // namespace Corvel::Runtime
