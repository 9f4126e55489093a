#pragma once

#include "Math/TParametrizedFunctionFormulaBuilder.h"

namespace Corvel::Math
{

class CParametrizedFunctionFormulaBuilder : public TParametrizedFunctionFormulaBuilder<IFunction>
{
public:
    // Null counts as the empty name, which matches nothing.
    CParametrizedFunctionFormulaBuilder(TParametrizedFunction<IFunction>* target, const char* variableName);
};

// A new parametrized function of the named variable owned by the caller, or null.
TIParametrizedFunction<IFunction>* ParseParametrizedFunctionFormula(const char* text,
                                                                    const char* variableName);

} // namespace Corvel::Math
