#include "AppEngine/GUIActions/CLaunchObjectLoadDialogAction.h"

#include "AppEngine/GUIActions/DialogProvider.h"

#include <new>

namespace Corvel::AppEngine::GUIActions
{

CLaunchObjectLoadDialogAction::CLaunchObjectLoadDialogAction(const CObjectFileDialogSettings& settings,
                                                             CLoadObjectAction* load)
    : m_Settings(settings), m_pLoad(load)
{
}

void CLaunchObjectLoadDialogAction::Execute()
{
    std::unique_ptr<IFileDialog> dialog(GetDialogProvider().CreateFileOpenDialog());
    Core::CCharString chosen;
    const bool accepted = dialog != nullptr && m_Settings.Show(*dialog, chosen);
    dialog.reset();
    if (accepted)
    {
        m_pLoad->SetFilePath(chosen.GetString());
        m_pLoad->Execute();
    }
    if (m_pResultParam != nullptr)
        m_pResultParam->SetValue(accepted ? 1.0 : 0.0);
}

bool CLaunchObjectLoadDialogAction::Connect(IAppModelConnect& model)
{
    const bool loadConnected = m_pLoad->Connect(model);
    return ConnectIfGiven(model, m_Settings.GetResultParamId(), "writable parameter", m_pResultParam) &&
           loadConnected;
}

void CLaunchObjectLoadDialogAction::Disconnect()
{
    m_pLoad->Disconnect();
    m_pResultParam = nullptr;
}

Core::IMessageLog* CLaunchObjectLoadDialogAction::SetMessageLog(Core::IMessageLog* log)
{
    m_pLoad->SetMessageLog(log);
    return CBaseGUIAction::SetMessageLog(log);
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
    CObjectFileDialogSettings settings;
    settings.Read(attributes);
    auto* action = new (std::nothrow) CLaunchObjectLoadDialogAction(settings, load);
    if (action == nullptr)
        delete load;
    return action;
}

} // namespace Corvel::AppEngine::GUIActions
