#pragma once

#include "Containers/IConstValueIterator.h"
#include "Core/IConstNamedAttributes.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include <angelscript/scriptdictionary.h>

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace Corvel::Test {

// The name and value pairs of a set; none for null.
inline std::map<std::string, std::string> AttributePairs(const Containers::IConstNamedAttributes* attributes)
{
    std::map<std::string, std::string> pairs;
    if (attributes == nullptr)
        return pairs;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes->CreateNamesIterator());
    for (names->First(); !names->IsEnd(); names->Next())
        pairs[names->GetCurrent()] = attributes->GetValue(names->GetCurrent());
    return pairs;
}

// An initialised script engine and an empty script dictionary, with helpers that put
// texts and nested dictionaries into it. Public, so that a table's cases can fill it.
class CScriptDictionaryFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(harness.initialised);
        engine = harness.engine.GetEngine();
        stringTypeId = engine->GetTypeIdByDecl("string");
        handleTypeId = engine->GetTypeIdByDecl("dictionary@");
        dictionary = CScriptDictionary::Create(engine);
    }
    void TearDown() override
    {
        if (dictionary != nullptr)
            dictionary->Release();
    }

    void SetText(CScriptDictionary& target, const char* key, const std::string& text) const
    {
        std::string value = text;
        target.Set(key, &value, stringTypeId);
    }
    std::string GetText(const char* key) const
    {
        std::string value;
        EXPECT_TRUE(dictionary->Get(key, &value, stringTypeId)) << key;
        return value;
    }
    // A new dictionary held by the entry of the key (the entry keeps the only reference).
    CScriptDictionary* AddNested(CScriptDictionary& parent, const char* key) const
    {
        CScriptDictionary* nested = CScriptDictionary::Create(engine);
        parent.Set(key, &nested, handleTypeId);
        nested->Release();
        return nested;
    }

    CASEngineHarness harness;
    AS_NAMESPACE_QUALIFIER asIScriptEngine* engine = nullptr;
    int stringTypeId = 0;
    int handleTypeId = 0;
    CScriptDictionary* dictionary = nullptr;
};

} // namespace Corvel::Test
