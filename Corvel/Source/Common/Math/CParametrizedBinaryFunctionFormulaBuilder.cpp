/*
 * Binds the shared parametrized formula parsing to functions of two variables: the constructor
 * forwards the target and both names to the base builder, and the free function instantiates the
 * common template with this builder type.
 */
#include "Math/CParametrizedBinaryFunctionFormulaBuilder.h"

namespace Corvel::Math
{

CParametrizedBinaryFunctionFormulaBuilder::CParametrizedBinaryFunctionFormulaBuilder(
    TParametrizedFunction<IBinaryFunction>* target, const char* firstVariableName,
    const char* secondVariableName)
    : TParametrizedFunctionFormulaBuilder<IBinaryFunction>(target, firstVariableName, secondVariableName)
{
}

TIParametrizedFunction<IBinaryFunction>*
ParseParametrizedBinaryFunctionFormula(const char* text, const char* firstVariableName,
                                       const char* secondVariableName)
{
    return ParseParametrizedFormula<CParametrizedBinaryFunctionFormulaBuilder, IBinaryFunction>(
        text, firstVariableName, secondVariableName);
}

} // namespace Corvel::Math
