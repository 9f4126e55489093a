#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "Audio/PluginHost/Actions/CPluginParameterTouchAction.h"

namespace Corvel::Audio::PluginHost {

// While learning is on, every parameter of the slot's plug-in that the user touches is
// reported to the skin: its index and the slot's mapping index go into two parameters.
class CLearnPluginParameterAction : public CPluginParameterTouchAction
{
public:
    using CParamLearner = CPluginParameterTouchAction::CParamLearner;

    ~CLearnPluginParameterAction() override;

private:
    friend class CLearnPluginParameterActionFactory;

    bool ConnectTargets(AppEngine::IAppModelConnect& model) override;
    void DisconnectTargets() override;
    void OnParameterTouched(std::int32_t index) override;

    Core::CCharString m_PluginIndexParamId;
    Core::CCharString m_ParamIndexParamId;
    // Resolved by Connect, not owned.
    IParam* m_pPluginIndexParam = nullptr;
    IParam* m_pParamIndexParam = nullptr;
};

class CLearnPluginParameterActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    AppEngine::ICustomActionFactory* Clone() const override;
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::Audio::PluginHost
