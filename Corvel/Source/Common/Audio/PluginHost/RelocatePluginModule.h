#pragma once

#include "Audio/PluginHost/CPluginRelocationCache.h"
#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"
#include "System/FileHelpers.h"
#include "System/IFindFileCheck.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::PluginHost {

namespace Detail {

// The format's checker loads the module it is asked about: it is asked only about an
// entry that passes the same rule as a path a document names.
template <class TSearch, class TChecker>
class TInsideFoldersCheck : public System::IFindFileCheck
{
public:
    TInsideFoldersCheck(const TSearch& search, TChecker& checker)
        : m_Search(search)
        , m_Checker(checker)
    {
    }

    bool Check(const char* folderPath, const char* entryName) override
    {
        Core::CCharString path(folderPath);
        System::AppendPathComponent(path, entryName);
        return m_Search.IsInsideFolders(path.GetString()) && m_Checker.Check(folderPath, entryName);
    }

private:
    const TSearch& m_Search;
    TChecker& m_Checker;
};

} // namespace Detail

// Where a module named by a document is now: the path itself when it exists inside the
// plug-in folders, else a remembered move, else a search of the plug-in folders first by
// name and then with the format's checker; the path unchanged when nothing is found.
// "Inside" is the format's rule for document paths (links resolved) throughout: an entry
// that fails it is neither taken nor given to the checker.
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
    if (index >= 0 && !search.IsInsideFolders(found.GetString()))
        index = -1;
    if (index < 0)
    {
        auto checker = search.MakeChecker(modulePath.GetString());
        Detail::TInsideFoldersCheck<TSearch, decltype(checker)> guarded(search, checker);
        found = modulePath;
        index = search.Find(folders, found, &guarded);
    }
    if (index < 0 || !search.IsInsideFolders(found.GetString()))
        return modulePath;
    if (!(found == modulePath))
        cache.Insert(modulePath.GetString(), found.GetString());
    return found;
}

} // namespace Corvel::Audio::PluginHost
