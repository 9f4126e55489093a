#include "DataModel/ObjectMetadataHelpers.h"

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel {

bool IsObjectReference(const IConstObjectInfo& info)
{
    using IConstCaptureParam = TIConstCaptureObject<double, Objects::IConstParamInfo>;

    const Runtime::INamedObjectsFactory* metadata = info.GetMetadata();
    if (metadata == nullptr)
        return false;
    auto* item = static_cast<IConstCaptureParam*>(
        metadata->CreateObject("is_reference", ModelInterfaceIDs::kConstParam, nullptr));
    if (item == nullptr)
        return false;
    const bool reference = item->GetValue() > 0.0;
    if (!metadata->DestroyObject(item, ModelInterfaceIDs::kConstParam))
        delete item;
    return reference;
}

} // namespace Corvel::DataModel
