#pragma once

#include <cstdint>

#include "Core/IEventProvider.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IReverse.h"
#include "Math/IFunction.h"

namespace Corvel::DataModel::Controls {

// How a parameter's values map to display positions (0 to 1 along a control's
// travel) and back: range, response curve, logarithmic scale or the parameter's
// own mapper, steps, reversal and zoom. Every setting that moves positions
// notifies the changed provider (GetEventProvider).
class IParamViewerConfig : public virtual IReverse
{
public:
    // The followed descriptor, or null.
    virtual const Objects::IConstParamInfo* GetParamInfo() const = 0;

    // A response curve kind (6 linear; see GetValueCurveFunctions).
    virtual void SetValueCurve(std::int32_t kind) = 0;
    // Static functions, not owned; null stands for the identity.
    virtual void SetValueCurveFunctions(const Math::IFunction* inverse, const Math::IFunction* forward) = 0;
    virtual void SetLogarithmic(bool logarithmic) = 0;
    virtual void SetUseParamMapper(bool use) = 0;

    // At least 1.
    virtual void SetZoom(double zoom) = 0;
    virtual double GetZoom() const = 0;
    // Which part of the zoomed travel shows: 0 the start, 1 the end.
    virtual void SetZoomOffset(double offset) = 0;
    virtual double GetZoomOffset() const = 0;
    // With zoom steps, zooming in multiplies the steps.
    virtual void SetZoomSteps(bool zoomSteps) = 0;
    virtual bool GetZoomSteps() const = 0;
    virtual void SetZoomStepsBase(std::int32_t base) = 0;
    // -1: no limit.
    virtual void SetZoomStepsMax(std::int32_t maximum) = 0;

    // -1 continuous, else the number of positions; a stepped parameter limits it to
    // its own number of values.
    virtual void SetStepsCount(std::int32_t count) = 0;
    virtual std::int32_t GetStepsCount() const = 0;
    // The steps count with zoom steps applied.
    virtual std::int32_t GetEffectiveStepsCount() const = 0;
    // How many steps the zoomed window shows.
    virtual double GetVisibleStepsCount() const = 0;
    // Back to the parameter's own number of values (continuous for reals).
    virtual void ResetStepsCount() = 0;

    virtual double GetDefaultPosition(bool clamp) const = 0;
    virtual double GetStartPosition(bool clamp) const = 0;
    virtual double GetEndPosition(bool clamp) const = 0;
    virtual double ValueToPosition(bool clamp, double value) const = 0;
    virtual double PositionToValue(double position) const = 0;

    virtual Core::IEventProvider& GetEventProvider() const = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() const = 0;
    virtual Core::IEventProvider& GetZoomOffsetChangedEvent() const = 0;
    virtual Core::IEventProvider& GetParamInfoChangedEvent() const = 0;
};

} // namespace Corvel::DataModel::Controls
