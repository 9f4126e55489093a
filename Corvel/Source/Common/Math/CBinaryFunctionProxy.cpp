#include "Math/CBinaryFunctionProxy.h"

#include "Math/FunctionOperands.h"
#include "Math/TBinaryFunction.h"
#include "Math/TOwnershipWithCloneTypeDeSerializer.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CBinaryFunctionProxy, Math::IBinaryFunction>;
}

namespace Corvel::Math {

CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* function, bool owned)
{
    SetFunction(function, owned);
}

CBinaryFunctionProxy::CBinaryFunctionProxy(const CBinaryFunctionProxy& source)
    : m_Function(source.m_Function)
{
}

bool CBinaryFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer function(m_Function.Get());
    return stream.WriteObject("value", function);
}

CBinaryFunctionProxy::~CBinaryFunctionProxy() = default;

const char* CBinaryFunctionProxy::GetTypeID() const
{
    return kClassID;
}

double CBinaryFunctionProxy::Evaluate(double x, double y) const // audio thread
{
    return m_Function.Get()->Evaluate(x, y);
}

IBinaryFunction* CBinaryFunctionProxy::Clone() const
{
    return NewFunctionCopy(*this);
}

bool CBinaryFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Serialization::TOwnershipWithCloneTypeDeSerializer<IBinaryFunction> reader(m_Function);
    if (stream.ReadObject("value", reader))
        return true;
    if (!stream.IsPartial())
        m_Function.Set(&GetAverageFunction(), 0);
    return stream.IsPartial();
}

void CBinaryFunctionProxy::SetFunction(const IBinaryFunction* function, bool owned)
{
    if (function == nullptr)
        m_Function.Set(&GetAverageFunction(), 0);
    else
        m_Function.Set(function, owned ? 1 : 0);
}

bool CBinaryFunctionProxy::IsComplete() const
{
    return m_Function.Get() != nullptr;
}

} // namespace Corvel::Math
