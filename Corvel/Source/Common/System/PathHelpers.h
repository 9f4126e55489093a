#pragma once

#include "Core/CCharString.h"

// Paths are texts with '/' as separator. Helpers that return a new text return an
// array-allocated C string that the caller frees with delete[]; helpers that change
// a path change the CCharString passed to them.

namespace Corvel::System {

bool IsAbsolutePath(const char* path);
// Up to and including the last '/'; empty when there is none.
char* GetDirectoryPath(const char* path);
// From the last '.' of the whole path, the dot included; empty when there is none.
char* GetFileExtension(const char* path);
// The last non-empty component.
char* GetFileName(const char* path);
char* GetFileNameWithoutExtension(const char* path);
// Inserts the text before the last '.' of the path; nothing when there is none.
void InsertBeforeExtension(Core::CCharString& path, const char* text);
// '\' becomes '/', trailing '/' go, "." and empty components go, ".." removes the
// component before it where there is one: a/./b//c/ gives a/b/c, a/../../b gives ../b.
void NormalizePath(Core::CCharString& path);
// The parent folder; a path without a folder part goes up with "..".
void RemoveLastPathComponent(Core::CCharString& path);
void AppendPathComponent(Core::CCharString& path, const char* component);
void EnsureTrailingSlash(Core::CCharString& path);
int ConvertBackslashes(Core::CCharString& path);
// Normalises the path and, when it is relative, prefixes it with the normalised base
// folder. False when the path was already absolute. The result may still leave the
// base through "..": paths from documents go through JoinPathInsideFolder instead.
bool MakeAbsolutePath(Core::CCharString& path, const char* base);
// Normalises the path and, when it lies inside the base (compared byte for byte, case
// included), makes it relative to the base. True when it did.
bool MakeRelativePath(Core::CCharString& path, const char* base);
// For paths read from documents: normalises a relative path and joins it to the
// folder only when it stays inside the folder. False, with the path unchanged, for
// an empty or absolute path, one that leaves the folder through "..", or no folder.
bool JoinPathInsideFolder(Core::CCharString& path, const char* folder);

} // namespace Corvel::System
