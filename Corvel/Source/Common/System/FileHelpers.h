#pragma once

namespace Corvel::System {

class IFindFileCheck;

bool FileExists(const char* path);
// Follows symbolic links.
bool IsDirectory(const char* path);
// A folder the system treats as one item (a bundle such as a plug-in).
bool IsPackage(const char* path);
// Mode 0700. True when made or when something already exists there.
bool CreateDirectory(const char* path);
// Creates the folder and its missing parents; folders made before a failure remain.
bool CreateDirectoryRecursive(const char* path);
// Depth first, in the system's order, through folders (never symbolic links), for a
// package whose name equals the name sought or, with a check, that the check accepts.
// Other packages are searched inside only when asked. On success the result is the
// package's path (delete[] by the caller); otherwise it is null.
bool FindFileInDirectory(const char* folderPath, const char* name, char*& result, bool searchInsidePackages,
                         IFindFileCheck* check);
// Runs the system's open command without a shell and waits for it: application
// "Finder" reveals the path, another application opens the path with it, no
// application opens the path with its default one. True when the command succeeded.
bool OpenPathWithApplication(const char* path, const char* application);

} // namespace Corvel::System
