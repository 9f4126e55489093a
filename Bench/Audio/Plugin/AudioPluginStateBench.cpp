/*
 * Times one round trip of a plug-in's state (serialize to XML text, parse, restore) and the same
 * trip done by hand with tinyxml2. CBenchPlugin supplies the plug-in side to both benchmarks: the
 * first times it, the second uses it once, untimed, to check that WritePlain gives exactly the
 * same text. ParamValue and kPluginParams feed both sides, so a change to either reaches both. A
 * change to the plug-in's document format has to be repeated in WritePlain, or the yardstick stops
 * with an error, and ReadPlain looks its values up under the same names.
 */
#include "Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Audio/Plugin/IAudioPluginModel.h"
#include "Core/CEventProvider.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

using namespace Corvel;
namespace TestSupport = Corvel::Audio::Plugin::TestSupport;

// Goal: writing the state document of a plug-in with 15 input parameters ("Bypass" and
// 14 filter parameters, default MIDI mapping, an empty model, no editor) to text, parsing the
// text and restoring it costs at most 2x the yardstick: tinyxml2 used directly to build
// the same document, print it compactly, parse it and read every value back.

namespace
{

// Includes the bypass, so the filter itself is built with one fewer, 14. It also sizes
// CPlainState::params and bounds the loops that write and read it.
constexpr std::int32_t kPluginParams = 15;

// Parameter i as both sides hold it: texts that print the same through either writer.
double ParamValue(std::int32_t i)
{
    // Index 3 gives 1.5 and index 14 gives 7.0. Multiples of a half are exact in binary, so no
    // rounding digits can make the two texts differ.
    return i == 0 ? 0.0 : 0.5 * i;
}

// The plug-in model's place in the document, empty: the model's own content is not
// what this measures.
class CEmptyModel : public Audio::Plugin::IAudioPluginModel
{
public:
    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() const override { return m_Event; }
    void SetEnabled(bool enabled) override { m_Enabled = enabled; }
    // Reports success without writing anything, which leaves the model element as empty as the one
    // WritePlain inserts.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    AppEngine::CSkinModel* GetInstanceModel() override { return nullptr; }
    const AppEngine::CSkinModel* GetInstanceModel() const override { return nullptr; }
    AppEngine::CSkinModel* GetSharedModel() override { return nullptr; }
    const AppEngine::CSkinModel* GetSharedModel() const override { return nullptr; }
    AppEngine::CSkinModel* GetGlobalModel() override { return nullptr; }
    const AppEngine::CSkinModel* GetGlobalModel() const override { return nullptr; }
    Core::IEventProvider& GetChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetSecondChangedEvent() override { return m_Event; }
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    void SetConnections(const Audio::Plugin::IPluginGUIConnections*) override {}
    void Shutdown() override {}

private:
    bool m_Enabled = true;
    // Mutable because the const GetEnableChangedEvent hands out a non-const reference. The three
    // event getters share this one object.
    mutable Core::CEventProvider m_Event;
};

// A connected instance around a pass-through filter of 14 parameters.
struct CBenchPlugin
{
    CBenchPlugin()
    {
        TestSupport::CInternalsTestFilter::COptions shape;
        shape.params = kPluginParams - 1;
        shape.outputs = 0;
        Audio::Plugin::CAudioPluginSetup setup;
        setup.mainFilter = new TestSupport::CInternalsTestFilter(shape);
        Audio::Plugin::CAudioPluginInternalsServices services;
        services.loop = &loop;
        services.model = new CEmptyModel();
        internals = std::make_unique<Audio::Plugin::CAudioPluginInternalsBase>(setup, "VST3", settings, services);
        // The internals describe their own inputs. Each adapter copies one description and gets
        // its value before the connection is made, so the internals meet finished parameters.
        const auto& infos = internals->GetInputParamsInfo();
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        {
            auto* adapter = new TestSupport::CHostParamAdapter();
            adapter->GetInfo().CopyFrom(infos.GetAt(i));
            adapter->StoreValue(ParamValue(i));
            inputs.Add(adapter);
        }
        // Comes after the loop because inputs must be full by now. The outputs collection stays
        // empty, matching the filter's shape of zero outputs.
        internals->ConnectHostAdapters(&inputs, &outputs, nullptr, nullptr);
    }
    // Ends the internals while the loop, settings and adapters they were given still exist. Being
    // the last member they would go first anyway; the explicit reset keeps that true if the
    // members are reordered.
    ~CBenchPlugin() { internals.reset(); }

