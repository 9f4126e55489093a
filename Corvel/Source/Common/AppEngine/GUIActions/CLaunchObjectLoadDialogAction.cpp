/*
 * Joins an open panel to an embedded load action: the panel yields a path, which is handed to the
 * load action before it runs.
 */
#include "AppEngine/GUIActions/CLaunchObjectLoadDialogAction.h"

#include "AppEngine/GUIActions/DialogProvider.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine::GUIActions
{

// The base class and m_Load refer to the same object; the reference keeps its load-specific type
// at hand.
CLaunchObjectLoadDialogAction::CLaunchObjectLoadDialogAction(CLoadObjectAction* load)
    : CObjectFileDialogAction(load), m_Load(*load)
{
}

void CLaunchObjectLoadDialogAction::Execute()
{
    std::unique_ptr<IFileDialog> dialog(GetDialogProvider().CreateFileOpenDialog());
    Core::CCharString chosen;
    const bool accepted = Show(dialog.get(), chosen);
    // Destroys the dialog before loading, so it is gone when the load shows an error box.
    dialog.reset();
    if (accepted)
    {
        m_Load.SetFilePath(chosen.GetString());
        m_Load.Execute();
    }
    SetResult(accepted);
}

ICustomActionFactory* CLaunchObjectLoadDialogActionFactory::Clone() const
{
    return new (std::nothrow) CLaunchObjectLoadDialogActionFactory();
}

ICustomAction* CLaunchObjectLoadDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    CLoadObjectAction* load = CLoadObjectActionFactory::CreateEmbedded(attributes);
    if (load == nullptr)
        return nullptr;
    auto* action = new (std::nothrow) CLaunchObjectLoadDialogAction(load);
    if (action == nullptr)
    {
        // No dialog action exists to take over the load action, so it must be deleted here.
        delete load;
        return nullptr;
    }
    action->ReadSettings(attributes);
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
