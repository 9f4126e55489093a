#pragma once

#include "DataModel/ICaptureCurve.h"
#include "DataModel/TCaptureObjectLink.h"

namespace Corvel::DataModel::Objects {

// A curve that follows another curve: each change of the source's function is
// cloned into the target, and edit gestures are mirrored.
class CCaptureCurveLink : public TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    CCaptureCurveLink(const IConstCaptureCurve* source, ICaptureCurve* target)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Corvel::DataModel::Objects
