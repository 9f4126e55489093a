#pragma once

#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "DataModel/TICaptureObject.h"

namespace Corvel::DataModel::Objects {

// A custom property model object: an observable value of an open type.
using ICaptureCustomProperty = TICaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>;
using IConstCaptureCustomProperty = TIConstCaptureObject<const IDynamicPropertyValue&, IConstCustomPropertyInfo>;

} // namespace Corvel::DataModel::Objects

#include "Runtime/TTypeInfo.h"

namespace Corvel::Runtime {

template <>
struct TTypeInfo<DataModel::Objects::ICaptureCustomProperty>
{
    static const char* GetID() { return "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}"; }
    static const char* GetName() { return "ICaptureCustomProperty"; }
};

template <>
struct TTypeInfo<DataModel::Objects::IConstCaptureCustomProperty>
{
    static const char* GetID() { return "{3DBC9638-F75F-40c4-866D-74377031ECC8}"; }
    static const char* GetName() { return "IConstCaptureCustomProperty"; }
};

} // namespace Corvel::Runtime
