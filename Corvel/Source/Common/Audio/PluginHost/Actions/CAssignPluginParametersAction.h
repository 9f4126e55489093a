#pragma once

#include "AppEngine/CBaseCustomActionFactory.h"
#include "Audio/PluginHost/Actions/CPluginParameterTouchAction.h"

namespace Corvel::Audio::PluginHost {

// While assigning is on, every parameter of the slot's plug-in that the user touches is
// added to one row of the mapping table, so that one mapped parameter drives them all.
class CAssignPluginParametersAction : public CPluginParameterTouchAction
{
public:
    using CParamLearner = CPluginParameterTouchAction::CParamLearner;

    ~CAssignPluginParametersAction() override;

private:
    friend class CAssignPluginParametersActionFactory;

    bool ConnectTargets(AppEngine::IAppModelConnect& model) override;
    void DisconnectTargets() override;
    void OnParameterTouched(std::int32_t index) override;

    Core::CCharString m_MappingPropertyId;
    std::int32_t m_Row = -1;
    // Resolved by Connect, not owned.
    DataModel::Objects::ICaptureCustomProperty* m_pMappingProperty = nullptr;
};

class CAssignPluginParametersActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    AppEngine::ICustomActionFactory* Clone() const override;
    // Refuses a row that is negative or beyond what a mapping table holds.
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::Audio::PluginHost
