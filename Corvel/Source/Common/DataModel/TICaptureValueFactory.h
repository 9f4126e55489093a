#pragma once

#include "DataModel/ICapture.h"
#include "DataModel/TIConstCaptureValueFactory.h"
#include "DataModel/TIValueFactory.h"

namespace Corvel::DataModel {

template <class T>
class TICaptureValueFactory : public virtual Core::TIValueFactory<T>,
                              public virtual TIConstCaptureValueFactory<T>,
                              public virtual Core::ICapture
{
};

} // namespace Corvel::DataModel
