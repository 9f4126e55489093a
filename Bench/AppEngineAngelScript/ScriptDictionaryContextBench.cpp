// The metadata of a script dictionary whose "[@METADATA]" holds 100 texts, read into a
// new attribute set, against reading the same 100 keys with CScriptDictionary::Get alone.
// Goal: at most 2x ("x_get").

#include "AppEngineAngelScript/ScriptDictionaryContext.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/CNamedAttributes.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptstdstring.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Corvel;

namespace {

// Sets both how many keys are stored and the count the result is checked against, so the two can't
// drift apart.
constexpr int kEntries = 100;

void BM_DictionaryMetadataAgainstGet(benchmark::State& state)
{
    asIScriptEngine* engine = asCreateScriptEngine();
    RegisterStdString(engine);
    RegisterScriptArray(engine, true);
    RegisterScriptDictionary(engine);
    // The type ids exist only once the add-ons are registered, and the dictionary add-on itself
    // needs the string and array types registered before it.
    const int stringTypeId = engine->GetTypeIdByDecl("string");
    const int handleTypeId = engine->GetTypeIdByDecl("dictionary@");

    CScriptDictionary* dictionary = CScriptDictionary::Create(engine);
    CScriptDictionary* metadata = CScriptDictionary::Create(engine);
    std::vector<std::string> keys;
    for (int i = 0; i < kEntries; ++i)
    {
        keys.push_back("name" + std::to_string(i));
        // Each text is 16 or 17 characters long: 15 for "value of entry " plus one or two digits.
        std::string value = "value of entry " + std::to_string(i);
        metadata->Set(keys.back(), &value, stringTypeId);
    }
    // For a handle type, Set takes the address of the pointer and adds its own reference. The
    // Release that follows drops the creator's, so the outer dictionary alone keeps metadata
    // alive, and the pointer is still good for the check below.
    dictionary->Set("[@METADATA]", &metadata, handleTypeId);
    metadata->Release();

    // The attribute set holds every key with the very text Get copies out.
    {
        std::unique_ptr<Containers::CNamedAttributes> read =
            AngelScriptEngine::ReadDictionaryMetadata(*dictionary, handleTypeId, stringTypeId);
        // The count catches surplus entries, the loop missing or different ones. Once same is
        // false, read is no longer touched, which covers a null result.
        bool same = read != nullptr && read->GetCount() == kEntries;
        for (const std::string& key : keys)
        {
            std::string value;
            metadata->Get(key, &value, stringTypeId);
            const char* text = same ? read->GetValue(key.c_str()) : nullptr;
            same = same && text != nullptr && value == text;
        }
        if (!Bench::CheckSameResult(state, same, "the metadata read and Get gave different texts"))
        {
            dictionary->Release();
            engine->ShutDownAndRelease();
            return;
        }
    }
    Bench::CPairedTimes times("get", 8);
    times.Run(
        state,
        [&] {
            // The set is built and destroyed inside the lambda, so both costs are timed.
            std::unique_ptr<Containers::CNamedAttributes> read =
                AngelScriptEngine::ReadDictionaryMetadata(*dictionary, handleTypeId, stringTypeId);
            benchmark::DoNotOptimize(read.get());
        },
        [&] {
            // The same handle taken and given back, and each text copied out once.
            CScriptDictionary* held = nullptr;
            // Get adds a reference to the handle it hands out, so each run must release held or
            // the count would grow with every run.
            if (!dictionary->Get("[@METADATA]", &held, handleTypeId) || held == nullptr)
                return;
            for (const std::string& key : keys)
            {
                std::string value;
                held->Get(key, &value, stringTypeId);
                benchmark::DoNotOptimize(value.data());
            }
            held->Release();
        });

    // The dictionary goes before its engine, and takes the metadata with it as the last holder.
    dictionary->Release();
    engine->ShutDownAndRelease();
}
BENCHMARK(BM_DictionaryMetadataAgainstGet)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
