#pragma once

// The user's and the system's standard folders. Each returns a new text (delete[] by
// the caller), or null when the system knows no such folder.

namespace Corvel::System {

char* GetUserDocumentsFolder();
char* GetUserLibraryFolder();
char* GetUserPreferencesFolder();
char* GetProgramFilesFolder();
char* GetProgramFilesX64Folder();
char* GetProgramFilesX86Folder();

} // namespace Corvel::System
