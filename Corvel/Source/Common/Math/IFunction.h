#pragma once

#include "Math/IBaseFunction.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/ITypeSerializable.h"

namespace Corvel::Math {

// A function of one variable: evaluated, cloned, stored and re-created from its
// class identifier. Curves of the model hold one.
class IFunction : public virtual Serialization::ITypeSerializable, public virtual IBaseFunction
{
public:
    static constexpr const char* kInterfaceID = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";

    bool Serialize(Serialization::IWriteDataStream& stream) const override = 0;
    ~IFunction() override = default;
    const char* GetTypeID() const override = 0;
    double Evaluate(double x) const override = 0;
    // A new object owned by the caller; null only when memory runs out.
    virtual IFunction* Clone() const = 0;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override = 0;
};

} // namespace Corvel::Math

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Math::IFunction>
{
    static const char* GetID() { return Math::IFunction::kInterfaceID; }
    static const char* GetName() { return "Math::IFunction"; }
};

} // namespace Corvel::Runtime
