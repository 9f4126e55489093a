#pragma once

#include "Math/TParametrizedFunctionFormulaBuilder.h"

namespace Corvel::Math
{

class CParametrizedBinaryFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<IBinaryFunction>
{
public:
    // Null counts as the empty name, which matches nothing.
    CParametrizedBinaryFunctionFormulaBuilder(TParametrizedFunction<IBinaryFunction>* target,
                                              const char* firstVariableName, const char* secondVariableName);
};

// A new parametrized function of the two named variables owned by the caller, or null.
TIParametrizedFunction<IBinaryFunction>*
ParseParametrizedBinaryFunctionFormula(const char* text, const char* firstVariableName,
                                       const char* secondVariableName);

} // namespace Corvel::Math
