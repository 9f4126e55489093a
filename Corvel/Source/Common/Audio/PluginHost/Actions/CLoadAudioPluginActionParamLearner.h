#pragma once

#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CParameterListener.h"

#include <cstdint>

namespace Corvel::Audio::PluginHost
{

// In learn mode, ties the hosted parameter the user touches first to the first free
// control: the first event of a gesture (or a lone change) ties it and disarms the
// learner; a failed tie keeps it armed, so it tries again at the next event.
class CLoadAudioPluginAction::CParamLearner : public CParameterListener
{
public:
    CParamLearner(CLoadAudioPluginAction& action, std::int32_t index, const IConstParameter* parameter,
                  System::IThreadInvoker* invoker, bool armed);
    ~CParamLearner() override;

    std::int32_t GetIndex() const { return m_Index; }
    void SetArmed(bool armed) { m_Armed = armed; }
    bool IsArmed() const { return m_Armed; }

protected:
    void HandleCaptureBegun() override;
    void HandleValueChanged() override;
    void HandleCaptureEnded() override;

private:
    void Learn();

    CLoadAudioPluginAction& m_Action;
    const std::int32_t m_Index;
    bool m_Armed;
};

} // namespace Corvel::Audio::PluginHost
