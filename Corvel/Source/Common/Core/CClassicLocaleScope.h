#pragma once

#include <locale.h>

namespace Corvel::Core {

// The "C" locale as a locale object, made once per process; null only when the
// C library cannot create it.
locale_t GetClassicLocale();

// Switches the calling thread to the "C" locale for the lifetime of the scope, so
// that printf-family output uses '.' whatever the process locale. Other threads are
// not affected.
class CClassicLocaleScope
{
public:
    CClassicLocaleScope();
    ~CClassicLocaleScope();
    CClassicLocaleScope(const CClassicLocaleScope&) = delete;
    CClassicLocaleScope& operator=(const CClassicLocaleScope&) = delete;

private:
    locale_t m_Previous;
};

} // namespace Corvel::Core
