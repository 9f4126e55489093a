#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace Corvel::Test {

// Whether the shared object at path (links resolved) is mapped into this process; asking
// does not load it.
inline bool IsModuleLoaded(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    void* handle = dlopen((error ? path : resolved.string()).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

} // namespace Corvel::Test
