// Save + load of a 500-value state through CXmlDataObject against building,
// printing and parsing the same tree with tinyxml2 directly. Goal: at most 2x.

#include "Serialization/CXmlDataObject.h"

#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdint>
#include <string>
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
