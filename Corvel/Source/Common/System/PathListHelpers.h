#pragma once

#include "Core/CCharString.h"
#include "Core/CCharStringArray.h"

// An ordered list of folders searched in turn (a skin's root paths, plug-in folders).

namespace Corvel::System {

class IFindFileCheck;

bool IsStringListEmpty(const Core::CCharStringArray& list);
// The item's text; the first item's for an index out of range; null for an empty list.
const char* GetStringListItem(const Core::CCharStringArray& list, int index);
// Appends every non-empty piece of the text between separators, normalised as a path.
void SplitStringList(Core::CCharStringArray& list, const char* text, char separator);
// Resolves a relative path against the folders, the preferred one first: the first
// folder under which it is accepted (it exists, when that is asked) rewrites the path
// and its index is returned. -1 for an absolute path and when no folder accepts it.
// The path comes from documents, so it must stay inside the folder: a path that
// leaves it through ".." is accepted by none.
int ResolvePathInList(const Core::CCharStringArray& list, Core::CCharString& path, bool mustExist, int preferredIndex);
// Makes the path relative to the first folder that contains it; that folder's index,
// or -1. The path is left normalised in every case.
int MakePathRelativeToList(const Core::CCharStringArray& list, Core::CCharString& path);
// Looks for a package with the path's file name in the folders, the preferred one
// first (see FindFileInDirectory); on success the path becomes the one found and the
// folder's index is returned; -1 otherwise.
int FindFileInList(const Core::CCharStringArray& list, Core::CCharString& path, int preferredIndex,
                   bool searchInsidePackages, IFindFileCheck* check);

} // namespace Corvel::System
