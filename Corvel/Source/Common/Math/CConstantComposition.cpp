#include "Math/CConstantComposition.h"

#include "Math/CConstant.h"
#include "Math/DefaultFunctions.h"
#include "Math/FunctionOperands.h"
#include "Math/TOwnershipWithCloneTypeDeSerializer.h"
#include "Runtime/TStaticFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Runtime {
template struct TStaticFactory<Math::CConstantComposition, Math::IConstant>;
}

namespace Corvel::Math {

namespace {

// Without memory for copies the shared defaults are borrowed instead.
void SetDefaultFunction(Core::TOwnershipWithClone<const IFunction>& holder)
{
    holder.Set(&GetIdentityFunction(), 0);
}

void SetDefaultConstant(Core::TOwnershipWithClone<const IConstant>& holder)
{
    const IConstant* zero = new (std::nothrow) CConstant(0.0);
    if (zero != nullptr)
        holder.Set(zero, 1);
    else
        holder.Set(&GetZeroConstant(), 0);
}

} // namespace

CConstantComposition::CConstantComposition()
{
    const IFunction* identity = GetIdentityFunction().Clone();
    if (identity != nullptr)
        m_Function.Set(identity, 1);
    else
        SetDefaultFunction(m_Function);
    SetDefaultConstant(m_Constant);
}

CConstantComposition::CConstantComposition(const IFunction* function, const IConstant* constant, bool owned)
    : m_Function(function, owned ? 1 : 0)
    , m_Constant(constant, owned ? 1 : 0)
{
}

CConstantComposition::CConstantComposition(const CConstantComposition& source)
    : m_Function(source.m_Function)
    , m_Constant(source.m_Constant)
{
}

bool CConstantComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer function(m_Function.Get());
    const Serialization::CTypeSerializer constant(m_Constant.Get());
    bool written = stream.WriteObject("function", function);
    written = stream.WriteObject("constFunction", constant) && written;
    return written;
}

CConstantComposition::~CConstantComposition() = default;

const char* CConstantComposition::GetTypeID() const
{
    return kClassID;
}

double CConstantComposition::GetValue() const // audio thread
{
    return m_Function.Get()->Evaluate(m_Constant.Get()->GetValue());
}

IConstant* CConstantComposition::Clone() const
{
    return NewFunctionCopy(*this);
}

bool CConstantComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const bool partial = stream.IsPartial();

    Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction> functionReader(m_Function);
    const bool functionRead = stream.ReadObject("function", functionReader);
    if (!functionRead && !partial)
        SetDefaultFunction(m_Function);

    Serialization::TOwnershipWithCloneTypeDeSerializer<IConstant> constantReader(m_Constant);
    const bool constantRead = stream.ReadObject("constFunction", constantReader);
    if (!constantRead && !partial)
        SetDefaultConstant(m_Constant);

    return functionRead && constantRead;
}

bool CConstantComposition::IsComplete() const
{
    return m_Function.Get() != nullptr && m_Constant.Get() != nullptr;
}

} // namespace Corvel::Math
