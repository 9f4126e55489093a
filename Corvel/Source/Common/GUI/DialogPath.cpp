/*
 * Copies the path into the caller's string, normalises it there, then restores a root that came
 * out empty.
 */
#include "GUI/DialogPath.h"

#include "System/PathHelpers.h"

namespace Corvel::GUI::Dialogs {

void StoreDialogPath(Core::CCharString& stored, const char* path)
{
    if (path == nullptr) {
        stored.Clear();
        return;
    }
    stored = path;
    System::NormalizePath(stored);
    // Asks the argument, because the emptied copy no longer shows whether the path was absolute.
    if (stored.IsEmpty() && System::IsAbsolutePath(path))
        stored = "/";
}

} // namespace Corvel::GUI::Dialogs
