/*
 * Reads the file dialog settings from attributes and applies them to a dialog before showing it.
 * Read comes first; without it Show uses the defaults: packages as folders, no start folder and
 * the file type "*".
 */
#include "AppEngine/GUIActions/CObjectFileDialogSettings.h"

#include "AppEngine/GUIActions/CBaseGUIAction.h"
#include "Core/NamedAttributesHelpers.h"
#include "System/FileHelpers.h"

namespace Corvel::AppEngine::GUIActions
{

void CObjectFileDialogSettings::Read(const Containers::IConstNamedAttributes& attributes)
{
    m_PackagesAsFolders = !Containers::IsAttributeFalse(attributes, "open_bundles");
    m_Title = ReadText(attributes, "title");
    m_DefaultPath = ReadPath(attributes, "default_path");
    m_ResultParamId = ReadText(attributes, "result_param_id");
    // Assigned only when present, so a missing attribute keeps the "*" filter.
    if (const char* types = attributes.GetValue("file_types"))
        m_FileTypes = types;
}

bool CObjectFileDialogSettings::Show(IFileDialog& dialog, Core::CCharString& chosen) const
{
    dialog.SetTreatPackagesAsDirectories(m_PackagesAsFolders);
    if (!m_DefaultPath.IsEmpty())
    {
        // A failure is not reported: the panel then opens where the platform chooses.
        if (!System::FileExists(m_DefaultPath.GetString()))
            System::CreateDirectoryRecursive(m_DefaultPath.GetString());
        dialog.SetInitialFolder(m_DefaultPath.GetString());
    }
    dialog.SetTitle(m_Title.GetString());
    dialog.SetFileTypes(m_FileTypes.GetString());
    char* path = nullptr;
    // Acceptance without a path counts as a cancel. The buffer is adopted in either case, so
    // chosen is overwritten even when the result is false.
    const bool accepted = dialog.Show(&path) && path != nullptr;
    chosen.AdoptBuffer(path);
    return accepted;
}

} // namespace Corvel::AppEngine::GUIActions
