#include "Core/CClassicLocaleScope.h"

namespace Corvel::Core {

locale_t GetClassicLocale()
{
    // Never freed: parsing may run from static destructors of other objects.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return classic;
}

CClassicLocaleScope::CClassicLocaleScope()
    : m_Previous(static_cast<locale_t>(0))
{
    const locale_t classic = GetClassicLocale();
    if (classic != static_cast<locale_t>(0))
        m_Previous = uselocale(classic);
}

CClassicLocaleScope::~CClassicLocaleScope()
{
    if (m_Previous != static_cast<locale_t>(0))
        uselocale(m_Previous);
}

} // namespace Corvel::Core
