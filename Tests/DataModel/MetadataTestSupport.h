#pragma once

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"

#include <limits>

namespace Corvel::Test {

// The value of a descriptor's metadata parameter, or NaN when it has none by that name.
inline double ReadMetadataParam(const DataModel::IConstObjectInfo& info, const char* name)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
    if (metadata == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    using IConstCaptureParam = DataModel::TIConstCaptureObject<double, DataModel::Objects::IConstParamInfo>;
    auto* item = static_cast<IConstCaptureParam*>(
        metadata->CreateObject(name, DataModel::ModelInterfaceIDs::kConstParam, nullptr));
    if (item == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    const double value = item->GetValue();
    metadata->DestroyObject(item, DataModel::ModelInterfaceIDs::kConstParam);
    return value;
}

} // namespace Corvel::Test
