#pragma once

#include "Audio/DSP/CAudioInitInfo.h"
#include "DataModel/IConstObjectInfo.h"
#include "Runtime/IDynamicObject.h"

namespace Corvel::AppEngine {
class ISkinModel;
}

namespace Corvel::Audio::Plugin {

// Connects a custom property value of the plug-in to its context (see
// PluginHost::ConnectModelContext). The model's objects are offered as preferences
// through cross-thread proxies made on the model's own thread; the proxy factory lives
// for this call only. Null arguments are skipped.
void ExposeObjectsToModel(Runtime::IDynamicObject& value, const DataModel::IConstObjectInfo* description,
                          const AppEngine::ISkinModel* model, const DSP::CAudioInitInfo* settings);

} // namespace Corvel::Audio::Plugin
