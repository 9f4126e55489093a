#include "Math/CBinaryFunctionsIf.h"
#include "Math/CConstantsIf.h"
#include "Math/CFunctionsIf.h"

namespace Corvel::Math {

namespace {

// The conditionals register from one initialiser, constant first.
bool RegisterConditionals()
{
    bool allNew = RegisterFunctionClass<CConstantsIf, IConstant>();
    allNew = RegisterFunctionClass<CFunctionsIf, IFunction>() && allNew;
    allNew = RegisterFunctionClass<CBinaryFunctionsIf, IBinaryFunction>() && allNew;
    return allNew;
}

[[maybe_unused]] const bool s_ConditionalsRegistered = RegisterConditionals();

} // namespace

} // namespace Corvel::Math
