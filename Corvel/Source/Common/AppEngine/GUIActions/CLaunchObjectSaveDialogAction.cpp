#include "AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"

#include "AppEngine/GUIActions/DialogProvider.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

CLaunchObjectSaveDialogAction::CLaunchObjectSaveDialogAction(const CObjectFileDialogSettings& settings,
                                                             CSaveObjectAction* save)
    : m_Settings(settings), m_pSave(save)
{
}

void CLaunchObjectSaveDialogAction::Execute()
{
    std::unique_ptr<IFileDialog> dialog(GetDialogProvider().CreateFileSaveDialog());
    if (dialog != nullptr && !m_DefaultExtension.IsEmpty())
        dialog->SetDefaultExtension(m_DefaultExtension.GetString());
    Core::CCharString chosen;
    bool saved = dialog != nullptr && m_Settings.Show(*dialog, chosen);
    dialog.reset();
    if (saved)
    {
        m_pSave->SetFilePath(chosen.GetString());
        saved = m_pSave->Save();
    }
    if (m_pResultParam != nullptr)
        m_pResultParam->SetValue(saved ? 1.0 : 0.0);
}

bool CLaunchObjectSaveDialogAction::Connect(IAppModelConnect& model)
{
    m_DefaultExtension = DefaultExtensionOf(m_Settings.GetFileTypes().GetString());
    const bool saveConnected = m_pSave->Connect(model);
    return ConnectIfGiven(model, m_Settings.GetResultParamId(), "writable parameter", m_pResultParam) &&
           saveConnected;
}

void CLaunchObjectSaveDialogAction::Disconnect()
{
    m_pSave->Disconnect();
    m_pResultParam = nullptr;
}

Core::IMessageLog* CLaunchObjectSaveDialogAction::SetMessageLog(Core::IMessageLog* log)
{
    m_pSave->SetMessageLog(log);
    return CBaseGUIAction::SetMessageLog(log);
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
    CObjectFileDialogSettings settings;
    settings.Read(attributes);
    auto* action = new (std::nothrow) CLaunchObjectSaveDialogAction(settings, save);
    if (action == nullptr)
        delete save;
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
