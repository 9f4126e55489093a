#pragma once

#include <angelscript.h>

#include <memory>

BEGIN_AS_NAMESPACE
class CScriptDictionary;
END_AS_NAMESPACE

namespace Corvel::Containers {
class CNamedAttributes;
}

namespace Corvel::AngelScriptEngine {

// The string entries of the dictionary's sub-dictionary "[@METADATA]" as a new set, other
// entries left out; null when that entry is missing, not a dictionary handle or null.
// Only reads the dictionaries and gives back the reference it took.
std::unique_ptr<Containers::CNamedAttributes>
ReadDictionaryMetadata(const AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary, int dictionaryHandleTypeId,
                       int stringTypeId);

// The serialization context that a script puts in its dictionary: the string entries
// of the sub-dictionary "[@METADATA]" (other entries skipped). A stream tree's root
// keeps it in the cache: the one there, else one read now and kept; nothing is kept
// while the dictionary has no such sub-dictionary. Null without dictionary or context.
const Containers::CNamedAttributes*
CachedScriptDictionaryContext(std::unique_ptr<Containers::CNamedAttributes>& cache,
                              const AS_NAMESPACE_QUALIFIER CScriptDictionary* dictionary,
                              int dictionaryHandleTypeId, int stringTypeId);

} // namespace Corvel::AngelScriptEngine
