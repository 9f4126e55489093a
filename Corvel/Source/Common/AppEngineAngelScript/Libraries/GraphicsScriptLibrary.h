#pragma once

#include <angelscript.h>

namespace Corvel::AngelScriptEngine
{

// Registers the scripts' drawing library, everything in namespace "Cv::Graphics", and
// leaves the engine in the global namespace. The script engine loads it by the name
// "Cv::Graphics".
void RegisterGraphicsScriptLibrary(AS_NAMESPACE_QUALIFIER asIScriptEngine* engine);

} // namespace Corvel::AngelScriptEngine
