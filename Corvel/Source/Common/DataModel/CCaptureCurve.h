#pragma once

#include <cstdint>

#include "Core/CEventProvider.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/TCaptureObject.h"

namespace Corvel::DataModel::Objects {

// A curve: a function of one variable with a CCurveInfo descriptor. A function set
// through SetValue is stored as an owned clone; setting the very object held changes
// nothing. Single-threaded.
class CCaptureCurve : public TCaptureObject<IConstCurveInfo, CCurveInfo, Core::CEventProvider>
{
public:
    // With an initial function the object adopts it as it is, with the given owned
    // flag (0: the caller keeps it and keeps it alive); without one it holds a clone
    // of the identity f(x) = x.
    explicit CCaptureCurve(const Math::IFunction* initial = nullptr, std::int32_t owned = 1);
    ~CCaptureCurve() override;
};

} // namespace Corvel::DataModel::Objects
