#pragma once

#include "Core/IRefreshTime.h"
#include "DataModel/TIConstCaptureObjectProxy.h"

namespace Corvel::DataModel {

// A proxy that updates itself on a periodic timer whose period it exposes.
template <class ConstObject>
class TIConstCaptureObjectTimerProxy;

template <class T, class IConstXInfo>
class TIConstCaptureObjectTimerProxy<TIConstCaptureObject<T, IConstXInfo>>
    : public virtual TIConstCaptureObjectProxy<TIConstCaptureObject<T, IConstXInfo>>,
      public virtual Core::IRefreshTime
{
};

} // namespace Corvel::DataModel