    std::string Write()
    {
        Serialization::CXmlDataObject document("Preset");
        internals->Serialize(document);
        // SaveToString hands back an array that the caller frees with delete[]. Starting from null
        // lets a call that sets nothing end as an empty string.
        char* text = nullptr;
        document.SaveToString(text);
        std::string result(text != nullptr ? text : "");
        delete[] text;
        return result;
    }

    TestSupport::CTestStaticSettings settings;
    System::CMessageLoop loop;
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, Audio::Plugin::IPluginGUIConnections::IParam,
                               Containers::IVector<Audio::Plugin::IPluginGUIConnections::IParam>>
        inputs;
    CoreUtilities::TCollection<TestSupport::CHostParamAdapter, Audio::Plugin::IPluginGUIConnections::IConstParam>
        outputs;
    std::unique_ptr<Audio::Plugin::CAudioPluginInternalsBase> internals;
};

// Building the plug-in stays outside the timed loop. Each pass restores into the instance it was
// written from, so the next pass writes the state just restored.
void BM_StateDocument(benchmark::State& state)
{
    CBenchPlugin plugin;
    Audio::Plugin::CAudioPluginInternalsBase& internals = *plugin.internals;
    for (auto _ : state)
    {
        Serialization::CXmlDataObject written("Preset");
        internals.Serialize(written);
        char* text = nullptr;
        written.SaveToString(text);
        Serialization::CXmlDataObject parsed("Preset");
        const bool loaded = parsed.LoadFromString(text);
        // Freed before the restore, so the parsed document must not point into this text.
        delete[] text;
        if (loaded)
            internals.DeSerialize(parsed);
        // Keeps the result from being dropped as unused; the clobber below makes the compiler
        // treat the restored memory as read.
        benchmark::DoNotOptimize(loaded);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StateDocument);

// What the yardstick restores the document into.
struct CPlainState
{
    int version = 0;
    std::string name;
    std::string path;
    int root = 0;
    bool inputDefault = false;
    bool outputDefault = false;
    int programChannel = 0;
    int locked = 0;
    // The first index is the next trigger, then the previous one; the second is channel, number
    // and midiEnabled.
    int triggers[2][3] = {};
    std::string triggerTypes[2];
    int count = 0;
    double params[kPluginParams] = {};
};

// Appends one trigger with fixed values. tinyxml2 prints attributes in the order they are set, so
// the order here is part of the match with the plug-in's text.
void WriteTrigger(tinyxml2::XMLDocument& document, tinyxml2::XMLElement& root, const char* name)
{
    tinyxml2::XMLElement* trigger = document.NewElement(name);
    trigger->SetAttribute("channel", 0);
    trigger->SetAttribute("number", 0);
    trigger->SetAttribute("midiEnabled", 0);
    trigger->SetAttribute("type", "CC");
    root.InsertEndChild(trigger);
}

// Element order, attribute order and number format all count, because the result is compared with
// the plug-in's text as a whole. Some values, such as the version, are literals here and do not
// come from the argument.
std::string WritePlain(const CPlainState& values)
{
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement("Preset");
    document.InsertEndChild(root);
    root->SetAttribute("version", 4);
    root->SetAttribute("progName", values.name.c_str());
    root->SetAttribute("currentPresetFilePath", values.path.c_str());
    root->SetAttribute("currentPresetFileRoot", values.root);
    // An integer because tinyxml2 would print a bool as true, and the text must say 1.
    // QueryBoolAttribute reads either form.
    root->SetAttribute("MIDIInputDefault", 1);
    root->SetAttribute("MIDIOutputDefault", 1);
    root->SetAttribute("MIDIProgramChangeChannel", values.programChannel);
    tinyxml2::XMLElement* meta = document.NewElement("MIDIController.meta");
    meta->SetAttribute("locked", 0);
    root->InsertEndChild(meta);
    WriteTrigger(document, *root, "MIDINextPresetSetting");
    WriteTrigger(document, *root, "MIDIPrevPresetSetting");
    tinyxml2::XMLElement* params = document.NewElement("inputParams");
    params->SetAttribute("count", kPluginParams);
    // Holds the p, a 32-bit integer of up to 11 characters and the terminator.
    char key[16];
    for (std::int32_t i = 0; i < kPluginParams; ++i)
    {
        std::snprintf(key, sizeof(key), "p%d", static_cast<int>(i));
        params->SetAttribute(key, values.params[i]);
    }
    root->InsertEndChild(params);
    root->InsertEndChild(document.NewElement("model"));
    // With no file the printer collects in memory; the second argument asks for compact output
    // without line breaks or indentation.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return std::string(printer.CStr());
}

// Returns false if the text does not parse, has no root or lacks the model element. A missing
// attribute is no failure: its field keeps the value it had.
bool ReadPlain(const char* text, CPlainState& values)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr)
        return false;
    root->QueryIntAttribute("version", &values.version);
    if (const char* name = root->Attribute("progName"))
        values.name = name;
    if (const char* path = root->Attribute("currentPresetFilePath"))
        values.path = path;
    root->QueryIntAttribute("currentPresetFileRoot", &values.root);
    root->QueryBoolAttribute("MIDIInputDefault", &values.inputDefault);
    root->QueryBoolAttribute("MIDIOutputDefault", &values.outputDefault);
    root->QueryIntAttribute("MIDIProgramChangeChannel", &values.programChannel);
    if (const tinyxml2::XMLElement* meta = root->FirstChildElement("MIDIController.meta"))
        meta->QueryIntAttribute("locked", &values.locked);
    // The order must follow the first index of CPlainState::triggers and triggerTypes.
    const char* triggerNames[] = {"MIDINextPresetSetting", "MIDIPrevPresetSetting"};
    for (int t = 0; t < 2; ++t)
    {
        if (const tinyxml2::XMLElement* trigger = root->FirstChildElement(triggerNames[t]))
        {
            trigger->QueryIntAttribute("channel", &values.triggers[t][0]);
            trigger->QueryIntAttribute("number", &values.triggers[t][1]);
            trigger->QueryIntAttribute("midiEnabled", &values.triggers[t][2]);
            if (const char* type = trigger->Attribute("type"))
                values.triggerTypes[t] = type;
        }
    }
    if (const tinyxml2::XMLElement* params = root->FirstChildElement("inputParams"))
    {
        params->QueryIntAttribute("count", &values.count);
        char key[16];
        // Bounded by the array's size and not by the count just read, so a larger count in the
        // text cannot run past params.
        for (std::int32_t i = 0; i < kPluginParams; ++i)
        {
            std::snprintf(key, sizeof(key), "p%d", static_cast<int>(i));
            params->QueryDoubleAttribute(key, &values.params[i]);
        }
    }
    return root->FirstChildElement("model") != nullptr;
}

void BM_StateDocumentYardstick(benchmark::State& state)
{
    CPlainState values;
    values.name = "Default Settings";
    values.root = -1;
    values.programChannel = -1;
    for (std::int32_t i = 0; i < kPluginParams; ++i)
        values.params[i] = ParamValue(i);

    // Both sides must do the same work: the yardstick's text is the plug-in's.
    {
        // Lives in a block of its own, so the plug-in is gone before the timing starts.
        CBenchPlugin plugin;
        if (plugin.Write() != WritePlain(values))
        {
            state.SkipWithError("the yardstick's document differs from the plug-in's");
            return;
        }
    }

    for (auto _ : state)
    {
        const std::string text = WritePlain(values);
        CPlainState restored;
        const bool loaded = ReadPlain(text.c_str(), restored);
        benchmark::DoNotOptimize(loaded);
        benchmark::DoNotOptimize(restored.params);
        // Feeds a restored value into the next write, so each pass depends on the one before. The
        // value itself stays 0.5, and the text stays the same.
        values.params[1] = restored.params[1];
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StateDocumentYardstick);

} // namespace
