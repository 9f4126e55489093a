#pragma once

#include "AppEngine/GUIActions/IDialogProvider.h"

namespace Corvel::AppEngine::GUIActions
{

// The provider the actions take their dialogs from (not owned; main thread only); null
// puts the system's panels back. Returns the previous one.
IDialogProvider* SetDialogProvider(IDialogProvider* provider);
IDialogProvider& GetDialogProvider();

} // namespace Corvel::AppEngine::GUIActions
