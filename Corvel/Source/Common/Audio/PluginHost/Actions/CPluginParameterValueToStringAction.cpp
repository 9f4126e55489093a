#include "Audio/PluginHost/Actions/CPluginParameterValueToStringAction.h"

namespace Corvel::Audio::PluginHost {

void CPluginParameterValueToStringAction::Execute()
{
    if (!CanRun())
        return;
    m_Busy = true;
    bool hasPlugin = false;
    const PluginParameter* parameter = FindChosenParameter(hasPlugin);
    if (hasPlugin)
        m_pString->SetValue(parameter != nullptr ? TextAtCurrentPosition(*parameter).GetString() : "");
    m_Busy = false;
}

bool CPluginParameterValueToStringAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    ConnectSlotAndIndex(model);
    m_pPositionParam = ResolveObject<IConstParam>(model, m_PositionParamId, "object");
    if (m_pPositionParam != nullptr)
        FollowInput(m_pPositionParam->GetValueChangedEvent());
    m_pString = ResolveObject<IString>(model, m_StringId, "object");
    if (m_Sync)
        Execute();
    return m_pSlot != nullptr && m_pIndexParam != nullptr && m_pPositionParam != nullptr && m_pString != nullptr;
}

void CPluginParameterValueToStringAction::Disconnect()
{
    CPluginParameterTextAction::Disconnect();
    m_pPositionParam = nullptr;
}

} // namespace Corvel::Audio::PluginHost
