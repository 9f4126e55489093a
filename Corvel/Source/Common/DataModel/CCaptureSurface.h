#pragma once

#include <cstdint>

#include "Core/CEventProvider.h"
#include "DataModel/CSurfaceInfo.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/TCaptureObject.h"

namespace Corvel::DataModel::Objects {

// A surface: a function of two variables with a CSurfaceInfo descriptor. A function
// set through SetValue is stored as an owned clone; setting the very object held
// changes nothing. Single-threaded.
class CCaptureSurface : public TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, Core::CEventProvider>
{
public:
    // With an initial function the object adopts it as it is, with the given owned
    // flag (0: the caller keeps it and keeps it alive); without one it holds a clone
    // of the descriptor's default, 0 everywhere.
    explicit CCaptureSurface(const Math::IBinaryFunction* initial = nullptr, std::int32_t owned = 1);
    ~CCaptureSurface() override;
};

} // namespace Corvel::DataModel::Objects
