/*
 * Checks what ReadDictionaryMetadata gives for a table of dictionary contents. Each case fills the
 * fixture's shared dictionary, and the loop notes sizes and reference count, reads the metadata
 * once and compares the result with the expected pairs. The same numbers are then compared again,
 * which shows that reading changed neither dictionary.
 */
#include "AppEngineAngelScript/ScriptDictionaryContext.h"

#include "Core/CNamedAttributes.h"
#include "Tests/AppEngineAngelScript/ScriptDictionaryFixture.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

using Corvel::AngelScriptEngine::ReadDictionaryMetadata;
using Corvel::Containers::CNamedAttributes;
using Corvel::Test::AttributePairs;
using Corvel::Test::CScriptDictionaryFixture;

namespace {

using Pairs = std::map<std::string, std::string>;

class ScriptDictionaryMetadata : public CScriptDictionaryFixture
{
};

TEST_F(ScriptDictionaryMetadata, OnlyADictionaryUnderTheReservedKeyGivesItsTextPairs)
{
    // Fills the dictionary; gives the metadata dictionary when it made one.
    using Fill = std::function<CScriptDictionary*(ScriptDictionaryMetadata&)>;
    // A null result and an empty one mean different things: nullopt expects no object at all,
    // while Pairs{} expects an object without pairs.
    const struct
    {
        const char* name;
        Fill fill;
        std::optional<Pairs> expected; // none: null
    } cases[] = {
        {"no metadata entry",
         [](ScriptDictionaryMetadata& t) {
             t.SetText(*t.dictionary, "gain", "0.5");
             return nullptr;
         },
         std::nullopt},
        {"a text under the key",
         [](ScriptDictionaryMetadata& t) {
             t.SetText(*t.dictionary, "[@METADATA]", "Preset");
             return nullptr;
         },
         std::nullopt},
        {"a number under the key",
         [](ScriptDictionaryMetadata& t) {
             // The explicit type picks the integer overload of Set; a plain 7 would convert
             // equally well to the double one and not compile.
             t.dictionary->Set("[@METADATA]", asINT64{7});
             return nullptr;
         },
         std::nullopt},
        {"a null handle under the key",
         [](ScriptDictionaryMetadata& t) {
             // The entry exists and has the handle type, yet holds null, so matching the type id
             // alone does not prove there is a dictionary to read.
             CScriptDictionary* none = nullptr;
             t.dictionary->Set("[@METADATA]", &none, t.handleTypeId);
             return nullptr;
         },
         std::nullopt},
        {"an empty metadata dictionary", [](ScriptDictionaryMetadata& t) { return t.AddNested(*t.dictionary, "[@METADATA]"); },
         Pairs{}},
        {"a text, a number and the empty text",
         [](ScriptDictionaryMetadata& t) {
             // Of three entries two come back: the number 3.0 is left out, while "remark" stays
             // with its empty text.
             CScriptDictionary* metadata = t.AddNested(*t.dictionary, "[@METADATA]");
             t.SetText(*metadata, "ApplicativeContext", "Preset");
             metadata->Set("count", 3.0);
             t.SetText(*metadata, "remark", "");
             return metadata;
         },
         Pairs{{"ApplicativeContext", "Preset"}, {"remark", ""}}},
        {"no text among the metadata",
         [](ScriptDictionaryMetadata& t) {
             CScriptDictionary* metadata = t.AddNested(*t.dictionary, "[@METADATA]");
             CScriptDictionary* inner = CScriptDictionary::Create(t.engine);
             metadata->Set("inner", &inner, t.handleTypeId);
             // Set took its own reference for the handle, so giving up the one from Create leaves
             // the metadata as the owner.
             inner->Release();
             metadata->Set("flag", asINT64{1});
             return metadata;
         },
         Pairs{}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A "[@METADATA]" entry left by an earlier case would make results depend on the order of
        // the table.
        dictionary->DeleteAll();
        CScriptDictionary* metadata = c.fill(*this);
        const int references = metadata != nullptr ? metadata->GetRefCount() : 0;
        const asUINT metadataSize = metadata != nullptr ? metadata->GetSize() : 0;
        const asUINT size = dictionary->GetSize();

        const std::unique_ptr<CNamedAttributes> read = ReadDictionaryMetadata(*dictionary, handleTypeId, stringTypeId);
        // A mismatch must end the test here, since the comparison below dereferences the expected
        // pairs.
        ASSERT_EQ(read != nullptr, c.expected.has_value());
        if (read != nullptr)
        {
            EXPECT_EQ(AttributePairs(read.get()), *c.expected);
        }
        // Only read: every reference taken is given back and no entry comes or goes.
        if (metadata != nullptr)
        {
            EXPECT_EQ(metadata->GetRefCount(), references);
            EXPECT_EQ(metadata->GetSize(), metadataSize);
        }
        EXPECT_EQ(dictionary->GetSize(), size);
    }
}

} // namespace
