/*
 * Joins a save panel to an embedded save action, which does the writing once a path is chosen.
 * Connect prepares the default extension, Execute applies it before showing the panel, and the
 * outcome of the save, not just of the panel, becomes the result.
 */
#include "AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"

#include "AppEngine/GUIActions/DialogProvider.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine::GUIActions
{

CLaunchObjectSaveDialogAction::CLaunchObjectSaveDialogAction(CSaveObjectAction* save)
    : CObjectFileDialogAction(save), m_Save(*save)
{
}

void CLaunchObjectSaveDialogAction::Execute()
{
    std::unique_ptr<IFileDialog> dialog(GetDialogProvider().CreateFileSaveDialog());
    if (dialog != nullptr && !m_DefaultExtension.IsEmpty())
        dialog->SetDefaultExtension(m_DefaultExtension.GetString());
    Core::CCharString chosen;
    // First holds whether a file was chosen, then is replaced by what Save returns, so a cancelled
    // panel and a failed save both report false.
    bool saved = Show(dialog.get(), chosen);
    // The panel is destroyed before the object is written.
    dialog.reset();
    if (saved)
    {
        m_Save.SetFilePath(chosen.GetString());
        saved = m_Save.Save();
    }
    SetResult(saved);
}

bool CLaunchObjectSaveDialogAction::Connect(IAppModelConnect& model)
{
    m_DefaultExtension = DefaultExtensionOf(GetFileTypes().GetString());
    return CObjectFileDialogAction::Connect(model);
}

ICustomActionFactory* CLaunchObjectSaveDialogActionFactory::Clone() const
{
    return new (std::nothrow) CLaunchObjectSaveDialogActionFactory();
}

ICustomAction* CLaunchObjectSaveDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    return CreateSaveDialog(attributes);
}

CLaunchObjectSaveDialogAction* CLaunchObjectSaveDialogActionFactory::CreateSaveDialog(
    const Containers::IConstNamedAttributes& attributes)
{
    CSaveObjectAction* save = CSaveObjectActionFactory::CreateEmbedded(attributes);
    if (save == nullptr)
        return nullptr;
    auto* action = new (std::nothrow) CLaunchObjectSaveDialogAction(save);
    if (action == nullptr)
    {
        // The save action has no owner yet when the dialog action could not be allocated.
        delete save;
        return nullptr;
    }
    action->ReadSettings(attributes);
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
