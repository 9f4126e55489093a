#pragma once

#include "DataModel/IDisconnect.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/TIConstCaptureObject.h"
#include "DataModel/TIConstValue.h"

namespace Corvel::DataModel::Controls {

// A parameter rendered as text through a template; its value is the text, and its
// value-changed event tells that the text changed.
class IParamTextViewer : public virtual Core::TIConstValue<const char*>, public virtual Core::IDisconnect
{
public:
    // Null when unbound.
    virtual const TIConstCaptureObject<double, Objects::IConstParamInfo>* GetViewedObject() const = 0;
    // Binds the object (or none) and renders it.
    virtual void SetViewedObject(const TIConstCaptureObject<double, Objects::IConstParamInfo>* object) = 0;
};

} // namespace Corvel::DataModel::Controls
