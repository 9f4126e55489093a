#pragma once

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IParamPositionMapper.h"
#include "DataModel/IParamValueToText.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// Value types of parameters. A stored type above kParamBinary behaves like kParamReal.
enum : std::int32_t
{
    kParamBoolean = 0,
    kParamInteger = 1,
    kParamReal = 2,
    kParamBinary = 3,
};

// Read access to a parameter's descriptor.
class IConstParamInfo : public virtual IConstObjectInfo
{
public:
    virtual std::int32_t GetValueType() const = 0;
    // Never null: an empty text when none is stored.
    virtual const char* GetUnit() const = 0;
    // Never null.
    virtual const IParamValueToText* GetValueToText() const = 0;
    // Never null.
    virtual const IParamPositionMapper* GetPositionMapper() const = 0;
    virtual double GetMinValue() const = 0;
    virtual double GetDefaultValue() const = 0;
    virtual double GetMaxValue() const = 0;
};

} // namespace Corvel::DataModel::Objects

#include "Runtime/TTypeInfo.h"

namespace Corvel::Runtime {

template <>
struct TTypeInfo<DataModel::Objects::IConstParamInfo>
{
    static const char* GetID();
    static const char* GetName();
};

} // namespace Corvel::Runtime
