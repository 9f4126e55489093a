#pragma once

#include <clocale>
#include <string>

namespace Corvel::Test {

// Sets the process locale (all categories) for the scope and restores it after, so
// that tests can prove that number texts do not follow it.
class CProcessLocaleScope
{
public:
    explicit CProcessLocaleScope(const char* name)
        : m_Previous(std::setlocale(LC_ALL, nullptr))
        , m_Active(std::setlocale(LC_ALL, name) != nullptr)
    {
    }
    ~CProcessLocaleScope() { std::setlocale(LC_ALL, m_Previous.c_str()); }
    CProcessLocaleScope(const CProcessLocaleScope&) = delete;
    CProcessLocaleScope& operator=(const CProcessLocaleScope&) = delete;

    bool IsActive() const { return m_Active; }

private:
    std::string m_Previous;
    bool m_Active;
};

// A German locale prints a decimal comma: the proof that the scope really took hold.
inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

} // namespace Corvel::Test
