#pragma once

#include "Core/CCharString.h"
#include "Math/IFunction.h"
#include "Math/TLocalFormulaBuilder.h"

namespace Corvel::Math
{

// Formulas of one variable, named by the builder ("x" by default).
class CFunctionFormulaBuilder : public TLocalFormulaBuilder<IFunction>
{
public:
    // Null counts as the empty name, which matches nothing.
    explicit CFunctionFormulaBuilder(const char* variableName = "x");

    // "pi", then the variable: the identity.
    IFunction* BuildParameter(FormulaNode node) override;

private:
    Core::CCharString m_VariableName;
};

// A new function of the named variable owned by the caller, or null.
IFunction* ParseFunctionFormula(const char* text, const char* variableName);

} // namespace Corvel::Math
