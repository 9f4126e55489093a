#pragma once

#include "DataModel/IDisconnect.h"
#include "DataModel/TICaptureObject.h"

namespace Corvel::DataModel {

// A writable model object that is tied to another object and can be detached from it.
template <class T, class IConstXInfo>
class TICaptureObjectWrapper : public virtual TICaptureObject<T, IConstXInfo>, public virtual Core::IDisconnect
{
};

} // namespace Corvel::DataModel
