/*
 * Forwards evaluation to a target that can be replaced, held together with a flag that says
 * whether the proxy owns it. Construction and SetFunction both put the shared identity in place of
 * null, which is why Evaluate calls the target without a check. A copy whose clone failed is the
 * exception, and IsComplete has to be asked before such a copy is evaluated.
 */
#include "Math/CFunctionProxy.h"

#include "Math/DefaultFunctions.h"
#include "Math/FunctionOperands.h"
#include "Math/TOwnershipWithCloneTypeDeSerializer.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Runtime
{
template struct TStaticFactory<Math::CFunctionProxy, Math::IFunction>;
}

namespace Corvel::Math
{

CFunctionProxy::CFunctionProxy(const IFunction* function, bool owned)
{
    SetFunction(function, owned);
}

CFunctionProxy::CFunctionProxy(const CFunctionProxy& source) : m_Function(source.m_Function) {}

bool CFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer function(m_Function.Get());
    return stream.WriteObject("value", function);
}

CFunctionProxy::~CFunctionProxy() = default;

const char* CFunctionProxy::GetTypeID() const
{
    return kClassID;
}

double CFunctionProxy::Evaluate(double x) const // audio thread
{
    return m_Function.Get()->Evaluate(x);
}

IFunction* CFunctionProxy::Clone() const
{
    return NewFunctionCopy(*this);
}

bool CFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction> reader(m_Function);
    if (stream.ReadObject("value", reader))
        return true;
    // After a failed read, a full stream falls back to the identity and reports failure. A partial
    // stream counts as success and triggers no reset.
    if (!stream.IsPartial())
        m_Function.Set(&GetIdentityFunction(), 0);
    return stream.IsPartial();
}

void CFunctionProxy::SetFunction(const IFunction* function, bool owned)
{
    // The owned flag is ignored for null: the identity is shared and must not be deleted with the
    // proxy.
    if (function == nullptr)
        m_Function.Set(&GetIdentityFunction(), 0);
    else
        m_Function.Set(function, owned ? 1 : 0);
}

const IFunction* CFunctionProxy::GetFunction() const
{
    return m_Function.Get();
}

bool CFunctionProxy::IsComplete() const
{
    return m_Function.Get() != nullptr;
}

} // namespace Corvel::Math
