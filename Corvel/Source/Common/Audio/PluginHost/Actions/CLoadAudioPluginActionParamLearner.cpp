#include "Audio/PluginHost/Actions/CLoadAudioPluginActionParamLearner.h"

#include "AppEngine/SkinUI/ISkinUI.h"

namespace Corvel::Audio::PluginHost
{

CLoadAudioPluginAction::CParamLearner::CParamLearner(CLoadAudioPluginAction& action, std::int32_t index,
                                                     const IConstParameter* parameter,
                                                     System::IThreadInvoker* invoker, bool armed)
    : CParameterListener(parameter, invoker), m_Action(action), m_Index(index), m_Armed(armed)
{
}

CLoadAudioPluginAction::CParamLearner::~CParamLearner() = default;

void CLoadAudioPluginAction::CParamLearner::HandleCaptureBegun()
{
    Learn();
}
void CLoadAudioPluginAction::CParamLearner::HandleValueChanged()
{
    Learn();
}
void CLoadAudioPluginAction::CParamLearner::HandleCaptureEnded()
{
    Learn();
}

void CLoadAudioPluginAction::CParamLearner::Learn()
{
    // The first event of a gesture ties the parameter; the rest find the learner disarmed.
    // Events handed over before learn mode ended find the learner unlinked.
    if (!m_Armed || GetParameter() == nullptr)
        return;
    if (m_Action.m_pSkinData != nullptr)
        m_Action.m_pSkinData->BeginCapture();
    const bool tied = m_Action.LearnPluginParam(m_Index);
    m_Armed = !tied;
    if (!tied)
        m_Action.WriteMappingMessage("Mapping failed: no control available.");
    if (m_Action.m_pSkinData != nullptr)
        m_Action.m_pSkinData->EndCapture();
}

} // namespace Corvel::Audio::PluginHost
