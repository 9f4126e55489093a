#include "Audio/PluginHost/HostedParameterMetadata.h"

#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ObjectMetadataHelpers.h"

namespace Corvel::Audio::PluginHost
{

namespace
{

DataModel::Objects::CMTSharedMetadata* MakeNotAutomatableMetadata(bool readOnly)
{
    auto* metadata = new DataModel::Objects::CMTSharedMetadata;
    metadata->AddConstParamItem(kAutomatableMetadataItem,
                                DataModel::Objects::CParamInfo(DataModel::Objects::kParamBoolean, "Automatable", "",
                                                               "Offered to mapping and learn if true", nullptr, 0.0,
                                                               1.0, 0.0));
    if (readOnly)
        metadata->AddReadOnlyParam();
    return metadata;
}

} // namespace

const Runtime::IClonableNamedObjectsFactory& GetNotAutomatableParameterMetadata(bool readOnly)
{
    // Parameters of plug-ins that outlive static destruction may still point here.
    static const Runtime::IClonableNamedObjectsFactory* const writable = MakeNotAutomatableMetadata(false);
    static const Runtime::IClonableNamedObjectsFactory* const readOnlyOne = MakeNotAutomatableMetadata(true);
    return readOnly ? *readOnlyOne : *writable;
}

bool IsParameterOfferedForMapping(const DataModel::IConstObjectInfo& info)
{
    if (DataModel::IsObjectReadOnly(info))
        return false;
    double automatable = 1.0;
    return !DataModel::ReadObjectMetadataValue(info, kAutomatableMetadataItem, automatable) || automatable != 0.0;
}

} // namespace Corvel::Audio::PluginHost
