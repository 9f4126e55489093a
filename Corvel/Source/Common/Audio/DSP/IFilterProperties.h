#pragma once

#include "Audio/DSP/IConstFilterProperties.h"
#include "Containers/IValueVector.h"
#include "Containers/IVector.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// The writable side of a property set: storing a value does not set its flag, the
// writer does.
class IFilterProperties : public virtual IConstFilterProperties
{
public:
    using IConstFilterProperties::GetCurves;
    using IConstFilterProperties::GetCustomProperties;
    using IConstFilterProperties::GetDirtyFlags;
    using IConstFilterProperties::GetParamsValues;
    using IConstFilterProperties::GetStrings;
    using IConstFilterProperties::GetSurfaces;

    virtual Containers::IValueVector<double>& GetParamsValues() = 0;
    virtual Containers::IValueVector<IStringItem&>& GetStrings() = 0;
    virtual Containers::IValueVector<ICurveItem&>& GetCurves() = 0;
    virtual Containers::IValueVector<ISurfaceItem&>& GetSurfaces() = 0;
    virtual Containers::IValueVector<ICustomPropertyItem&>& GetCustomProperties() = 0;
    virtual Containers::IVector<Core::IDirty>& GetDirtyFlags(std::int32_t kind) = 0;
};

} // namespace Corvel::Audio::DSP
