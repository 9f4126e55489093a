#pragma once

#include "DataModel/IConstSurfaceInfo.h"
#include "DataModel/TICaptureObject.h"
#include "Math/IBinaryFunction.h"

namespace Corvel::DataModel::Objects {

// A surface model object: an observable function of two variables.
using ICaptureSurface = TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>;
using IConstCaptureSurface = TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>;

} // namespace Corvel::DataModel::Objects

#include "Runtime/TTypeInfo.h"

namespace Corvel::Runtime {

template <>
struct TTypeInfo<DataModel::Objects::ICaptureSurface>
{
    static const char* GetID() { return "{98B642F9-935C-4f63-94FD-66A23E6E11B2}"; }
    static const char* GetName() { return "ICaptureSurface"; }
};

template <>
struct TTypeInfo<DataModel::Objects::IConstCaptureSurface>
{
    static const char* GetID() { return "{72BCFC64-1048-4321-BA13-3A56808BD2F3}"; }
    static const char* GetName() { return "IConstCaptureSurface"; }
};

} // namespace Corvel::Runtime
