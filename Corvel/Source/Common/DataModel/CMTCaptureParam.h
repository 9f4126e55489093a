#pragma once

#include "DataModel/CParamInfo.h"
#include "DataModel/TCaptureObject.h"
#include "System/CMTEventProvider.h"

namespace Corvel::DataModel::Objects {

// The thread-safe twin of CCaptureParam: its events notify under their own locks and
// the optional object lock (not owned) serialises SetValue, AssignValue and the
// capture gestures of every object that shares it. Built without a lock it is safe
// for one writer and any number of readers: the value is an atomic double.
// It always clamps.
class CMTCaptureParam : public TCaptureObject<IConstParamInfo, CParamInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureParam(Core::ILock* lock = nullptr);

    void ApplyValue(double value) override;
};

} // namespace Corvel::DataModel::Objects
