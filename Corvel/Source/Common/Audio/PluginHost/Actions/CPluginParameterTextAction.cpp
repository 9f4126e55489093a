#include "Audio/PluginHost/Actions/CPluginParameterTextAction.h"

#include "AppEngine/ParamPositions.h"

namespace Corvel::Audio::PluginHost {

CPluginParameterTextAction::CPluginParameterTextAction()
    : m_InputChanged(this, &CPluginParameterTextAction::OnInputChanged)
{
}

CPluginParameterTextAction::~CPluginParameterTextAction()
{
    CPluginParameterTextAction::Disconnect();
}

void CPluginParameterTextAction::Disconnect()
{
    for (Core::IEventProvider*& event : m_FollowedEvents) {
        if (event != nullptr)
            event->DisconnectAll(&m_InputChanged);
        event = nullptr;
    }
    m_pSlot = nullptr;
    m_pIndexParam = nullptr;
    m_pString = nullptr;
}

void CPluginParameterTextAction::ConnectSlotAndIndex(AppEngine::IAppModelConnect& model)
{
    m_pSlot = ResolveObject<DataModel::Objects::ICaptureCustomProperty>(model, m_SlotId, "object");
    if (m_pSlot != nullptr)
        FollowInput(m_pSlot->GetValueChangedEvent());
    m_pIndexParam = ResolveObject<IConstParam>(model, m_IndexParamId, "object");
    if (m_pIndexParam != nullptr)
        FollowInput(m_pIndexParam->GetValueChangedEvent());
}

bool CPluginParameterTextAction::CanRun() const
{
    return !m_Busy && m_pSlot != nullptr && m_pIndexParam != nullptr && GetPositionParam() != nullptr
        && m_pString != nullptr;
}

void CPluginParameterTextAction::FollowInput(Core::IEventProvider& event)
{
    for (Core::IEventProvider*& followed : m_FollowedEvents) {
        if (followed == nullptr) {
            followed = &event;
            followed->Connect(m_InputChanged);
            return;
        }
    }
}

PluginParameter* CPluginParameterTextAction::FindChosenParameter(bool& hasPlugin) const
{
    PluginParameters* parameters = GetSlotParameters(m_pSlot->GetValue());
    hasPlugin = parameters != nullptr;
    if (parameters == nullptr)
        return nullptr;
    const std::int32_t index = RoundToParameterIndex(m_pIndexParam->GetValue());
    if (index < 0 || index >= parameters->GetCount())
        return nullptr;
    return &parameters->GetAt(index);
}

Core::CCharString CPluginParameterTextAction::TextAtCurrentPosition(const PluginParameter& parameter) const
{
    const IConstParam& position = *GetPositionParam();
    return PluginParameterTextAt(parameter, AppEngine::ParamValueToPosition(position.GetInfo(), position.GetValue()));
}

void CPluginParameterTextAction::OnInputChanged()
{
    if (m_Sync)
        Execute();
}

} // namespace Corvel::Audio::PluginHost
