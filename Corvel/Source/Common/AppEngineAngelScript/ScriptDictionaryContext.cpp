#include "AppEngineAngelScript/ScriptDictionaryContext.h"

#include "Core/CNamedAttributes.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>

#include <new>
#include <string>

namespace Corvel::AngelScriptEngine {

std::unique_ptr<Containers::CNamedAttributes>
ReadDictionaryMetadata(const CScriptDictionary& dictionary, int dictionaryHandleTypeId, int stringTypeId)
{
    CScriptDictionary* metadata = nullptr;
    if (!dictionary.Get("[@METADATA]", &metadata, dictionaryHandleTypeId) || metadata == nullptr)
        return nullptr;
    CScriptArray* keys = metadata->GetKeys();
    if (keys == nullptr)
    {
        metadata->Release();
        return nullptr;
    }
    std::unique_ptr<Containers::CNamedAttributes> context(new (std::nothrow) Containers::CNamedAttributes());
    for (asUINT index = 0; context != nullptr && index < keys->GetSize(); ++index)
    {
        const auto* key = static_cast<const std::string*>(keys->At(index));
        std::string value;
        if (key != nullptr && metadata->Get(*key, &value, stringTypeId))
            context->SetValue(key->c_str(), value.c_str());
    }
    keys->Release();
    metadata->Release();
    return context;
}

const Containers::CNamedAttributes*
CachedScriptDictionaryContext(std::unique_ptr<Containers::CNamedAttributes>& cache,
                              const CScriptDictionary* dictionary, int dictionaryHandleTypeId,
                              int stringTypeId)
{
    if (cache == nullptr && dictionary != nullptr)
        cache = ReadDictionaryMetadata(*dictionary, dictionaryHandleTypeId, stringTypeId);
    return cache.get();
}

} // namespace Corvel::AngelScriptEngine
