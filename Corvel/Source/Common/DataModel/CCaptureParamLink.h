#pragma once

#include <cstdint>

#include "Containers/TOwnership.h"
#include "Core/CEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IReverse.h"
#include "DataModel/TCaptureObjectLink.h"
#include "DataModel/TICaptureObject.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Objects {

// A parameter following another through a transfer function (a response curve
// or any function), optionally mirrored in the target range, mapped through the
// two descriptors' position mappers (normalised) or moved by the source's change
// instead of set (relative). A new target range is applied at once while the
// link is active. Single-threaded.
class CCaptureParamLink
    : public TCaptureObjectLink<TIConstCaptureObject<double, IConstParamInfo>, TICaptureObject<double, IConstParamInfo>>,
      public virtual IReverse
{
public:
    using ISourceParam = TIConstCaptureObject<double, IConstParamInfo>;
    using ITargetParam = TICaptureObject<double, IConstParamInfo>;

    CCaptureParamLink(const ISourceParam* source, ITargetParam* target);
    ~CCaptureParamLink() override;

    // Unless the link transfers on modification only, every change of a setting
    // below transfers at once, whatever the enabled and paused states (switching
    // relative on excepted).
    void SetReverse(bool reverse) override;
    bool IsReverse() const override;
    Core::IEventProvider& GetReverseChangedEvent() const override;

    void SetNormalised(bool normalised);
    bool IsNormalised() const;
    void SetRelative(bool relative);
    bool IsRelative() const;
    // The curve of that index (ResponseCurves.h), borrowed.
    void SetResponseCurve(std::int32_t index);
    // Null stands for the identity. An owned old function is destroyed.
    void SetTransferFunction(const Math::IFunction* function, std::int32_t owned);
    const Math::IFunction& GetTransferFunction() const;

    // The target value for a source value, in absolute mode.
    double Map(double sourceValue) const;

protected:
    void Transfer() override;
    void OnEnabled() override;
    void OnTargetDisconnecting() override;
    void OnTargetConnected() override;

private:
    void OnTargetInfoChanged();
    void TransferUnlessOnModificationOnly();

    Core::TOwnership<const Math::IFunction> m_TransferFunction;
    bool m_Reverse = false;
    mutable Core::CEventProvider m_ReverseChangedEvent;
    bool m_Normalised = false;
    bool m_Relative = false;
    double m_LastSourceValue = 0.0;
    Core::TCommand<CCaptureParamLink> m_TargetInfoCommand;
};

} // namespace Corvel::DataModel::Objects
