#pragma once

#include <cstring>

#include "DataModel/IDynamicPropertyValue.h"

namespace Corvel::Math {
class IFunction;
class IBinaryFunction;
}

namespace Corvel::DataModel::Objects {

// Exact comparison, no tolerance. Two values are equal unless one is strictly less
// or strictly greater than the other, so a not-a-number value on either side
// compares equal: a NaN never replaces a stored parameter value.
struct ParamFloatEquals
{
    bool operator()(double stored, double candidate) const
    {
        return !(stored < candidate) && !(stored > candidate);
    }
};

// Byte equality of two texts; null equals only null, never the empty text.
struct StringEquals
{
    bool operator()(const char* stored, const char* candidate) const
    {
        if (stored == candidate)
            return true;
        if (stored == nullptr || candidate == nullptr)
            return false;
        return std::strcmp(stored, candidate) == 0;
    }
};

// Identity: only the very object stored is equal (null while none is stored), so
// setting any other function, even an identical one, is a change.
struct MathFunctionEquals
{
    bool operator()(const Math::IFunction* stored, const Math::IFunction& candidate) const
    {
        return stored == &candidate;
    }
};

struct MathBinaryFunctionEquals
{
    bool operator()(const Math::IBinaryFunction* stored, const Math::IBinaryFunction& candidate) const
    {
        return stored == &candidate;
    }
};

// The stored value's own comparison; nothing stored (null) is never equal, so the
// first value is always taken.
struct DynamicPropertyValueEquals
{
    bool operator()(const IDynamicPropertyValue* stored, const IDynamicPropertyValue& candidate) const
    {
        return stored != nullptr && stored->Equals(candidate);
    }
};

} // namespace Corvel::DataModel::Objects
