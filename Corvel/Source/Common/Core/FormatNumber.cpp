#include "Core/FormatNumber.h"

#include "Core/CCharString.h"
#include "Core/CClassicLocaleScope.h"

#include <cstdio>

namespace Corvel::Core {

void FormatNumber(double value, CCharString& text, bool fixed)
{
    // Fixed notation of the largest double needs 309 digits, a point and 20 decimals.
    char buffer[400];
    int n = 0;
    {
        CClassicLocaleScope classic;
        n = fixed ? std::snprintf(buffer, sizeof buffer, "%.20f", value)
                  : std::snprintf(buffer, sizeof buffer, "%.20g", value);
    }
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return;
    text.SetText(buffer);
}

} // namespace Corvel::Core
