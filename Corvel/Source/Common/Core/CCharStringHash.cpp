/*
 * Compares dictionary keys by their bytes, so equal texts at different addresses match.
 */
#include "Core/CCharStringHash.h"

#include "Core/StringHelpers.h"

namespace Corvel::CoreUtilities {

bool CCharEquals::operator()(const char* a, const char* b) const
{
    return Core::StringsEqual(a, b);
}

} // namespace Corvel::CoreUtilities
