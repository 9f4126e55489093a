#pragma once

#include "DataModel/IParamTextViewer.h"
#include "DataModel/TICaptureObject.h"
#include "DataModel/TICaptureValue.h"

namespace Corvel::DataModel::Controls {

// A parameter edited as text: a typed text is parsed into the parameter, then
// replaced by the rendering of the value actually set.
class IParamTextControl : public virtual IParamTextViewer, public virtual TICaptureValue<const char*>
{
public:
    virtual TICaptureObject<double, Objects::IConstParamInfo>* GetControlledObject() const = 0;
};

} // namespace Corvel::DataModel::Controls
