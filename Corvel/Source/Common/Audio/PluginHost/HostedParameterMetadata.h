#pragma once

#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IClonableNamedObjectsFactory.h"

namespace Corvel::Audio::PluginHost
{

// A hosted plug-in's parameter keeps its index whatever its plug-in allows, so that stored
// mapping indexes stay valid; what hosts may not drive is told by its metadata instead:
// "automatable" 0 for one that mapping and learn must not offer, and "read_only" on besides
// for one that refuses writes from our side.
inline constexpr const char* kAutomatableMetadataItem = "automatable";

// Shared, process-wide metadata for such a parameter; never freed.
const Runtime::IClonableNamedObjectsFactory& GetNotAutomatableParameterMetadata(bool readOnly);

// True unless the metadata says "automatable" 0 or "read_only": mapping and learn offer it.
bool IsParameterOfferedForMapping(const DataModel::IConstObjectInfo& info);

} // namespace Corvel::Audio::PluginHost
