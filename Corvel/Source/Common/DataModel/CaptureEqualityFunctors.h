#pragma once

#include <cstring>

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

} // namespace Corvel::DataModel::Objects
