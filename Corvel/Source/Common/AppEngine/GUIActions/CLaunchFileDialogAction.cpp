/*
 * Drives a file dialog from model values and stores the outcome in the model. The factory's Create
 * fills the action from attributes, and Connect turns the ids into model pointers. The derived
 * actions then hand their panel to Run, which has SetInitialLocation choose where it opens and
 * WriteChoice store an accepted path. Disconnect clears the pointers, which the action does not
 * own.
 */
#include "AppEngine/GUIActions/CLaunchFileDialogAction.h"

#include "Core/NamedAttributesHelpers.h"
#include "System/FileHelpers.h"
#include "System/PathHelpers.h"
#include "System/PathListHelpers.h"

#include <memory>
#include <new>

namespace Corvel::AppEngine::GUIActions
{

namespace
{

// The folder part of the path exists: a dialog can open there.
bool FolderOfExists(const char* path)
{
    const Core::CCharString folder(System::GetDirectoryPath(path), true);
    return !folder.IsEmpty() && System::FileExists(folder.GetString());
}

} // namespace

CLaunchFileDialogAction::CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes)
    : m_FilePathStringId(filePathStringId), m_FileTypes(fileTypes)
{
}

bool CLaunchFileDialogAction::Connect(IAppModelConnect& model)
{
    bool connected = ConnectIfGiven(model, m_FilePathStringId, "writable string", m_pFilePathString);
    // The call stands before "&& connected" so that a failure above does not keep the later ids
    // from being connected.
    connected = ConnectIfGiven(model, m_FileNameStringId, "writable string", m_pFileNameString) && connected;
    connected = ConnectIfGiven(model, m_ResultParamId, "writable parameter", m_pResultParam) && connected;
    connected =
        ConnectIfGiven(model, m_RootPathIndexParamId, "writable parameter", m_pRootPathIndexParam) && connected;
    return connected;
}

void CLaunchFileDialogAction::Disconnect()
{
    m_pFilePathString = nullptr;
    m_pFileNameString = nullptr;
    m_pResultParam = nullptr;
    m_pRootPathIndexParam = nullptr;
}

void CLaunchFileDialogAction::Run(IFileDialog* dialog)
{
    bool accepted = false;
    if (dialog != nullptr)
    {
        dialog->SetTreatPackagesAsDirectories(m_PackagesAsFolders);
        int rootIndex = ReadIndex(m_pRootPathIndexParam);
        // An index outside the list means that no root is preferred: with two roots, 0 and 1 are
        // kept, while 2 or -3 becomes -1.
        if (rootIndex < 0 || rootIndex >= m_RootPaths.GetCount())
            rootIndex = -1;
        const Core::CCharString nameText(m_pFileNameString != nullptr ? m_pFileNameString->GetValue() : "");
        // Without a path string the dialog gets no initial location at all, not even the default
        // path.
        if (m_pFilePathString != nullptr)
            SetInitialLocation(*dialog, rootIndex, nameText);
        dialog->SetFileTypes(m_FileTypes.GetString());
        dialog->SetTitle(m_Title.GetString());
        char* chosen = nullptr;
        accepted = dialog->Show(&chosen) && chosen != nullptr;
        if (accepted)
            WriteChoice(chosen);
        // The buffer from Show is freed here whether or not the dialog was accepted; deleting null
        // does nothing.
        delete[] chosen;
    }
    // Written last, so the path, index and name already hold the choice when the result turns to
    // 1. A cancelled or missing dialog writes 0.
    if (m_pResultParam != nullptr)
        SetAsOneEdit(*m_pResultParam, accepted ? 1.0 : 0.0);
}

