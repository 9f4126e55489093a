#pragma once

#include "DataModel/IConstCapture.h"
#include "DataModel/TIConstValue.h"

namespace Corvel::DataModel {

template <class T>
class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture
{
};

} // namespace Corvel::DataModel
