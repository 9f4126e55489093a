#pragma once

#include "DataModel/IProxyValueUpdate.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel {

// A read-only capture object that mirrors another one through IProxyValueUpdate.
template <class ConstObject>
class TIConstCaptureObjectProxy;

template <class T, class IConstXInfo>
class TIConstCaptureObjectProxy<TIConstCaptureObject<T, IConstXInfo>>
    : public virtual TIConstCaptureObject<T, IConstXInfo>,
      public virtual IProxyValueUpdate
{
};

} // namespace Corvel::DataModel
