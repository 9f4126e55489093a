#pragma once

#include "Audio/PluginHost/CPluginRelocationCache.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "System/FileHelpers.h"
#include "System/IFindFileCheck.h"

namespace Corvel::Audio::PluginHost {

// Where a module named by a document is now: the path itself when it exists inside the
// plug-in folders, else a remembered move, else a search of the plug-in folders first by
// name and then with the format's checker; the path unchanged when nothing is found.
// A move found is remembered in the cache. TSearch provides:
//   bool IsInsideFolders(const char* path) const;
//   Core::CCharStringArray GetFolders() const;
//   int Find(const Core::CCharStringArray& folders, Core::CCharString& path, System::IFindFileCheck* check) const;
//   <checker> MakeChecker(const char* missingPath) const;
template <class TSearch>
Core::CCharString RelocatePluginModule(const Core::CCharString& modulePath, CPluginRelocationCache& cache,
                                       const TSearch& search)
{
    const auto isLoadable = [&search](const char* path)
    { return System::FileExists(path) && search.IsInsideFolders(path); };
    if (isLoadable(modulePath.GetString()))
        return modulePath;

    Core::CCharString found;
    if (cache.Get(modulePath.GetString(), found) && isLoadable(found.GetString()))
        return found;

    // Only the plug-in folders are searched: the checker loads the code it asks.
    const Core::CCharStringArray folders = search.GetFolders();
    found = modulePath;
    int index = search.Find(folders, found, nullptr);
    if (index < 0)
    {
        auto checker = search.MakeChecker(modulePath.GetString());
        found = modulePath;
        index = search.Find(folders, found, &checker);
    }
    if (index < 0 || !search.IsInsideFolders(found.GetString()))
        return modulePath;
    if (!(found == modulePath))
        cache.Insert(modulePath.GetString(), found.GetString());
    return found;
}

} // namespace Corvel::Audio::PluginHost
