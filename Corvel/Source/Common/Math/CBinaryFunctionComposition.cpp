#include "Math/CBinaryFunctionComposition.h"

#include "Math/DefaultFunctions.h"
#include "Math/FunctionOperands.h"
#include "Math/TOwnershipWithCloneTypeDeSerializer.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CBinaryFunctionComposition, Math::IBinaryFunction>;
}

namespace Corvel::Math {

CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_Function(&GetIdentityFunction(), 0)
    , m_BinaryFunction(&GetAverageFunction(), 0)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function,
                                                       const IBinaryFunction* binaryFunction, bool owned)
    : m_Function(function, owned ? 1 : 0)
    , m_BinaryFunction(binaryFunction, owned ? 1 : 0)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const CBinaryFunctionComposition& source)
    : m_Function(source.m_Function)
    , m_BinaryFunction(source.m_BinaryFunction)
{
}

bool CBinaryFunctionComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer function(m_Function.Get());
    const Serialization::CTypeSerializer binaryFunction(m_BinaryFunction.Get());
    bool written = stream.WriteObject("function", function);
    written = stream.WriteObject("binaryFunction", binaryFunction) && written;
    return written;
}

CBinaryFunctionComposition::~CBinaryFunctionComposition() = default;

const char* CBinaryFunctionComposition::GetTypeID() const
{
    return kClassID;
}

double CBinaryFunctionComposition::Evaluate(double x, double y) const // audio thread
{
    return m_Function.Get()->Evaluate(m_BinaryFunction.Get()->Evaluate(x, y));
}

IBinaryFunction* CBinaryFunctionComposition::Clone() const
{
    return NewFunctionCopy(*this);
}

bool CBinaryFunctionComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();

    Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction> functionReader(m_Function);
    const bool functionRead = stream.ReadObject("function", functionReader);
    if (!functionRead && !partial)
        m_Function.Set(&GetIdentityFunction(), 0);

    Serialization::TOwnershipWithCloneTypeDeSerializer<IBinaryFunction> binaryReader(m_BinaryFunction);
    const bool binaryRead = stream.ReadObject("binaryFunction", binaryReader);
    if (!binaryRead && !partial)
        m_BinaryFunction.Set(&GetAverageFunction(), 0);

    return (functionRead && binaryRead) || partial;
}

bool CBinaryFunctionComposition::IsComplete() const
{
    return m_Function.Get() != nullptr && m_BinaryFunction.Get() != nullptr;
}

} // namespace Corvel::Math
