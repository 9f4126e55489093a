#pragma once

#include "DataModel/IConstCapture.h"
#include "DataModel/IConstSurfaceInfo.h"
#include "DataModel/IParamViewerConfig.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::Math {
class IBinaryFunction;
}

namespace Corvel::DataModel::Controls {

// A surface (a function of two variables) seen through three display axes: the x
// and y positions of a point give the z position of the surface's value there. Its
// capture state repeats the surface's gesture.
class ISurfaceViewer : public virtual Core::IConstCapture
{
public:
    virtual IParamViewerConfig& GetXConfig() = 0;
    virtual const IParamViewerConfig& GetXConfig() const = 0;
    virtual IParamViewerConfig& GetYConfig() = 0;
    virtual const IParamViewerConfig& GetYConfig() const = 0;
    virtual IParamViewerConfig& GetZConfig() = 0;
    virtual const IParamViewerConfig& GetZConfig() const = 0;
    // 0 when unbound.
    virtual double GetZPosition(bool clamp, double xPosition, double yPosition) const = 0;
    // Each axis back to its own number of values.
    virtual void ResetStepsCounts() = 0;
    // The surface or any axis changed.
    virtual Core::IEventProvider& GetEventProvider() const = 0;
    virtual Core::IEventProvider& GetConfigChangedEvent() const = 0;
    virtual Core::IEventProvider& GetZoomChangedEvent() const = 0;
    // Null when unbound.
    virtual const TIConstCaptureObject<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>*
    GetViewedObject() const = 0;
};

} // namespace Corvel::DataModel::Controls
