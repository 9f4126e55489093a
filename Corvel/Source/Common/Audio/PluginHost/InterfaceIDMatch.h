#pragma once
// How the hosting side's property values answer interface queries: by the identifier's text.
#include <cstring>

namespace Corvel::Audio::PluginHost {

// The asked identifier (null for none) names the interface `own`.
inline bool IsID(const char* given, const char* own) { return given != nullptr && std::strcmp(given, own) == 0; }

} // namespace Corvel::Audio::PluginHost
