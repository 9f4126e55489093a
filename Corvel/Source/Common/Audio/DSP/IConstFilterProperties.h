#pragma once

#include "Containers/IConstValueVector.h"
#include "Containers/IConstVector.h"
#include "Core/IDirty.h"
#include "Core/IRefCountItem.h"

#include <cstdint>

namespace Corvel::Math {
class IFunction;
class IBinaryFunction;
} // namespace Corvel::Math

namespace Corvel::DataModel::Objects {
class IDynamicPropertyValue;
}

namespace Corvel::Audio::DSP {

// Kind indexes of a filter's input values, shared by the property sets, the variations
// and the filters' description collections.
inline constexpr std::int32_t kParamsKind = 0;
inline constexpr std::int32_t kStringsKind = 1;
inline constexpr std::int32_t kCurvesKind = 2;
inline constexpr std::int32_t kSurfacesKind = 3;
inline constexpr std::int32_t kCustomPropertiesKind = 4;
inline constexpr std::int32_t kPropertyKindCount = 5;

// Shared holders of the values of the kinds 1 to 4.
using IStringItem = Core::IRefCountItem<const char*>;
using ICurveItem = Core::IRefCountItem<const Math::IFunction&>;
using ISurfaceItem = Core::IRefCountItem<const Math::IBinaryFunction&>;
using ICustomPropertyItem = Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>;

// A filter's input values of the five kinds with one change flag per value. An entry
// of the kinds 1 to 4 may be empty in a scratch set; it must then not be read.
class IConstFilterProperties
{
public:
    virtual const Containers::IConstValueVector<double>& GetParamsValues() const = 0;
    virtual const Containers::IConstValueVector<IStringItem&>& GetStrings() const = 0;
    virtual const Containers::IConstValueVector<ICurveItem&>& GetCurves() const = 0;
    virtual const Containers::IConstValueVector<ISurfaceItem&>& GetSurfaces() const = 0;
    virtual const Containers::IConstValueVector<ICustomPropertyItem&>& GetCustomProperties() const = 0;
    // kind is one of the kind indexes above; it is not checked.
    virtual const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(std::int32_t kind) const = 0;
    virtual ~IConstFilterProperties() = default;
};

} // namespace Corvel::Audio::DSP
