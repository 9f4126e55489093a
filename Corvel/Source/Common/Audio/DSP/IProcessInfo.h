#pragma once

#include "Audio/DSP/IIOConfiguration.h"
#include "Containers/IConstVector.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// The layouts a processor supports: itself the main layout, plus alternatives.
class IProcessInfo : public virtual IIOConfiguration
{
public:
    virtual const Containers::IConstVector<IIOConfiguration>& GetIOConfigurations() const = 0;
    // -1 names the main layout.
    virtual std::int32_t GetDefaultIOConfigurationIndex() const = 0;
};

} // namespace Corvel::Audio::DSP
