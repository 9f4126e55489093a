#pragma once

#include "DataModel/INamedObjectsFactory.h"

namespace Corvel::Audio::Plugin {

// A custom property value that takes objects from the metadata of the property it is
// stored in (a plug-in slot takes its audio set-up adjuster there).
class IMetadataConnect
{
public:
    static constexpr const char* kInterfaceID = "{0C7CC0AC-17AF-464C-B487-4463DAC47516}";

    // The value keeps what it made from the metadata, not the metadata itself.
    virtual void ConnectMetadata(const Runtime::INamedObjectsFactory& metadata) = 0;
    virtual void DisconnectMetadata() = 0;
    virtual ~IMetadataConnect() = default;
};

} // namespace Corvel::Audio::Plugin
