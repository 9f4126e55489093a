#pragma once

#include "Core/CCharString.h"

namespace Corvel::Audio::PluginHost {

// Where hosted plug-ins' native preset files open by default: the user's Library
// "Audio/Presets" folder, or its "Audio" folder when that one does not exist; empty
// when the Library is unknown.
Core::CCharString GetHostedPresetsFolder();

} // namespace Corvel::Audio::PluginHost
