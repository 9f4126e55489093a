/*
 * Runs the shared file dialog steps with an open panel that is created anew for each Execute and
 * destroyed when it returns.
 */
#include "AppEngine/GUIActions/CLaunchFileOpenDialogAction.h"

#include "AppEngine/GUIActions/DialogProvider.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine::GUIActions
{

void CLaunchFileOpenDialogAction::Execute()
{
    // Must be set before Run: SetInitialLocation reads it and then stops at the folder instead of
    // proposing a file name.
    m_OpenDialog = true;
    std::unique_ptr<IFileDialog> dialog(GetDialogProvider().CreateFileOpenDialog());
    Run(dialog.get());
}

ICustomActionFactory* CLaunchFileOpenDialogActionFactory::Clone() const
{
    return new (std::nothrow) CLaunchFileOpenDialogActionFactory();
}

CLaunchFileDialogAction* CLaunchFileOpenDialogActionFactory::CreateAction(const char* filePathStringId,
                                                                          const char* fileTypes)
{
    return new (std::nothrow) CLaunchFileOpenDialogAction(filePathStringId, fileTypes);
}

} // namespace Corvel::AppEngine::GUIActions
