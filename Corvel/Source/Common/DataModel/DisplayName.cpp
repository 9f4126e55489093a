/*
 * Has the object's metadata create a string object, copies its text and hands the object back to
 * the same metadata.
 */
#include "DataModel/DisplayName.h"

#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"

namespace Corvel::DataModel::Objects {

bool ReadDisplayName(const IConstObjectInfo& info, std::string& name)
{
    const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
    if (metadata == nullptr)
        return false;
    const char* interfaceID = ModelInterfaceIDs::kConstString;
    void* object = metadata->CreateObject("display_name", interfaceID, nullptr);
    if (object == nullptr)
        return false;
    using ConstString = TIConstCaptureObject<const char*, IConstStringInfo>;
    const char* text = static_cast<ConstString*>(object)->GetValue();
    // Copied before DestroyObject, since the text may live inside the object. A null text yields
    // an empty name and still true.
    name = text != nullptr ? text : "";
    metadata->DestroyObject(object, interfaceID);
    return true;
}

} // namespace Corvel::DataModel::Objects
