#include "DataModel/CMTCaptureSurface.h"

namespace Corvel::DataModel::Objects {

CMTCaptureSurface::CMTCaptureSurface(Core::ILock* lock)
    : TCaptureObject(lock)
{
}

CMTCaptureSurface::~CMTCaptureSurface() = default;

} // namespace Corvel::DataModel::Objects
