#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Corvel::Test {

// Sets an environment variable for the length of a test and restores it afterwards.
class CEnvironmentScope
{
public:
    CEnvironmentScope(const char* name, const std::string& value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        setenv(name, value.c_str(), 1);
    }
    ~CEnvironmentScope()
    {
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    CEnvironmentScope(const CEnvironmentScope&) = delete;
    CEnvironmentScope& operator=(const CEnvironmentScope&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

} // namespace Corvel::Test
