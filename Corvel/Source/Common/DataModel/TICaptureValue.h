#pragma once

#include "DataModel/ICapture.h"
#include "DataModel/TIConstCaptureValue.h"
#include "DataModel/TIValue.h"

namespace Corvel::DataModel {

template <class T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture
{
};

} // namespace Corvel::DataModel
