#pragma once

#include "DataModel/ICaptureCustomProperty.h"

namespace Corvel::Audio::Plugin {

// Makes custom properties for whoever asks (the DSP-state property of the plug-in core).
class ICustomPropertyFactory
{
public:
    // A new property owned by the caller; null when none can be made.
    virtual DataModel::Objects::ICaptureCustomProperty* CreateCustomProperty() = 0;
    virtual ~ICustomPropertyFactory() = default;
};

} // namespace Corvel::Audio::Plugin
