#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IConstObjectInfo.h"
#include "DataModel/INamedObjectsFactory.h"
#include "Runtime/IDynamicObject.h"

namespace Corvel::Audio::PluginHost {

// Hands a custom property value (a plug-in slot) the context of the property it is
// stored in, each part only when the value answers its interface: the description's
// metadata (IMetadataConnect), the host model's objects as preferences
// (IPreferencesConnect, for the call only), then the audio settings: a differing
// sample rate (ISampleRate) and the whole record (IAudioInit). Null arguments are
// skipped.
void ConnectModelContext(Runtime::IDynamicObject& value, const DataModel::IConstObjectInfo* description,
                         const Runtime::INamedObjectsFactory* hostModel, const DSP::CAudioInitInfo* settings);

// The preferences that a skin's "global" object offers as an interface, or null (also for
// no object).
const Runtime::INamedObjectsFactory* GetGlobalPreferences(const Runtime::IDynamicObject* global);

} // namespace Corvel::Audio::PluginHost
