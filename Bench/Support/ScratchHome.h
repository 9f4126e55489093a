#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace Corvel::Bench
{

// The plug-in internals keep preferences under HOME: a benchmark points it at a folder
// of its own, removed again when the run ends.
inline void UseScratchHome()
{
    static std::string home;
    static const bool done = []
    {
        std::string pattern = "/tmp/corvel-bench-home-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
        {
            home = pattern;
            std::atexit(+[]
                        {
                            std::error_code ignored;
                            std::filesystem::remove_all(home, ignored);
                        });
            setenv("HOME", pattern.c_str(), 1);
        }
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DATA_HOME");
        return true;
    }();
    (void)done;
}

} // namespace Corvel::Bench
