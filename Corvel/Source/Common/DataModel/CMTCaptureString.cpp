#include "DataModel/CMTCaptureString.h"

namespace Corvel::DataModel::Objects {

CMTCaptureString::CMTCaptureString(Core::ILock* lock)
    : TCaptureObject(lock)
{
}

} // namespace Corvel::DataModel::Objects
