#pragma once

#include "Core/CCharString.h"
#include "Math/IBinaryFunction.h"
#include "Math/TLocalFormulaBuilder.h"

namespace Corvel::Math
{

// Formulas of two variables ("x" and "y" by default). When both names are equal
// the name means the first variable.
class CBinaryFunctionFormulaBuilder : public TLocalFormulaBuilder<IBinaryFunction>
{
public:
    // Null counts as the empty name, which matches nothing.
    explicit CBinaryFunctionFormulaBuilder(const char* firstVariableName = "x",
                                           const char* secondVariableName = "y");

    // "pi", then the first variable, then the second.
    IBinaryFunction* BuildParameter(FormulaNode node) override;

private:
    Core::CCharString m_FirstVariableName;
    Core::CCharString m_SecondVariableName;
};

} // namespace Corvel::Math
