#pragma once

#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TEqualOperatorCopier.h"
#include "Core/CCharString.h"

#include <cstdint>

namespace Corvel::Core {

// An ordered list of strings (search folders, folders to scan).
class CCharStringArray : public TDynamicVector<CCharString, CStepGrowthStrategy, TEqualOperatorCopier>
{
public:
    // Sets the count; every slot added takes a copy of the fill text (null: empty).
    void Resize(std::int32_t count, const char* fill);
};

} // namespace Corvel::Core
