#pragma once

#include "DataModel/IDisconnect.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel {

// A read-only model object that follows other objects and can be detached from them.
template <class T, class IConstXInfo>
class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect,
                                    public virtual TIConstCaptureObject<T, IConstXInfo>
{
};

} // namespace Corvel::DataModel
