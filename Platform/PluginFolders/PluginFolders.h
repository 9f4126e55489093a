#pragma once

#include <string_view>

namespace Corvel::Platform {

// A folder inside a bundle's "Contents" that holds its module binaries: "MacOS", or
// one named after the architecture, "<arch>-linux" (x86_64-linux, aarch64-linux...).
inline bool IsBundleBinaryFolderName(std::string_view name)
{
    constexpr std::string_view linuxSuffix = "-linux";
    return name == "MacOS" || (name.size() > linuxSuffix.size() && name.ends_with(linuxSuffix));
}

} // namespace Corvel::Platform
