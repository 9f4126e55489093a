#pragma once

#include <cstring>

#include <strings.h>

namespace Corvel::Platform {

// Linux has no package attribute on folders: a folder is a package (bundle) when its
// name ends with one of these extensions, compared without regard to ASCII case.
inline bool HasPackageExtension(const char* name)
{
    static const char* const kExtensions[] = {".app",       ".bundle", ".component", ".framework",
                                              ".plugin",    ".vst",    ".vst3",      ".aaxplugin"};
    if (!name)
        return false;
    const size_t length = std::strlen(name);
    for (const char* extension : kExtensions)
    {
        const size_t extensionLength = std::strlen(extension);
        // A bare ".vst3" is a hidden folder, not a bundle.
        if (length > extensionLength && name[length - extensionLength - 1] != '/' &&
            strcasecmp(name + length - extensionLength, extension) == 0)
            return true;
    }
    return false;
}

} // namespace Corvel::Platform
