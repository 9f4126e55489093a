#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

namespace Corvel::Test
{

// What a hostile input may cost beyond the data it really holds: a few megabytes.
inline constexpr std::size_t kHostileInputHeapBytes = std::size_t{4} << 20;

// The committed hostile inputs (Regressions/ beside these tests), found by walking up
// from the test program: build folders live inside the repository. Empty when absent.
inline std::string AudioRegressionFile(const char* name)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    for (; folder.has_relative_path(); folder = folder.parent_path())
    {
        const std::filesystem::path candidate = folder / "Tests/Audio/PluginHost/Regressions" / name;
        std::error_code missing;
        if (std::filesystem::is_regular_file(candidate, missing))
            return candidate.string();
    }
    return {};
}

} // namespace Corvel::Test
