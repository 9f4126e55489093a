#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Corvel::Test
{

// A folder of this test process under the tests' scratch folder ($CORVEL_TEST_TMP, else the
// system's), named "<prefix>-<pid>" since ctest runs test processes in parallel. Made on
// first use and removed with everything in it when the process ends.
inline const std::filesystem::path& ProcessTempFolder(const std::string& prefix)
{
    struct SFolder
    {
        std::filesystem::path path;
        ~SFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const SFolder folder = [&] {
        const char* root = std::getenv("CORVEL_TEST_TMP");
        SFolder made{std::filesystem::path(root != nullptr ? root : std::filesystem::temp_directory_path().string()) /
                     (prefix + "-" + std::to_string(::getpid()))};
        std::error_code ignored;
        std::filesystem::create_directories(made.path, ignored);
        return made;
    }();
    return folder.path;
}

} // namespace Corvel::Test
