#pragma once

#include "DataModel/IConstCapture.h"
#include "DataModel/TIConstValueFactory.h"

namespace Corvel::DataModel {

// A value factory with an edit-gesture state.
template <class T>
class TIConstCaptureValueFactory : public virtual Core::TIConstValueFactory<T>, public virtual Core::IConstCapture
{
};

} // namespace Corvel::DataModel
