/*
 * Turns the platform layer's folder lookups into C strings that the caller owns. Every getter
 * passes its lookup to FolderText, which maps an empty answer to null.
 */
#include "System/StandardFolders.h"

#include <new>
#include <string>

#include "Platform/StandardFolders/StandardFolders.h"
#include "System/PathText.h"

namespace Corvel::System {

namespace {

// Null stands for an unknown folder and for lack of memory alike: a bad_alloc from the lookup is
// caught here, and NewText itself returns null when its allocation fails.
template <class Lookup>
char* FolderText(Lookup lookup)
{
    try
    {
        const std::string folder = lookup();
        return folder.empty() ? nullptr : Detail::NewText(folder);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

} // namespace

char* GetUserDocumentsFolder()
{
    return FolderText(Platform::UserDocumentsFolder);
}

char* GetUserLibraryFolder()
{
    return FolderText(Platform::UserLibraryFolder);
}

// Linux keeps preferences in their own base folder rather than inside the library folder.
char* GetUserPreferencesFolder()
{
    return FolderText(Platform::UserPreferencesFolder);
}

char* GetProgramFilesFolder()
{
    return FolderText(Platform::ApplicationsFolder);
}

char* GetProgramFilesX64Folder()
{
    return FolderText(Platform::ApplicationsFolder);
}

char* GetProgramFilesX86Folder()
{
    return FolderText(Platform::ApplicationsFolder);
}

} // namespace Corvel::System
