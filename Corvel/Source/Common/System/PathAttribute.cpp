#include "System/PathAttribute.h"

#include "Core/CCharString.h"
#include "System/PathHelpers.h"

namespace Corvel::Containers {

char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* baseFolder)
{
    const char* value = attributes.GetValue(name);
    if (!value)
        return nullptr;
    Core::CCharString path(value);
    System::NormalizePath(path);
    if (!System::IsAbsolutePath(path.GetString()))
    {
        Core::CCharString joined(baseFolder);
        System::AppendPathComponent(joined, path.GetString());
        System::NormalizePath(joined);
        path = joined;
    }
    return path.Duplicate();
}

} // namespace Corvel::Containers
