/*
 * Turns the string entries of a script dictionary's "[@METADATA]" sub-dictionary into a native
 * attribute set, which the caching function builds on first need and then hands out as a pointer
 * the cache still owns.
 */
#include "AppEngineAngelScript/ScriptDictionaryContext.h"

#include "Core/CNamedAttributes.h"

#include <angelscript/scriptdictionary.h>

#include <new>
#include <string>

namespace Corvel::AngelScriptEngine {

std::unique_ptr<Containers::CNamedAttributes>
ReadDictionaryMetadata(const CScriptDictionary& dictionary, int dictionaryHandleTypeId, int stringTypeId)
{
    CScriptDictionary* metadata = nullptr;
    // A successful Get into a handle adds a reference, so every path past this check must reach
    // the Release below.
    if (!dictionary.Get("[@METADATA]", &metadata, dictionaryHandleTypeId) || metadata == nullptr)
        return nullptr;
    // A failed allocation gives null instead of throwing; the loop is then skipped and the
    // reference still released.
    std::unique_ptr<Containers::CNamedAttributes> context(new (std::nothrow) Containers::CNamedAttributes());
    // Texts are copied from where the dictionary keeps them, without a key array or a
    // lookup per key; entries of other types are left out.
    for (auto entry = metadata->begin(); context != nullptr && entry != metadata->end(); ++entry)
    {
        // The type id is compared first because the address is untyped.
        const auto* value = entry.GetTypeId() == stringTypeId
                                ? static_cast<const std::string*>(entry.GetAddressOfValue())
                                : nullptr;
        if (value != nullptr)
            context->SetValue(entry.GetKey().c_str(), value->c_str());
    }
    metadata->Release();
    return context;
}

const Containers::CNamedAttributes*
CachedScriptDictionaryContext(std::unique_ptr<Containers::CNamedAttributes>& cache,
                              const CScriptDictionary* dictionary, int dictionaryHandleTypeId,
                              int stringTypeId)
{
    // A filled cache wins even if the dictionary has changed since; a null result leaves it empty,
    // so the next call reads again.
    if (cache == nullptr && dictionary != nullptr)
        cache = ReadDictionaryMetadata(*dictionary, dictionaryHandleTypeId, stringTypeId);
    return cache.get();
}

} // namespace Corvel::AngelScriptEngine
