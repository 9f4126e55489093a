#pragma once

#include "DataModel/TICaptureObject.h"
#include "DataModel/TIConstCaptureObjectProxy.h"

namespace Corvel::DataModel {

// The writable form of TIConstCaptureObjectProxy: writes go through to the source.
template <class Object>
class TICaptureObjectProxy;

template <class T, class IConstXInfo>
class TICaptureObjectProxy<TICaptureObject<T, IConstXInfo>>
    : public virtual TIConstCaptureObjectProxy<TIConstCaptureObject<T, IConstXInfo>>,
      public virtual TICaptureObject<T, IConstXInfo>
{
};

} // namespace Corvel::DataModel
