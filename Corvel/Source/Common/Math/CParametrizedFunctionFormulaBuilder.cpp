/*
 * Binds the shared parametrized formula parsing to functions of one variable: the constructor
 * forwards target and name to the base builder, and the free function instantiates the common
 * template.
 */
#include "Math/CParametrizedFunctionFormulaBuilder.h"

namespace Corvel::Math
{

CParametrizedFunctionFormulaBuilder::CParametrizedFunctionFormulaBuilder(
    TParametrizedFunction<IFunction>* target, const char* variableName)
    : TParametrizedFunctionFormulaBuilder<IFunction>(target, variableName)
{
}

TIParametrizedFunction<IFunction>* ParseParametrizedFunctionFormula(const char* text,
                                                                    const char* variableName)
{
    return ParseParametrizedFormula<CParametrizedFunctionFormulaBuilder, IFunction>(text, variableName);
}

} // namespace Corvel::Math
