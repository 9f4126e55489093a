#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"

namespace Corvel::Audio::PluginHost {

void CLoadAudioPluginAction::OnCaptureAsImpulse()
{
    m_CaptureAction.Execute();
}

bool CLoadAudioPluginAction::ConnectCapture(AppEngine::IAppModelConnect& model)
{
    m_CaptureAction.SetPluginPropertyID(m_Config.pluginPropertyID);
    m_CaptureAction.SetSampleRateParamID(m_Config.sampleRateParamID);
    m_CaptureAction.SetMaxBlockSizeParamID(m_Config.maxBlockSizeParamID);
    return m_CaptureAction.Connect(model);
}

void CLoadAudioPluginAction::DisconnectCapture()
{
    m_CaptureAction.Disconnect();
}

} // namespace Corvel::Audio::PluginHost
