#pragma once

#include "DataModel/CCurveInfo.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/TCaptureObject.h"
#include "System/CMTEventProvider.h"

namespace Corvel::DataModel::Objects {

// The thread-safe twin of CCaptureCurve: its events notify under their own locks and
// the optional object lock (not owned) serialises SetValue, AssignValue and the
// capture gestures. The function held belongs to the object and goes with the next
// change: another thread reads it only under the object lock. Starts as f(x) = x.
class CMTCaptureCurve : public TCaptureObject<IConstCurveInfo, CCurveInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureCurve(Core::ILock* lock = nullptr);
    ~CMTCaptureCurve() override;
};

} // namespace Corvel::DataModel::Objects
