#pragma once

#include "DataModel/TICaptureValue.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel {

template <class T, class IConstXInfo>
class TICaptureObject : public virtual TIConstCaptureObject<T, IConstXInfo>,
                        public virtual TICaptureValue<T>
{
public:
    // True when the text was understood and the value set; otherwise nothing changes.
    virtual bool SetValueFromText(const char* text) = 0;
};

} // namespace Corvel::DataModel
