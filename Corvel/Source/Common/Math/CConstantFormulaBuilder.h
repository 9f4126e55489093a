#pragma once

#include "Math/IConstant.h"
#include "Math/TLocalFormulaBuilder.h"

namespace Corvel::Math
{

// Formulas without variables: "pi" is the only name it knows.
class CConstantFormulaBuilder : public TLocalFormulaBuilder<IConstant>
{
};

// A new constant owned by the caller; null for a null text or a text that is not
// a constant formula.
IConstant* ParseConstantFormula(const char* text);

} // namespace Corvel::Math
