#include "Math/CConstantFormulaBuilder.h"

namespace Corvel::Math
{

IConstant* ParseConstantFormula(const char* text)
{
    CConstantFormulaBuilder builder;
    return builder.ParseAndBuild(text);
}

} // namespace Corvel::Math
