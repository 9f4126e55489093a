#pragma once

#include "DataModel/IConstCapture.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IParamViewerConfig.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel::Controls {

// A widget's view of one parameter as a display position. Its capture state is the
// widget's own gesture; GetObjectCapture mirrors the parameter's, so a widget can
// show that someone else is editing it.
class IParamViewer : public virtual Core::IConstCapture, public virtual IParamViewerConfig
{
public:
    // Null when unbound.
    virtual const TIConstCaptureObject<double, Objects::IConstParamInfo>* GetViewedObject() const = 0;
    // The clamped position of the value last seen; 0 when unbound.
    virtual double GetPosition() const = 0;
    virtual const Core::IConstCapture& GetObjectCapture() const = 0;
    // Below the minimum, above the maximum or not a number.
    virtual bool IsOutOfRange() const = 0;
    // Whether the value's unclamped position lies inside the zoomed window.
    virtual bool IsInView() const = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() const = 0;
};

} // namespace Corvel::DataModel::Controls
