#include "DataModel/CMTCaptureCustomProperty.h"

namespace Corvel::DataModel::Objects {

CMTCaptureCustomProperty::CMTCaptureCustomProperty(Core::ILock* lock)
    : TCaptureObject(lock)
{
}

CMTCaptureCustomProperty::~CMTCaptureCustomProperty() = default;

} // namespace Corvel::DataModel::Objects
