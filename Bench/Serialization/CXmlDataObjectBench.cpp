// Save + load of a 500-value state through CXmlDataObject against building,
// printing and parsing the same tree with tinyxml2 directly. Goal: at most 2x.
//
// Reading a long list item by item from a loaded document (a list of names, and
// a memory object of as many values), at 5,000 and 20,000 items. Every lookup
// must cost constant time: 20,000 items at most about 4x 5,000. Yardstick:
// tinyxml2 with a hand-made hash index over the element doing the same reads;
// the plain walk over the element (what each lookup used to do) is shown too.
// Loading is timed apart (and paused in the read benchmarks, whose iteration
// counts are fixed to keep the run short): tinyxml2's parser checks each
// attribute against all earlier ones of its element, which no reader can avoid.
//
// Writing a memory object of 5,000 and 20,000 values (its sorted names as the
// attributes of "ids"): each value must cost constant time, so 20,000 grow from
// 5,000 as the hand-indexed reads above do on the same machine. Yardstick: the
// same tree built with tinyxml2's own SetAttribute, which walks an element's
// attributes before adding one (what the stream did), and grows about 16x.

#include "Serialization/CXmlDataObject.h"

#include "Serialization/CMemDataObject.h"
#include "Serialization/TDynamicVectorDeSerializer.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Tests/Serialization/LongListDocuments.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Corvel::Serialization;

