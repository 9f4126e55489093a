#pragma once

#include "DataModel/TICaptureValueFactory.h"
#include "DataModel/TIConstCaptureObjectFactory.h"

namespace Corvel::DataModel {

template <class T, class IConstXInfo>
class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, IConstXInfo>,
                               public virtual TICaptureValueFactory<T>
{
public:
    // True when the kind takes its value from text (strings) and the value was set;
    // the other kinds ignore text.
    virtual bool SetValueFromText(const char* text) = 0;
};

} // namespace Corvel::DataModel
