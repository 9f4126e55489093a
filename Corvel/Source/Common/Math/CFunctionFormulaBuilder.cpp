/*
 * Turns formula text into a function of one named variable. ParseFunctionFormula runs a builder
 * that lives for that single call, and BuildParameter resolves a name in the text.
 */
#include "Math/CFunctionFormulaBuilder.h"

#include "Math/DefaultFunctions.h"

#include <cstring>

namespace Corvel::Math
{

CFunctionFormulaBuilder::CFunctionFormulaBuilder(const char* variableName)
    : m_VariableName(variableName != nullptr ? variableName : "")
{
}

IFunction* CFunctionFormulaBuilder::BuildParameter(FormulaNode node)
{
    // The base class answers first, so a variable named "pi" would still give the constant.
    if (IFunction* result = TLocalFormulaBuilder<IFunction>::BuildParameter(node))
        return result;
    const char* name = GetParameterName(node);
    if (name == nullptr || m_VariableName.IsEmpty() || std::strcmp(name, m_VariableName.GetString()) != 0)
        return nullptr;
    // A clone, because the caller will own the result while the identity itself is shared.
    return GetIdentityFunction().Clone();
}

IFunction* ParseFunctionFormula(const char* text, const char* variableName)
{
    try
    {
        CFunctionFormulaBuilder builder(variableName);
        return builder.ParseAndBuild(text);
    }
    catch (...)
    {
        return nullptr; // the variable name could not be copied
    }
}

} // namespace Corvel::Math
