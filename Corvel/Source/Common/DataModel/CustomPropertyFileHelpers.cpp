/*
 * Derives from a file path the name CreateFileObject asks the metadata for.
 */
#include "DataModel/CustomPropertyFileHelpers.h"

#include <cstring>

namespace Corvel::DataModel::Objects {

bool BuildFileObjectName(const char* path, const char* suffix, Core::CCharString& name)
{
    if (path == nullptr)
        return false;
    // Cutting the folders off first keeps their dots out: "x/Kick.WAV" with suffix "_Load" gives
    // "wav_load", "a.b/kick" gives false.
    const char* slash = std::strrchr(path, '/');
    const char* fileName = slash != nullptr ? slash + 1 : path;
    const char* dot = std::strrchr(fileName, '.');
    if (dot == nullptr || dot[1] == '\0')
        return false;
    name = dot + 1;
    name.Append(suffix);
    name.MakeLower();
    return !name.IsEmpty();
}

} // namespace Corvel::DataModel::Objects
