#include "Math/CBinaryFunctionFormulaBuilder.h"

#include "Math/TBinaryFunction.h"

#include <cstring>

namespace Corvel::Math
{

namespace
{

bool IsVariable(const char* name, const Core::CCharString& variableName)
{
    return !variableName.IsEmpty() && std::strcmp(name, variableName.GetString()) == 0;
}

} // namespace

CBinaryFunctionFormulaBuilder::CBinaryFunctionFormulaBuilder(const char* firstVariableName,
                                                             const char* secondVariableName)
    : m_FirstVariableName(firstVariableName != nullptr ? firstVariableName : ""),
      m_SecondVariableName(secondVariableName != nullptr ? secondVariableName : "")
{
}

IBinaryFunction* CBinaryFunctionFormulaBuilder::BuildParameter(FormulaNode node)
{
    if (IBinaryFunction* result = TLocalFormulaBuilder<IBinaryFunction>::BuildParameter(node))
        return result;
    const char* name = GetParameterName(node);
    if (name == nullptr)
        return nullptr;
    if (IsVariable(name, m_FirstVariableName))
        return GetXFunction().Clone();
    if (IsVariable(name, m_SecondVariableName))
        return GetYFunction().Clone();
    return nullptr;
}

} // namespace Corvel::Math
