/*
 * Wraps a file action in a file dialog. Connecting, disconnecting and the message log are passed
 * on to the embedded action, so the two share one life cycle. ReadSettings must run before
 * Connect, which needs the result parameter's identifier, and before Show, which applies the
 * settings to the panel.
 */
#include "AppEngine/GUIActions/CObjectFileDialogAction.h"

#include "Core/NamedAttributesHelpers.h"
#include "System/FileHelpers.h"

namespace Corvel::AppEngine::GUIActions
{

CObjectFileDialogAction::CObjectFileDialogAction(CObjectFileAction* embedded) : m_pEmbedded(embedded)
{
}

bool CObjectFileDialogAction::Connect(IAppModelConnect& model)
{
    // Connected first and kept in a variable, so the result parameter is still resolved when the
    // embedded action fails.
    const bool embeddedConnected = m_pEmbedded->Connect(model);
    return ConnectIfGiven(model, m_ResultParamId, "writable parameter", m_pResultParam) && embeddedConnected;
}

void CObjectFileDialogAction::Disconnect()
{
    m_pEmbedded->Disconnect();
    m_pResultParam = nullptr;
}

Core::IMessageLog* CObjectFileDialogAction::SetMessageLog(Core::IMessageLog* log)
{
    m_pEmbedded->SetMessageLog(log);
    return CBaseGUIAction::SetMessageLog(log);
}

void CObjectFileDialogAction::ReadSettings(const Containers::IConstNamedAttributes& attributes)
{
    // Packages open as folders unless the attribute is explicitly false, so leaving it out keeps
    // the default.
    m_PackagesAsFolders = !Containers::IsAttributeFalse(attributes, "open_bundles");
    m_Title = ReadText(attributes, "title");
    m_DefaultPath = ReadPath(attributes, "default_path");
    m_ResultParamId = ReadText(attributes, "result_param_id");
    if (const char* types = attributes.GetValue("file_types"))
        m_FileTypes = types;
}

bool CObjectFileDialogAction::Show(IFileDialog* dialog, Core::CCharString& chosen) const
{
    // This exit leaves chosen untouched, unlike a cancelled dialog, which replaces it below.
    if (dialog == nullptr)
        return false;
    dialog->SetTreatPackagesAsDirectories(m_PackagesAsFolders);
    if (!m_DefaultPath.IsEmpty())
    {
        // A failure is not reported: the panel then opens where the platform chooses.
        if (!System::FileExists(m_DefaultPath.GetString()))
            System::CreateDirectoryRecursive(m_DefaultPath.GetString());
        dialog->SetInitialFolder(m_DefaultPath.GetString());
    }
    dialog->SetTitle(m_Title.GetString());
    dialog->SetFileTypes(m_FileTypes.GetString());
    char* path = nullptr;
    const bool accepted = dialog->Show(&path) && path != nullptr;
    // The buffer is adopted before the result is returned, even on cancel, so whatever the dialog
    // allocated has an owner. Callers must go by the return value, not by chosen.
    chosen.AdoptBuffer(path);
    return accepted;
}

void CObjectFileDialogAction::SetResult(bool success)
{
    if (m_pResultParam != nullptr)
        m_pResultParam->SetValue(success ? 1.0 : 0.0);
}

} // namespace Corvel::AppEngine::GUIActions
