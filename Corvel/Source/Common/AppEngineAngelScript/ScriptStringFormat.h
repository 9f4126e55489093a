#pragma once

#include <angelscript.h>

namespace Corvel::AngelScriptEngine {

// The library's standard string add-on, with its number formatting ("formatInt",
// "formatUInt", "formatFloat") under the same declarations but sized to the text it
// makes: the add-on's own formats into a buffer guessed from the width and precision,
// which large values and widths overrun. A field wider than kScriptFormatFieldLimit
// characters raises a script exception.
void RegisterStdStringWithSizedFormatting(AS_NAMESPACE_QUALIFIER asIScriptEngine* engine);

inline constexpr unsigned int kScriptFormatFieldLimit = 65536;

} // namespace Corvel::AngelScriptEngine
