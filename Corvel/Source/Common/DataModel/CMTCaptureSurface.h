#pragma once

#include "DataModel/CSurfaceInfo.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/TCaptureObject.h"
#include "System/CMTEventProvider.h"

namespace Corvel::DataModel::Objects {

// The thread-safe twin of CCaptureSurface: its events notify under their own locks
// and the optional object lock (not owned) serialises SetValue, AssignValue and the
// capture gestures. The function held belongs to the object and goes with the next
// change: another thread reads it only under the object lock. Starts as the
// descriptor's default, 0 everywhere.
class CMTCaptureSurface : public TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureSurface(Core::ILock* lock = nullptr);
    ~CMTCaptureSurface() override;
};

} // namespace Corvel::DataModel::Objects
