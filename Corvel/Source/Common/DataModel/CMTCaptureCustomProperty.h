#pragma once

#include "DataModel/CCustomPropertyInfo.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/TCaptureObject.h"
#include "System/CMTEventProvider.h"

namespace Corvel::DataModel::Objects {

// The thread-safe twin of CCaptureCustomProperty (without a value handler): its events
// notify under their own locks and the optional object lock (not owned) serialises
// SetValue, AssignValue and the capture gestures. The value held belongs to the object
// and goes with the next change: another thread reads it only under the object lock.
// Starts as a clone of the descriptor's default, the empty value.
class CMTCaptureCustomProperty
    : public virtual TCaptureObject<IConstCustomPropertyInfo, CCustomPropertyInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureCustomProperty(Core::ILock* lock = nullptr);
    ~CMTCaptureCustomProperty() override;
};

} // namespace Corvel::DataModel::Objects