namespace {

constexpr int kObjects = 50;
constexpr int kValuesPerObject = 10;

// A state of 50 nested objects of 10 values each: doubles, integers, booleans
// and a string, as a plug-in state holds them.
struct CStateNames
{
    std::vector<std::string> objects;
    std::vector<std::string> values;
    CStateNames()
    {
        for (int i = 0; i < kObjects; ++i)
            objects.push_back("object" + std::to_string(i));
        for (int i = 0; i < kValuesPerObject; ++i)
            values.push_back("value" + std::to_string(i));
    }
};

const CStateNames& Names()
{
    static const CStateNames names;
    return names;
}

double ValueOf(int object, int value)
{
    return object * 0.37 + value * 1.0e-3 + 0.1;
}

struct CObjectWriter : ISerialize
{
    int index = 0;
    bool Serialize(IWriteDataStream& stream) const override
    {
        const auto& names = Names().values;
        bool ok = true;
        for (int v = 0; v < kValuesPerObject; ++v)
        {
            const char* name = names[v].c_str();
            if (v < 6)
            {
                const double value = ValueOf(index, v);
                ok &= stream.WriteDouble(name, value);
            }
            else if (v < 8)
            {
                const int32_t value = index * 100 + v;
                ok &= stream.WriteInt32(name, value);
            }
            else if (v == 8)
            {
                const bool value = (index & 1) != 0;
                ok &= stream.WriteBool(name, value);
            }
            else
                ok &= stream.WriteString(name, "Clean tone");
        }
        return ok;
    }
};

struct CObjectReader : IDeSerialize
{
    double sum = 0;
    bool DeSerialize(const IReadDataStream& stream) override
    {
        const auto& names = Names().values;
        bool ok = true;
        for (int v = 0; v < kValuesPerObject; ++v)
        {
            const char* name = names[v].c_str();
            if (v < 6)
            {
                double value = 0;
                ok &= stream.ReadDouble(name, value);
                sum += value;
            }
            else if (v < 8)
            {
                int32_t value = 0;
                ok &= stream.ReadInt32(name, value);
                sum += value;
            }
            else if (v == 8)
            {
                bool value = false;
                ok &= stream.ReadBool(name, value);
                sum += value ? 1 : 0;
            }
            else
            {
                char* text = nullptr;
                ok &= stream.ReadString(name, text);
                sum += text != nullptr ? static_cast<double>(text[0]) : 0;
                delete[] text;
            }
        }
        return ok;
    }
};

void BM_CXmlDataObjectSaveLoad500(benchmark::State& state)
{
    const CStateNames& names = Names();
    for (auto _ : state)
    {
        char* text = nullptr;
        {
            CXmlDataObject document("Preset");
            CObjectWriter writer;
            for (int o = 0; o < kObjects; ++o)
            {
                writer.index = o;
                document.WriteObject(names.objects[o].c_str(), writer);
            }
            document.SaveToString(text);
        }
        CXmlDataObject loaded("Preset");
        loaded.LoadFromString(text);
        CObjectReader reader;
        for (int o = 0; o < kObjects; ++o)
            loaded.ReadObject(names.objects[o].c_str(), reader);
        benchmark::DoNotOptimize(reader.sum);
        delete[] text;
    }
}
BENCHMARK(BM_CXmlDataObjectSaveLoad500);

void BM_RawTinyxml2BuildPrintParse500(benchmark::State& state)
{
    const CStateNames& names = Names();
    for (auto _ : state)
    {
        tinyxml2::XMLPrinter printer(nullptr, true);
        {
            tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
            document.InsertEndChild(document.NewDeclaration());
            tinyxml2::XMLElement* root = document.NewElement("Preset");
            document.InsertEndChild(root);
            for (int o = 0; o < kObjects; ++o)
            {
                tinyxml2::XMLElement* object = document.NewElement(names.objects[o].c_str());
                root->InsertEndChild(object);
                for (int v = 0; v < kValuesPerObject; ++v)
                {
                    const char* name = names.values[v].c_str();
                    if (v < 6)
                        object->SetAttribute(name, ValueOf(o, v));
                    else if (v < 8)
                        object->SetAttribute(name, o * 100 + v);
                    else if (v == 8)
                        object->SetAttribute(name, (o & 1) != 0 ? 1 : 0);
                    else
                        object->SetAttribute(name, "Clean tone");
                }
            }
            document.Print(&printer);
        }
        tinyxml2::XMLDocument parsed(true, tinyxml2::PRESERVE_WHITESPACE);
        parsed.Parse(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
        double sum = 0;
        const tinyxml2::XMLElement* root = parsed.FirstChildElement();
        for (int o = 0; o < kObjects; ++o)
        {
            const tinyxml2::XMLElement* object = root->FirstChildElement(names.objects[o].c_str());
            for (int v = 0; v < kValuesPerObject; ++v)
            {
                const char* name = names.values[v].c_str();
                if (v < 6)
                    sum += object->DoubleAttribute(name);
                else if (v < 9)
                    sum += object->IntAttribute(name);
                else
                    sum += object->Attribute(name)[0];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RawTinyxml2BuildPrintParse500);

} // namespace

namespace {

std::string IdListDocument(int count)
{
    return Corvel::Test::IdListDocument(count, 0);
}

std::string ValueName(int index)
{
    std::string digits = std::to_string(index);
    return "v" + std::string(5 - digits.size(), '0') + digits;
}

// A memory object of count Int32 values as its writer stores it under "state":
// the sorted names on "ids", one child of "data" per value.
std::string MemStateDocument(int count)
{
    std::string text = "<Root><state><ids idCount=\"" + std::to_string(count) + "\"";
    for (int i = 0; i < count; ++i)
        text += " id" + std::to_string(i) + "=\"" + ValueName(i) + "\"";
    text += "/><data>";
    for (int i = 0; i < count; ++i)
        text += "<" + ValueName(i) + " type=\"Int32\" value=\"" + std::to_string(i) + "\"/>";
    return text + "</data></state></Root>";
}

const std::string& CachedDocument(std::string (*make)(int), int count)
{
    static std::unordered_map<std::string (*)(int), std::unordered_map<int, std::string>> documents;
    std::string& text = documents[make][count];
    if (text.empty())
        text = make(count);
    return text;
}

char* CopyText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// The names read from a list, freed with it.
struct CNames
{
    std::list<char*> items;
    ~CNames()
    {
        for (char* name : items)
            delete[] name;
    }
};

bool HasAllNames(const CNames& names, int count)
{
    return names.items.size() == static_cast<std::size_t>(count);
}

bool HasAllNumbers(const std::vector<double>& values, int count)
{
    return values.size() == static_cast<std::size_t>(count) && values.back() == count - 0.5;
}

// Times the reads alone: each iteration loads a fresh document of state.range(0)
// items and makes an empty result (untimed), reads into it (timed), then checks and
// frees both (untimed). Ours and the yardsticks run through the same loop.
template <class Result, class Load, class Read, class Complete>
void TimeReads(benchmark::State& state, std::string (*make)(int), Load load, Read read, Complete complete)
{
    const int count = static_cast<int>(state.range(0));
    const std::string& text = CachedDocument(make, count);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto document = load(text);
        auto result = std::make_unique<Result>();
        state.ResumeTiming();
        read(*document, *result);
        state.PauseTiming();
        if (!complete(*result, count))
            state.SkipWithError("not all read");
        result.reset();
        document.reset();
        state.ResumeTiming();
    }
}

std::unique_ptr<CXmlDataObject> LoadOurs(const std::string& text)
{
    auto document = std::make_unique<CXmlDataObject>("Root");
    document->LoadFromString(text.c_str(), text.size());
    return document;
}

std::unique_ptr<tinyxml2::XMLDocument> ParseTinyxml2(const std::string& text)
{
    auto document = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    document->Parse(text.c_str(), text.size());
    return document;
}

// A stream over the parsed root element with no index: the walk each lookup used to make.
struct CUnindexedDocument
{
    explicit CUnindexedDocument(const std::string& text)
        : parsed(ParseTinyxml2(text)), root(parsed->FirstChildElement(), 0, nullptr, false)
    {
    }

    std::unique_ptr<tinyxml2::XMLDocument> parsed;
    CXmlBaseDataObject root;
};

using CAttributeIndex = std::unordered_map<std::string_view, const tinyxml2::XMLAttribute*>;

// The yardsticks' hand-made hash index over an element's attributes.
CAttributeIndex IndexAttributes(const tinyxml2::XMLElement& element)
{
    CAttributeIndex index;
    for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
        index.emplace(attribute->Name(), attribute);
    return index;
}

int32_t StoredCount(const CAttributeIndex& index, const char* name)
{
    int32_t stored = 0;
    const char* countText = index.at(name)->Value();
    std::from_chars(countText, countText + std::strlen(countText), stored);
    return stored;
}

// "<prefix><i>", formed in place as a reader forms each item's name.
class CItemName
{
public:
    explicit CItemName(const char* prefix) : m_PrefixLength(std::strlen(prefix))
    {
        std::memcpy(m_Text, prefix, m_PrefixLength);
    }

    const char* operator()(int32_t index)
    {
        *std::to_chars(m_Text + m_PrefixLength, m_Text + sizeof m_Text - 1, index).ptr = '\0';
        return m_Text;
    }

private:
    char m_Text[24] = {};
    std::size_t m_PrefixLength;
};

template <class Stream> void ReadIdList(Stream& stream, CNames& names)
{
    TStdContainerDeSerializer<char*, std::list<char*>> reader(&names.items, "id");
    benchmark::DoNotOptimize(stream.ReadObject("ids", reader));
}

void BM_CXmlDataObjectReadIdList(benchmark::State& state)
{
    TimeReads<CNames>(state, IdListDocument, LoadOurs, ReadIdList<CXmlDataObject>, HasAllNames);
}
BENCHMARK(BM_CXmlDataObjectReadIdList)->Arg(5000)->Arg(20000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same reads by hand: one hash index over the element's attributes, then
// every item looked up, copied and appended.
void BM_Tinyxml2IndexedReadIdList(benchmark::State& state)
{
    TimeReads<CNames>(
        state, IdListDocument, ParseTinyxml2,
        [](tinyxml2::XMLDocument& document, CNames& names)
        {
            const CAttributeIndex index =
                IndexAttributes(*document.FirstChildElement()->FirstChildElement("ids"));
            const int32_t stored = StoredCount(index, "idCount");
            CItemName name("id");
            for (int32_t i = 0; i < stored; ++i)
            {
                const auto found = index.find(name(i));
                if (found == index.end())
                    break;
                names.items.push_back(CopyText(found->second->Value()));
            }
        },
        HasAllNames);
}
BENCHMARK(BM_Tinyxml2IndexedReadIdList)->Arg(5000)->Arg(20000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The walk each lookup used to make: a stream over the element with no index.
void BM_WalkingReadIdList(benchmark::State& state)
{
    TimeReads<CNames>(
        state, IdListDocument,
        [](const std::string& text) { return std::make_unique<CUnindexedDocument>(text); },
        [](CUnindexedDocument& document, CNames& names) { ReadIdList(document.root, names); }, HasAllNames);
}
BENCHMARK(BM_WalkingReadIdList)->Arg(5000)->Arg(20000)->Iterations(2)->Unit(benchmark::kMillisecond);

// A list of count numbers, every item an attribute of one element. Reading it
// allocates almost nothing, so it shows the lookups alone; the lists of names
// above also pay one small allocation per item, whose cost on a busy heap grows
// faster than the item count for the yardstick as much as for us.
std::string NumberListDocument(int count)
{
    std::string text = "<Root><values valueCount=\"" + std::to_string(count) + "\"";
    for (int i = 0; i < count; ++i)
        text += " value" + std::to_string(i) + "=\"" + std::to_string(i) + ".5\"";
    return text + "/></Root>";
}

void BM_CXmlDataObjectReadNumberList(benchmark::State& state)
{
    TimeReads<std::vector<double>>(
        state, NumberListDocument, LoadOurs,
        [](CXmlDataObject& document, std::vector<double>& values)
        {
            TDynamicVectorDeSerializer<std::vector<double>> reader(&values, "value");
            benchmark::DoNotOptimize(document.ReadObject("values", reader));
        },
        HasAllNumbers);
}
BENCHMARK(BM_CXmlDataObjectReadNumberList)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_Tinyxml2IndexedReadNumberList(benchmark::State& state)
{
    TimeReads<std::vector<double>>(
        state, NumberListDocument, ParseTinyxml2,
        [](tinyxml2::XMLDocument& document, std::vector<double>& values)
        {
            const CAttributeIndex index =
                IndexAttributes(*document.FirstChildElement()->FirstChildElement("values"));
            const int32_t stored = StoredCount(index, "valueCount");
            values.resize(static_cast<std::size_t>(stored));
            CItemName name("value");
            for (int32_t i = 0; i < stored; ++i)
            {
                const auto found = index.find(name(i));
                if (found == index.end())
                    break;
                const char* valueText = found->second->Value();
                std::from_chars(valueText, valueText + std::strlen(valueText),
                                values[static_cast<std::size_t>(i)]);
            }
        },
        HasAllNumbers);
}
BENCHMARK(BM_Tinyxml2IndexedReadNumberList)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_CXmlDataObjectReadMemState(benchmark::State& state)
{
    TimeReads<CMemDataObject>(
        state, MemStateDocument, LoadOurs,
        [](CXmlDataObject& document, CMemDataObject& object)
        { benchmark::DoNotOptimize(document.ReadObject("state", object)); },
        [](const CMemDataObject& object, int count)
        {
            int32_t last = -1;
            return object.ReadInt32(ValueName(count - 1).c_str(), last) && last == count - 1;
        });
}
BENCHMARK(BM_CXmlDataObjectReadMemState)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The same reads by hand: the names through an index over "ids", each value's
// element through an index over "data", its type checked and its value parsed
// into a hash map of owned names.
void BM_Tinyxml2IndexedReadMemState(benchmark::State& state)
{
    using CValues = std::unordered_map<std::string, int32_t>;
    TimeReads<CValues>(
        state, MemStateDocument, ParseTinyxml2,
        [](tinyxml2::XMLDocument& document, CValues& values)
        {
            const tinyxml2::XMLElement* stateElement =
                document.FirstChildElement()->FirstChildElement("state");
            const CAttributeIndex idIndex = IndexAttributes(*stateElement->FirstChildElement("ids"));
            std::unordered_map<std::string_view, const tinyxml2::XMLElement*> dataIndex;
            for (const tinyxml2::XMLElement* child =
                     stateElement->FirstChildElement("data")->FirstChildElement();
                 child != nullptr; child = child->NextSiblingElement())
                dataIndex.emplace(child->Value(), child);
            const int32_t stored = StoredCount(idIndex, "idCount");
            CItemName name("id");
            for (int32_t i = 0; i < stored; ++i)
            {
                const auto id = idIndex.find(name(i));
                if (id == idIndex.end())
                    break;
                const auto element = dataIndex.find(id->second->Value());
                if (element == dataIndex.end() ||
                    std::strcmp(element->second->Attribute("type"), "Int32") != 0)
                    continue;
                const char* valueText = element->second->Attribute("value");
                int32_t value = 0;
                std::from_chars(valueText, valueText + std::strlen(valueText), value);
                values.emplace(id->second->Value(), value);
            }
        },
        [](const CValues& values, int count) { return values.size() == static_cast<std::size_t>(count); });
}
BENCHMARK(BM_Tinyxml2IndexedReadMemState)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Loading alone, our object against tinyxml2's parse of the same text.
void BM_CXmlDataObjectLoadIdList(benchmark::State& state)
{
    const std::string& text = CachedDocument(IdListDocument, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CXmlDataObject document("Root");
        benchmark::DoNotOptimize(document.LoadFromString(text.c_str(), text.size()));
    }
}
BENCHMARK(BM_CXmlDataObjectLoadIdList)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Tinyxml2ParseIdList(benchmark::State& state)
{
    const std::string& text = CachedDocument(IdListDocument, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        benchmark::DoNotOptimize(document.Parse(text.c_str(), text.size()));
    }
}
BENCHMARK(BM_Tinyxml2ParseIdList)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CXmlDataObjectWriteMemState(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CMemDataObject object;
    for (int32_t i = 0; i < count; ++i)
        object.WriteInt32(ValueName(i).c_str(), i);
    for (auto _ : state)
    {
        CXmlDataObject document("Root");
        benchmark::DoNotOptimize(document.WriteObject("state", object));
    }
}
BENCHMARK(BM_CXmlDataObjectWriteMemState)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Tinyxml2SetAttributeMemState(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(ValueName(i));
    for (auto _ : state)
    {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        tinyxml2::XMLElement* stateElement = document.NewElement("state");
        document.InsertEndChild(document.NewElement("Root"))->InsertEndChild(stateElement);
        tinyxml2::XMLElement* ids = document.NewElement("ids");
        tinyxml2::XMLElement* data = document.NewElement("data");
        stateElement->InsertEndChild(ids);
        stateElement->InsertEndChild(data);
        ids->SetAttribute("idCount", count);
        CItemName idName("id");
        for (int i = 0; i < count; ++i)
        {
            ids->SetAttribute(idName(i), names[static_cast<std::size_t>(i)].c_str());
            tinyxml2::XMLElement* value = document.NewElement(names[static_cast<std::size_t>(i)].c_str());
            value->SetAttribute("type", "Int32");
            value->SetAttribute("value", i);
            data->InsertEndChild(value);
        }
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}
BENCHMARK(BM_Tinyxml2SetAttributeMemState)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
