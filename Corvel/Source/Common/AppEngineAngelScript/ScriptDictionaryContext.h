#pragma once

#include <angelscript.h>

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Corvel::Containers {
class CNamedAttributes;
}

namespace Corvel::AngelScriptEngine {

// The serialization context that a script puts in its dictionary: the string entries
// of the sub-dictionary "[@METADATA]" as a new set that the caller deletes (other
// entries skipped). Null when there is no such sub-dictionary.
Containers::CNamedAttributes*
CreateScriptDictionaryContext(const AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary,
                              int dictionaryHandleTypeId, int stringTypeId);

} // namespace Corvel::AngelScriptEngine
