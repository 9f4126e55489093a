#pragma once

#include <cstdint>
#include <vector>

#include "Containers/TOwnership.h"
#include "Core/CEventProvider.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IReverse.h"
#include "DataModel/MuxFunctions.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TMultipleCaptureObjectLink.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// Parameters that follow a group of parameters: the mux function reduces the source
// values (or their positions, normalised) to one, which the response function shapes
// and the reverse switch mirrors before it is written into the targets. Optional
// trigger bounds make source values inside them ignored.
class CMultipleCaptureParamLink
    : public TMultipleCaptureObjectLink<TIConstCaptureObject<double, IConstParamInfo>,
                                        TICaptureObject<double, IConstParamInfo>>,
      public virtual IReverse
{
public:
    using ISourceParam = TIConstCaptureObject<double, IConstParamInfo>;
    using ITargetParam = TICaptureObject<double, IConstParamInfo>;

    // The maximum as mux function and the linear response curve.
    CMultipleCaptureParamLink();
    ~CMultipleCaptureParamLink() override;

    void SetReverse(bool reverse) override;
    bool IsReverse() const override;
    Core::IEventProvider& GetReverseChangedEvent() const override;

    // Null leaves the targets alone at every update.
    void SetMuxFunction(MuxFunction function);
    // The curve of that index (ResponseCurves.h), borrowed.
    void SetResponseCurve(std::int32_t index);
    // Null stands for the identity. An owned old function that differs is destroyed.
    // Updates even a disabled link (modify-only excepted).
    void SetResponseFunction(const Math::IFunction* function, std::int32_t owned);
    const Math::IFunction& GetResponseFunction() const;
    void SetNormalized(bool normalized);
    bool IsNormalized() const;

    // The bounds only take effect from the next update.
    void SetTriggerMin(double minimum);
    void SetTriggerMax(double maximum);
    void EnableTriggerMin(bool enable);
    void EnableTriggerMax(bool enable);

protected:
    void Update(const ISourceParam* origin) override;

private:
    bool IsOutsideTrigger(double value) const;
    double ReduceSources();

    Core::TOwnership<const Math::IFunction> m_ResponseFunction;
    bool m_Reverse = false;
    mutable Core::CEventProvider m_ReverseChangedEvent;
    MuxFunction m_MuxFunction = &MuxMaximum;
    bool m_Normalized = false;
    double m_TriggerMin = 0.0;
    double m_TriggerMax = 0.0;
    bool m_TriggerMinOn = false;
    bool m_TriggerMaxOn = false;
    // Source positions of a normalised update; kept to reuse its storage.
    std::vector<double> m_Positions;
};

} // namespace Corvel::DataModel::Objects
