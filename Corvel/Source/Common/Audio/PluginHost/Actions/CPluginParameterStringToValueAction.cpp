#include "Audio/PluginHost/Actions/CPluginParameterStringToValueAction.h"

#include "AppEngine/ParamPositions.h"
#include "DataModel/IParamValueToText.h"

namespace Corvel::Audio::PluginHost {

CPluginParameterStringToValueAction::CPluginParameterStringToValueAction()
    : m_StringCaptureBegun(this, &CPluginParameterStringToValueAction::OnStringCaptureBegun)
    , m_StringCaptureEnded(this, &CPluginParameterStringToValueAction::OnStringCaptureEnded)
{
}

CPluginParameterStringToValueAction::~CPluginParameterStringToValueAction()
{
    CPluginParameterStringToValueAction::Disconnect();
}

void CPluginParameterStringToValueAction::Execute()
{
    if (!CanRun())
        return;
    bool hasPlugin = false;
    const PluginParameter* parameter = FindChosenParameter(hasPlugin);
    if (parameter == nullptr)
        return;
    m_Busy = true;
    const DataModel::Objects::IConstParamInfo& info = parameter->GetInfo();
    double value = 0.0;
    const DataModel::Objects::IParamValueToText* toText = info.GetValueToText();
    if (toText != nullptr && toText->TextToValue(m_pString->GetValue(), value)) {
        const double position = AppEngine::ParamValueToPosition(info, value);
        m_pPositionParam->SetValue(AppEngine::ParamPositionToValue(m_pPositionParam->GetInfo(), position));
    }
    // The user's text gives way to the plug-in's own rendering of the value it produced.
    if (m_Sync)
        m_pString->SetValue(TextAtCurrentPosition(*parameter).GetString());
    m_Busy = false;
}

bool CPluginParameterStringToValueAction::Connect(AppEngine::IAppModelConnect& model)
{
    Disconnect();
    ConnectSlotAndIndex(model);
    m_pPositionParam = ResolveObject<IParam>(model, m_PositionParamId, "object");
    m_pString = ResolveObject<IString>(model, m_StringId, "object");
    if (m_pString != nullptr) {
        FollowInput(m_pString->GetValueChangedEvent());
        if (m_Sync) {
            m_pString->GetCaptureBegunEvent().Connect(m_StringCaptureBegun);
            m_pString->GetCaptureEndedEvent().Connect(m_StringCaptureEnded);
        }
    }
    if (m_Sync)
        Execute();
    return m_pSlot != nullptr && m_pIndexParam != nullptr && m_pPositionParam != nullptr && m_pString != nullptr;
}

void CPluginParameterStringToValueAction::Disconnect()
{
    if (m_pString != nullptr) {
        m_pString->GetCaptureBegunEvent().DisconnectAll(&m_StringCaptureBegun);
        m_pString->GetCaptureEndedEvent().DisconnectAll(&m_StringCaptureEnded);
    }
    CPluginParameterTextAction::Disconnect();
    m_pPositionParam = nullptr;
}

void CPluginParameterStringToValueAction::OnStringCaptureBegun()
{
    if (m_pPositionParam != nullptr)
        m_pPositionParam->BeginCapture();
}

void CPluginParameterStringToValueAction::OnStringCaptureEnded()
{
    if (m_pPositionParam != nullptr)
        m_pPositionParam->EndCapture();
}

} // namespace Corvel::Audio::PluginHost
