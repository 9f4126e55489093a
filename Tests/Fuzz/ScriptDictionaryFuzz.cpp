// The script dictionary read stream over dictionaries that scripts build: every typed
// read of every key (numbers from text, data from Base64 text, nested objects, the
// "[@METADATA]" context), nesting that reaches back to an enclosing dictionary, and
// what the reads give written again and read back the same.
//
// Input: a dictionary described entry by entry. Per dictionary: a count byte (0-7),
// then per entry a key (length byte 0-5, then its bytes) and a kind byte: 0 bool,
// 1 64-bit integer (8 bytes), 2 double (8 bytes), 3 text (length byte, bytes),
// 4 nested dictionary (up to 4 deep), 5 handle to an enclosing dictionary (index
// byte), 6 a "[@METADATA]" dictionary under the key.

#include "AppEngineAngelScript/CASDictionaryReadDataStream.h"
#include "AppEngineAngelScript/CASDictionaryWriteDataStream.h"
#include "AppEngineAngelScript/CASEngine.h"
#include "Containers/IConstValueIterator.h"
#include "Core/INamedAttributes.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <angelscript/scriptdictionary.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Corvel;
using AngelScriptEngine::CASDictionaryReadDataStream;
using AngelScriptEngine::CASDictionaryWriteDataStream;

namespace {

struct CScriptTypes
{
    AngelScriptEngine::CASEngine* owner;
    asIScriptEngine* engine;
    int stringTypeId;
    int dictionaryHandleTypeId;
};

const CScriptTypes& Types()
{
    // One engine for the whole run: initialising one costs far more than an input.
    static const CScriptTypes types = []
    {
        auto* owner = new AngelScriptEngine::CASEngine();
        Fuzz::Check(owner->Init(nullptr, true, false), "the engine initialises");
        asIScriptEngine* engine = owner->GetEngine();
        return CScriptTypes{owner, engine, engine->GetTypeIdByDecl("string"),
                            engine->GetTypeIdByDecl("dictionary@")};
    }();
    return types;
}

std::string Bytes(Fuzz::CInput& input, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && !input.Empty(); ++i)
        text += static_cast<char>(input.Byte());
    return text;
}

template <class T> T Number(Fuzz::CInput& input)
{
    const std::string bytes = Bytes(input, sizeof(T));
    T value{};
    std::memcpy(&value, bytes.data(), bytes.size());
    return value;
}

void Fill(Fuzz::CInput& input, CScriptDictionary& dictionary, std::vector<CScriptDictionary*>& enclosing,
          std::set<std::string>& keys)
{
    const CScriptTypes& types = Types();
    enclosing.push_back(&dictionary);
    const int count = input.Byte() % 8;
    for (int i = 0; i < count && !input.Empty(); ++i)
    {
        std::string key = Bytes(input, input.Byte() % 6);
        const int kind = input.Byte() % 7;
        if (kind == 6)
            key = "[@METADATA]";
        keys.insert(key);
        switch (kind)
        {
        case 0:
        {
            bool value = (input.Byte() & 1) != 0;
            dictionary.Set(key, &value, asTYPEID_BOOL);
            break;
        }
        case 1:
            dictionary.Set(key, Number<asINT64>(input));
            break;
        case 2:
            dictionary.Set(key, Number<double>(input));
            break;
        case 3:
        {
            std::string text = Bytes(input, input.Byte());
            dictionary.Set(key, &text, types.stringTypeId);
            break;
        }
        case 4:
        case 6:
        {
            CScriptDictionary* nested = CScriptDictionary::Create(types.engine);
            dictionary.Set(key, &nested, types.dictionaryHandleTypeId);
            if (enclosing.size() < 5)
                Fill(input, *nested, enclosing, keys);
            nested->Release();
            break;
        }
        default:
        {
            CScriptDictionary* target = enclosing[input.Byte() % enclosing.size()];
            dictionary.Set(key, &target, types.dictionaryHandleTypeId);
            break;
        }
        }
    }
    enclosing.pop_back();
}

// Follows the first nested object at every level: a dictionary that reaches back to
// an enclosing one must still end.
int Descend(const Serialization::IReadDataStream& stream, const std::vector<std::string>& keys)
{
    int depth = 0;
    for (const std::string& key : keys)
    {
        Test::CReadWith deeper(
            [&](const Serialization::IReadDataStream& inner)
            {
                depth = 1 + Descend(inner, keys);
                return true;
            });
        if (stream.ReadObject(key.c_str(), deeper))
            break;
    }
    return depth;
}

