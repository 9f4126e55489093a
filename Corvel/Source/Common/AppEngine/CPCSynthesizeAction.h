#pragma once

#include "AppEngine/CBaseCustomAction.h"
#include "AppEngine/CBaseCustomActionFactory.h"
#include "Core/CCharString.h"
#include "Core/TCommand.h"

#include <vector>

namespace Corvel::AppEngine::ModelActions
{

// Sets a list of parameters from a point (x, y) of the plane of an analysis that a
// custom property holds, and reports the analysed value set nearest to it. While x or y
// is being dragged the parameters stay inside one edit gesture, so that a host records
// the whole movement as one.
class CPCSynthesizeAction : public CBaseCustomAction
{
public:
    CPCSynthesizeAction();

    void Execute() override;
    // True when the property, x and y resolved.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    friend class CPCSynthesizeActionFactory;
    using IConstParam = LookupKinds::IConstParam;
    using IParam = LookupKinds::IParam;

    void OnCaptureBegun();
    void OnCaptureEnded();
    void EnterCapture();
    void LeaveCapture();
    bool IsLeftAlone(const IParam& param) const;

    Core::CCharString m_PropertyId;
    Core::CCharString m_XParamId;
    Core::CCharString m_YParamId;
    Core::CCharString m_ParamIds;
    Core::CCharString m_ClosestItemParamId;
    bool m_IgnoreLockedParams = false;
    Core::TCommand<CPCSynthesizeAction> m_CaptureBegunListener;
    Core::TCommand<CPCSynthesizeAction> m_CaptureEndedListener;
    // Open gestures of x and y, this action's own runs included.
    int m_CaptureDepth = 0;

    // Resolved by Connect, not owned.
    DataModel::Objects::IConstCaptureCustomProperty* m_pProperty = nullptr;
    IConstParam* m_pXParam = nullptr;
    IConstParam* m_pYParam = nullptr;
    std::vector<IParam*> m_Params;
    IParam* m_pClosestItemParam = nullptr;

    std::vector<double> m_Values;
};

class CPCSynthesizeActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override;
    // Always an action: every attribute is optional.
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;
};

} // namespace Corvel::AppEngine::ModelActions