void CLaunchFileDialogAction::SetInitialLocation(IFileDialog& dialog, int rootIndex,
                                                 const Core::CCharString& nameText)
{
    Core::CCharString current(m_pFilePathString->GetValue());
    System::NormalizePath(current);
    // An absolute path is used only if its folder exists. Otherwise it skips the search under the
    // roots and goes on to the default folder.
    if (!current.IsEmpty() && System::IsAbsolutePath(current.GetString()))
    {
        if (FolderOfExists(current.GetString()))
        {
            dialog.SetInitialFile(current.GetString());
            return;
        }
    }
    else if (!current.IsEmpty())
    {
        auto joinedUnder = [&](int index, Core::CCharString& joined) {
            // Start again from the relative path on each try, because MakeAbsolutePath changes its
            // argument in place.
            joined = current;
            return System::MakeAbsolutePath(joined, m_RootPaths[index].GetString()) &&
                   FolderOfExists(joined.GetString());
        };
        Core::CCharString joined;
        // The preferred root is tried first, then the list in order. With roots /A and /B, index 1
        // and "sub/a.txt", /B/sub is tested before /A/sub.
        bool taken = rootIndex >= 0 && joinedUnder(rootIndex, joined);
        for (int index = 0; !taken && index < m_RootPaths.GetCount(); ++index)
            taken = joinedUnder(index, joined);
        if (taken)
        {
            dialog.SetInitialFile(joined.GetString());
            return;
        }
    }

    Core::CCharString folder(m_DefaultPath);
    // The default path wins over the roots; without it the preferred root is taken, or else the
    // first one.
    if (folder.IsEmpty() && m_RootPaths.GetCount() > 0)
        folder = m_RootPaths[rootIndex >= 0 ? rootIndex : 0];
    if (!folder.IsEmpty())
    {
        // A failure is not reported: the panel then opens where the platform chooses.
        if (!System::FileExists(folder.GetString()))
            System::CreateDirectoryRecursive(folder.GetString());
        dialog.SetInitialFolder(folder.GetString());
    }
    if (m_OpenDialog || (current.IsEmpty() && nameText.IsEmpty()))
        return;
    // The last component of the old path is proposed before the name string: folder /D with
    // "old/take.wav" gives /D/take.wav, and the name string counts only when the path has no last
    // component.
    const Core::CCharString lastComponent(System::GetFileName(current.GetString()), true);
    Core::CCharString proposed(folder);
    System::AppendPathComponent(proposed, lastComponent.IsEmpty() ? nameText.GetString() : lastComponent.GetString());
    System::NormalizePath(proposed);
    dialog.SetInitialFile(proposed.GetString());
}

void CLaunchFileDialogAction::WriteChoice(const char* chosen)
{
    if (m_pFilePathString != nullptr || m_pRootPathIndexParam != nullptr)
    {
        Core::CCharString path(chosen);
        const int index = System::MakePathRelativeToList(m_RootPaths, path);
        // The index goes out before the path, so code reacting to the new path finds the matching
        // root already set.
        if (m_pRootPathIndexParam != nullptr)
            SetAsOneEdit(*m_pRootPathIndexParam, index);
        if (m_pFilePathString != nullptr)
            m_pFilePathString->SetValue(path.GetString());
    }
    if (m_pFileNameString != nullptr)
    {
        const Core::CCharString name(System::GetFileNameWithoutExtension(chosen), true);
        m_pFileNameString->SetValue(name.GetString());
    }
}

ICustomAction* CLaunchFileDialogActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    const char* types = attributes.GetValue("file_types");
    CLaunchFileDialogAction* action =
        CreateAction(ReadText(attributes, "file_path_string_id").GetString(), types != nullptr ? types : "*");
    if (action == nullptr)
        return nullptr;
    action->m_PackagesAsFolders = !Containers::IsAttributeFalse(attributes, "open_bundles");
    action->m_FileNameStringId = ReadText(attributes, "file_name_string_id");
    action->m_Title = ReadText(attributes, "title");
    action->m_ResultParamId = ReadText(attributes, "result_param_id");
    action->m_RootPathIndexParamId = ReadText(attributes, "root_path_index_param_id");
    action->m_DefaultPath = ReadPath(attributes, "default_path");
    ReadRootPathList(attributes, action->m_RootPaths);
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
