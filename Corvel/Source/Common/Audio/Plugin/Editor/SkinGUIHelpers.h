#pragma once

#include "Core/CCharString.h"
#include "System/PathHelpers.h"

// Shared by the parts of the skinned plug-in editor.
namespace Corvel::Audio::Plugin::SkinGUIHelpers
{

// Takes a new[] text handed out by the presets manager, the settings or the path
// helpers; null gives an empty string.
inline Core::CCharString Adopt(char* text)
{
    return text != nullptr ? Core::CCharString(text, true) : Core::CCharString();
}

// Whether the path lies inside the folder (byte for byte, after normalising both).
inline bool IsInsideFolder(const char* path, const char* folder)
{
    if (folder == nullptr || folder[0] == '\0')
        return false;
    Core::CCharString relative(path);
    return System::MakeRelativePath(relative, folder) && !relative.IsEmpty();
}

} // namespace Corvel::Audio::Plugin::SkinGUIHelpers
