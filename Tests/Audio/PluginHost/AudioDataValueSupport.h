#pragma once

#include "Audio/PluginHost/IAudioData.h"
#include "DataModel/IDynamicPropertyValue.h"

namespace Corvel::Audio::PluginHost::TestSupport {

// The audio data a property value hands out, asked for by the interface ID spelled out, so
// that a changed ID fails the tests.
inline const DSP::IAudioData* DataOf(const DataModel::Objects::IDynamicPropertyValue& value)
{
    return static_cast<const DSP::IAudioData*>(value.GetInterface("{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}"));
}

} // namespace Corvel::Audio::PluginHost::TestSupport
