/*
 * Runs the shared file dialog steps with a save panel. Connect derives the default extension from
 * the file types, and Execute sets it on the panel before Run shows it.
 */
#include "AppEngine/GUIActions/CLaunchFileSaveDialogAction.h"

#include "AppEngine/GUIActions/DialogProvider.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine::GUIActions
{

void CLaunchFileSaveDialogAction::Execute()
{
    std::unique_ptr<IFileDialog> dialog(GetDialogProvider().CreateFileSaveDialog());
    // The extension is set ahead of Run's own null test, so the dialog has to be tested here as
    // well.
    if (dialog != nullptr && !m_DefaultExtension.IsEmpty())
        dialog->SetDefaultExtension(m_DefaultExtension.GetString());
    Run(dialog.get());
}

bool CLaunchFileSaveDialogAction::Connect(IAppModelConnect& model)
{
    m_DefaultExtension = DefaultExtensionOf(GetFileTypes().GetString());
    return CLaunchFileDialogAction::Connect(model);
}

ICustomActionFactory* CLaunchFileSaveDialogActionFactory::Clone() const
{
    return new (std::nothrow) CLaunchFileSaveDialogActionFactory();
}

CLaunchFileDialogAction* CLaunchFileSaveDialogActionFactory::CreateAction(const char* filePathStringId,
                                                                          const char* fileTypes)
{
    return new (std::nothrow) CLaunchFileSaveDialogAction(filePathStringId, fileTypes);
}

} // namespace Corvel::AppEngine::GUIActions
