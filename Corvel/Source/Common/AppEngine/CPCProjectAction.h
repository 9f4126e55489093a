#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Core/CCharString.h"

#include <vector>

namespace Corvel::AppEngine::ModelActions
{

// Places the current values of a list of parameters on the plane of an analysis that a
// custom property holds, and moves x and y there.
class CPCProjectAction : public CBaseCustomAction
{
public:
    // Does nothing unless every listed parameter resolved and their number is the
    // analysis' variable count.
    void Execute() override;
    // True when the property, x and y resolved.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class CPCProjectActionFactory;
    using IParam = LookupKinds::IParam;

    Core::CCharString m_PropertyId;
    Core::CCharString m_ParamIds;
    Core::CCharString m_XParamId;
    Core::CCharString m_YParamId;

    // Resolved by Connect, not owned.
    DataModel::Objects::IConstCaptureCustomProperty* m_pProperty = nullptr;
    IParam* m_pXParam = nullptr;
    IParam* m_pYParam = nullptr;
    std::vector<IParam*> m_Params;

    std::vector<double> m_Values;
};

class CPCProjectActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    // Always an action: every attribute is optional.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::ModelActions
