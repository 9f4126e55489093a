/*
 * Chooses an image loader from the path's ending alone, not the file's contents, and returns that
 * loader's context unchanged.
 */
#include "Graphics/LoadImageByExtension.h"

#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/LoadPNGFile.h"
#include "Graphics/SVGRendering.h"

#include <cctype>
#include <cstring>

namespace Corvel::Graphics
{

namespace
{

bool HasExtension(const char* path, const char* extension)
{
    const char* dot = std::strrchr(path, '.');
    // Equal lengths keep the loop below inside both strings; "a.b/c" yields ".b/c" and fails
    // there.
    if (dot == nullptr || std::strlen(dot) != std::strlen(extension))
        return false;
    // Only the path is lowered, so the extension must be passed in lower case; tolower needs the
    // cast for bytes above 127.
    for (std::size_t i = 0; extension[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(dot[i])) != extension[i])
            return false;
    return true;
}

} // namespace

CGContextRef LoadImageByExtension(const char* path, bool* hasTransparency)
{
    if (path == nullptr || path[0] == '\0')
    {
        // No loader runs here to set the flag.
        if (hasTransparency != nullptr)
            *hasTransparency = false;
        return nullptr;
    }
    if (HasExtension(path, ".png"))
        return LoadPNGFile(path, hasTransparency);
    if (HasExtension(path, ".svg"))
        return RenderSVGFileToBitmap(path, hasTransparency, 1.0);
    return LoadImageWithImageSource(path, hasTransparency);
}

} // namespace Corvel::Graphics