std::string DataOf(const Serialization::IReadDataStream& stream, const char* key, bool& ok)
{
    void* data = nullptr;
    std::uint64_t size = 0;
    ok = stream.ReadData64(key, data, size);
    std::string bytes;
    if (ok)
        bytes.assign(static_cast<const char*>(data), size);
    delete[] static_cast<char*>(data);
    return bytes;
}

// The data reads agree with each other, and what they give is written and read back.
void CheckData(const Serialization::IReadDataStream& stream, const char* key)
{
    bool ok64 = false;
    const std::string bytes = DataOf(stream, key, ok64);
    void* data = nullptr;
    std::int32_t size32 = 0;
    const bool ok32 = stream.ReadData(key, data, size32);
    Fuzz::Check(ok32 == ok64, "both data reads agree on success");
    if (ok32)
        Fuzz::Check(static_cast<std::size_t>(size32) == bytes.size() &&
                        std::memcmp(data, bytes.data(), bytes.size()) == 0,
                    "both data reads give the same bytes");
    delete[] static_cast<char*>(data);
    std::uint64_t needed = 0;
    Fuzz::Check(stream.ReadBuffer(key, nullptr, needed) == ok64,
                "the buffer read accepts what the data reads accept");
    if (!ok64)
        return;
    Fuzz::Check(needed == bytes.size(), "the buffer read announces the data's size");

    const CScriptTypes& types = Types();
    CScriptDictionary* copy = CScriptDictionary::Create(types.engine);
    {
        CASDictionaryWriteDataStream writer(types.engine, copy);
        Fuzz::Check(writer.WriteData("d", bytes.data(), bytes.size()), "data can be written");
        const CASDictionaryReadDataStream reader(types.engine, copy);
        bool again = false;
        Fuzz::Check(DataOf(reader, "d", again) == bytes && again, "written data reads back");
    }
    copy->Release();
}

void CheckNumbersAndText(const Serialization::IReadDataStream& stream, const char* key)
{
    const CScriptTypes& types = Types();
    CScriptDictionary* copy = CScriptDictionary::Create(types.engine);
    {
        CASDictionaryWriteDataStream writer(types.engine, copy);
        const CASDictionaryReadDataStream reader(types.engine, copy);
        std::int64_t integer = 0;
        if (stream.ReadInt64(key, integer))
        {
            std::int64_t again = ~integer;
            Fuzz::Check(writer.WriteInt64("i", integer) && reader.ReadInt64("i", again) && again == integer,
                        "an integer reads back");
        }
        double real = 0;
        if (stream.ReadDouble(key, real))
        {
            double again = 0;
            Fuzz::Check(writer.WriteDouble("d", real) && reader.ReadDouble("d", again) &&
                            Fuzz::SameNumber(again, real),
                        "a double reads back");
        }
        char* text = nullptr;
        if (stream.ReadString(key, text))
        {
            char* again = nullptr;
            Fuzz::Check(writer.WriteString("s", text) && reader.ReadString("s", again) &&
                            std::strcmp(again, text) == 0,
                        "a text reads back");
            delete[] again;
        }
        delete[] text;
    }
    copy->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CScriptTypes& types = Types();
    Fuzz::CInput input(data, size);
    CScriptDictionary* dictionary = CScriptDictionary::Create(types.engine);
    std::vector<CScriptDictionary*> enclosing;
    std::set<std::string> keySet{"", "[@METADATA]"};
    Fill(input, *dictionary, enclosing, keySet);
    // Enough keys to reach every kind of entry; the walk's cost grows with their cube.
    std::vector<std::string> keys(keySet.begin(), keySet.end());
    if (keys.size() > 24)
        keys.resize(24);
    {
        const CASDictionaryReadDataStream stream(types.engine, dictionary);
        Fuzz::Walk(stream, keys, 2);
        for (const std::string& key : keys)
        {
            CheckData(stream, key.c_str());
            CheckNumbersAndText(stream, key.c_str());
        }
        Fuzz::Check(Descend(stream, keys) <= CASDictionaryReadDataStream::kMaxNesting, "nesting ends");
        if (const Containers::INamedAttributes* context = stream.GetContext())
        {
            std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
                context->CreateNamesIterator());
            for (names->First(); !names->IsEnd(); names->Next())
                Fuzz::Check(context->GetValue(names->GetCurrent()) != nullptr,
                            "every context name has its value");
        }
    }
    dictionary->Release();
    // Dictionaries that hold each other are the collector's to free.
    types.engine->GarbageCollect(asGC_FULL_CYCLE);
    return 0;
}
