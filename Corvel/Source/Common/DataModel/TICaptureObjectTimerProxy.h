#pragma once

#include "DataModel/TICaptureObjectProxy.h"
#include "DataModel/TIConstCaptureObjectTimerProxy.h"

namespace Corvel::DataModel {

template <class Object>
class TICaptureObjectTimerProxy;

template <class T, class IConstXInfo>
class TICaptureObjectTimerProxy<TICaptureObject<T, IConstXInfo>>
    : public virtual TIConstCaptureObjectTimerProxy<TIConstCaptureObject<T, IConstXInfo>>,
      public virtual TICaptureObjectProxy<TICaptureObject<T, IConstXInfo>>
{
};

} // namespace Corvel::DataModel
