#pragma once

#include "Core/CCharString.h"

namespace Corvel::GUI::Dialogs {

// Keeps a folder or file path the way the dialogs hand it to their panels: normalised, null
// clearing it, and the root kept as "/" (normalising leaves the root empty, which would mean
// no folder at all).
void StoreDialogPath(Core::CCharString& stored, const char* path);

} // namespace Corvel::GUI::Dialogs
