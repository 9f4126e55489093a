/*
 * Searches an ordered list of folders for a path or a file, and fills such a list from separated
 * text. ResolvePathInList and FindFileInList share one search order through ForEachFolder, which
 * hands folder indexes to a callback and stops at the first one accepted; both rewrite the path on
 * success alone. MakePathRelativeToList goes the other way and keeps to plain list order.
 */
#include "System/PathListHelpers.h"

#include "Core/CStringTokenizer.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"

namespace Corvel::System {

namespace {

bool IsValidIndex(const Core::CCharStringArray& list, int index)
{
    return index >= 0 && index < list.GetCount();
}

// Tries the preferred folder first, then every other one in order.
template <class Attempt>
int ForEachFolder(const Core::CCharStringArray& list, int preferredIndex, Attempt attempt)
{
    // With four folders, a preferred index of 2 gives the order 2, 0, 1, 3; an index out of range,
    // such as -1, gives 0, 1, 2, 3.
    if (IsValidIndex(list, preferredIndex) && attempt(preferredIndex))
        return preferredIndex;
    for (int index = 0; index < list.GetCount(); ++index)
        if (index != preferredIndex && attempt(index))
            return index;
    return -1;
}

} // namespace

bool IsStringListEmpty(const Core::CCharStringArray& list)
{
    return list.GetCount() == 0;
}

const char* GetStringListItem(const Core::CCharStringArray& list, int index)
{
    if (list.GetCount() == 0)
        return nullptr;
    return list[IsValidIndex(list, index) ? index : 0].GetString();
}

void SplitStringList(Core::CCharStringArray& list, const char* text, char separator)
{
    const Core::CCharString source(text);
    Core::CStringTokenizer tokenizer(source, separator);
    for (tokenizer.First(); !tokenizer.IsEnd(); tokenizer.Next())
    {
        Core::CCharString item(tokenizer.GetToken());
        NormalizePath(item);
        // A piece can become empty through normalising: with ';' as separator, "a;./;b" adds just
        // a and b.
        if (item.IsEmpty())
            continue;
        const int count = list.GetCount();
        list.SetSize(count + 1, false);
        list[count] = item;
    }
}

int ResolvePathInList(const Core::CCharStringArray& list, Core::CCharString& path, bool mustExist, int preferredIndex)
{
    if (IsAbsolutePath(path.GetString()))
        return -1;
    return ForEachFolder(list, preferredIndex, [&](int index) {
        // Each attempt needs its own copy: a folder may accept the join and still fail the
        // existence check, and the next folder must start from the original relative path.
        Core::CCharString candidate(path);
        if (!JoinPathInsideFolder(candidate, list[index].GetString()))
            return false;
        if (mustExist && !FileExists(candidate.GetString()))
            return false;
        path = candidate;
        return true;
    });
}

int MakePathRelativeToList(const Core::CCharStringArray& list, Core::CCharString& path)
{
    // MakeRelativePath normalises too, but with an empty list it is never reached.
    NormalizePath(path);
    for (int index = 0; index < list.GetCount(); ++index)
        if (MakeRelativePath(path, list[index].GetString()))
            return index;
    return -1;
}

int FindFileInList(const Core::CCharStringArray& list, Core::CCharString& path, int preferredIndex,
                   bool searchInsidePackages, IFindFileCheck* check)
{
    char* name = GetFileName(path.GetString());
    if (!name || !*name)
    {
        delete[] name;
        return -1;
    }
    char* found = nullptr;
    const int index = ForEachFolder(list, preferredIndex, [&](int folderIndex) {
        return FindFileInDirectory(list[folderIndex].GetString(), name, found, searchInsidePackages, check);
    });
    delete[] name;
    // The path takes over the found buffer, so unlike name it is not freed here.
    if (index >= 0)
        path.AdoptBuffer(found);
    return index;
}

} // namespace Corvel::System
