#pragma once

#include "DataModel/IConstCapture.h"
#include "DataModel/IConstCurveInfo.h"
#include "DataModel/IParamViewerConfig.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::Math {
class IFunction;
}

namespace Corvel::DataModel::Controls {

// A curve (a function of one variable) seen through two display axes: an x position
// gives the y position of the curve's value there. Its capture state repeats the
// curve's gesture.
class ICurveViewer : public virtual Core::IConstCapture
{
public:
    using ViewedCurve = TIConstCaptureObject<const Math::IFunction&, Objects::IConstCurveInfo>;

    // Vertical graphs run x from top to bottom and y from left to right.
    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    // Null when unbound.
    virtual const ViewedCurve* GetCurve() const = 0;
    // Unbound: the position of the y axis's default, so that graphs show a flat line.
    virtual double GetYPosition(bool clamp, double xPosition) const = 0;
    // Both axes back to their own number of values.
    virtual void RefreshConfigs() = 0;
    // The curve or any axis changed.
    virtual Core::IEventProvider& GetChangedEvent() const = 0;
    virtual Core::IEventProvider& GetConfigChangedEvent() const = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() const = 0;
};

} // namespace Corvel::DataModel::Controls
