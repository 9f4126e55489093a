/*
 * Shows a folder panel and stores the chosen folder in a model string. Create reads the id and the
 * root paths, Connect finds the string, and Execute resolves its value against the roots for
 * opening, then makes the choice relative to the same roots.
 */
#include "AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"

#include "AppEngine/GUIActions/DialogProvider.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine::GUIActions
{

CLaunchFolderSelectDialogAction::CLaunchFolderSelectDialogAction(const char* pathStringId,
                                                                 const Core::CCharStringArray& rootPaths)
    : m_RootPaths(rootPaths), m_PathStringId(pathStringId)
{
}

void CLaunchFolderSelectDialogAction::Execute()
{
    std::unique_ptr<IFolderDialog> dialog(GetDialogProvider().CreateFolderSelectDialog());
    if (dialog == nullptr)
        return;
    if (m_pPathString != nullptr)
    {
        Core::CCharString current(m_pPathString->GetValue());
        System::NormalizePath(current);
        // Resolves in place, so the dialog below gets the resolved path while the model string
        // keeps its value.
        System::ResolvePathInList(m_RootPaths, current, true, -1);
        dialog->SetInitialFolder(current.GetString());
    }
    char* chosen = nullptr;
    // Show comes first in the condition, so the panel appears even when no string is connected;
    // the choice is then dropped. Cancelling leaves the string as it was.
    if (dialog->Show(&chosen) && chosen != nullptr && m_pPathString != nullptr)
    {
        Core::CCharString path(chosen);
        System::MakePathRelativeToList(m_RootPaths, path);
        m_pPathString->SetValue(path.GetString());
    }
    // Frees the buffer on the cancelled path too.
    delete[] chosen;
}

bool CLaunchFolderSelectDialogAction::Connect(IAppModelConnect& model)
{
    return ConnectIfGiven(model, m_PathStringId, "writable string", m_pPathString);
}

void CLaunchFolderSelectDialogAction::Disconnect()
{
    m_pPathString = nullptr;
}

ICustomActionFactory* CLaunchFolderSelectDialogActionFactory::Clone() const
{
    return new (std::nothrow) CLaunchFolderSelectDialogActionFactory();
}

ICustomAction* CLaunchFolderSelectDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    Core::CCharStringArray roots;
    ReadRootPathList(attributes, roots);
    return new (std::nothrow)
        CLaunchFolderSelectDialogAction(ReadText(attributes, "file_path_string_id").GetString(), roots);
}

} // namespace Corvel::AppEngine::GUIActions
