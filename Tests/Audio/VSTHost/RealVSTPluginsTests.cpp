// The adapter against Debian's Linux VST2 plug-ins, checked with an independent reader
// of the same modules (the packaged VST2 scanner). Skipped where the packages are missing.

#include "Audio/VSTHost/CVSTPluginAdapter.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Audio/PluginHost/CPluginsChainFilter.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Core/CDeferredReleaseQueue.h"

#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/VSTHost/InstalledVSTPlugins.h"
#include "Tests/Audio/VSTHost/VSTHostTestSupport.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/Support/RealPluginChecks.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Corvel::Audio::VSTHost {
namespace {

namespace fs = std::filesystem;
namespace VST2 = Platform::VST2;
using Test::RealPlugins::RealPlugins;
using DSP::TestSupport::CTestAudioBuffers;
using TestSupport::kFreeverb;
using TestSupport::PreloadModules;

// The test that uses the scanner skips when this path is missing. Scan puts it into a shell
// command without quotes, so it must not contain spaces.
constexpr const char* kScanner = "/usr/lib/ardour7/ardour-vst-scanner";

// Every module of the DPF and Dragonfly packages and a sample of the LSP ones.
std::vector<std::string> ModulesUnderTest()
{
    // Paths are collected in the form the adapter takes, so a .vst folder stays a folder here.
    // ModuleFile later turns it into the file inside it for the scanner.
    std::vector<std::string> modules;
    std::error_code error;
    // Constructing the iterator with an error code makes a missing folder an empty range instead
    // of an exception, so a machine with only one of the two folders still yields a list.
    for (const char* folder : {"/usr/lib/vst", "/usr/lib/lxvst"})
        for (const auto& entry : fs::directory_iterator(folder, error))
        {
            if (entry.path().extension() == ".so")
                modules.push_back(entry.path().string());
            else if (entry.path().extension() == ".vst")
                modules.push_back(entry.path().string()); // a folder holding the module
        }
    // These modules lie one level below /usr/lib/vst. The loop above does not descend into
    // subfolders, so it would miss them and the sample has to be named one by one.
    for (const char* lsp : {"compressor-stereo", "gate-mono", "limiter-stereo", "sampler-mono", "para-equalizer-x16-ms",
                            "trigger-midi-mono", "spectrum-analyzer-x1"})
    {
        const std::string path = std::string("/usr/lib/vst/lsp-plugins/") + lsp + ".so";
        if (fs::exists(path, error))
            modules.push_back(path);
    }
    return modules;
}

// What the scanner says about one module. A channel count of -1 means that the attribute was
// absent from the cache file, which keeps it apart from a plug-in that really has 0 inputs.
struct CScannerRecord
{
    std::int64_t id = 0;
    std::string name, creator;
    int inputs = -1, outputs = -1, instrument = -1;
};

// Runs the scanner over the modules in a temporary home and reads the cache it writes
// there, keyed by the module file it names.
std::map<std::string, CScannerRecord> Scan(const std::vector<std::string>& files)
{
    Corvel::Test::CTemporaryFolder temporary;
    const fs::path home = temporary.Path();
    // HOME points into the temporary folder, so the cache read below holds only what this run
    // wrote. The single quotes let paths contain spaces, but a path with a single quote in it
    // would end the quoting early.
    std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                          "' LD_LIBRARY_PATH=/usr/lib/ardour7 " + kScanner + " -q -f";
    for (const auto& file : files)
        command += " '" + file + "'";
    command += " >/dev/null 2>&1";
    std::map<std::string, CScannerRecord> records;
    // A scanner that cannot start or reports failure gives an empty map. The caller sees that as a
    // difference between the number of records and the number of modules.
    if (std::system(command.c_str()) != 0)
        return records;
    std::error_code error;
    // As in ModulesUnderTest, the error code turns a missing cache folder into an empty range.
    // Files that are skipped below are not reported here either; they show up as a shortfall in
    // the caller's count.
    for (const auto& entry : fs::recursive_directory_iterator(home / ".cache", error))
    {
        if (entry.path().extension() != ".v2i")
            continue;
        tinyxml2::XMLDocument document;
        if (document.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS)
            continue;
        const auto* cache = document.FirstChildElement("VST2Cache");
        const auto* info = cache != nullptr ? cache->FirstChildElement("VST2Info") : nullptr;
        // A shell offers several plug-ins from one module, so no single record could be compared
        // with one adapter. Only a cache file with exactly one VST2Info element is accepted.
        if (info == nullptr || info->NextSiblingElement("VST2Info") != nullptr)
            continue; // shells are not expected here
        CScannerRecord record;
        record.id = info->Int64Attribute("id");
        record.name = info->Attribute("name") ? info->Attribute("name") : "";
        record.creator = info->Attribute("creator") ? info->Attribute("creator") : "";
        // The fallback of -1 replaces the usual 0, so that an absent attribute cannot pass for a
        // plug-in without channels.
        record.inputs = info->IntAttribute("n_inputs", -1);
        record.outputs = info->IntAttribute("n_outputs", -1);
        record.instrument = info->IntAttribute("is_instrument", -1);
        // The key has to be the same string that was passed on the command line, because the test
        // looks records up by that exact path. Two cache files naming the same binary would
        // collapse into one record.
        records[cache->Attribute("binary")] = record;
    }
    return records;
}

// Gives the shared object behind a module path. A folder such as /usr/lib/vst/Gain.vst becomes
// /usr/lib/vst/Gain.vst/Gain.so, and a plain .so path comes back unchanged.
std::string ModuleFile(const std::string& path)
{
    if (fs::is_directory(path))
        return (fs::path(path) / (fs::path(path).stem().string() + ".so")).string();
    return path;
}

TEST(RealVSTPlugins, EveryModuleMatchesTheIndependentScannersRecord)
{
    if (!fs::exists(kScanner) || !fs::exists(kFreeverb))
        GTEST_SKIP() << "Debian's VST2 plug-ins or the reference scanner are not installed";
    // modules and files run in parallel: files[k] is what the scanner reads for modules[k], which
    // is what the adapter loads. Both must keep the same order and length for the loop below.
    const auto modules = ModulesUnderTest();
    std::vector<std::string> files;
    for (const auto& module : modules)
        files.push_back(ModuleFile(module));
    const auto records = Scan(files);
    // This has to come before the first adapter is made, or the libraries that some plug-ins bring
    // along would be loaded and dropped with the effects themselves.
    PreloadModules(modules);
    ASSERT_EQ(records.size(), modules.size()) << "the scanner indexed every module";
    // A floor on the list, so that a nearly empty installation cannot pass by having almost
    // nothing to compare.
    EXPECT_GE(modules.size(), 20U);

    for (std::size_t k = 0; k < modules.size(); ++k)
    {
        SCOPED_TRACE(modules[k]);
        const auto found = records.find(files[k]);
        ASSERT_NE(found, records.end());
        const CScannerRecord& expected = found->second;
        std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(modules[k].c_str()));
        ASSERT_NE(adapter, nullptr);
        const VST2::AEffect* effect = adapter->GetEffect();
        // The record holds the ID in 64 bits while the adapter returns a signed 32-bit value. The
        // cast folds an ID written as unsigned onto the same bits, so 4294967295 would compare as
        // -1.
        EXPECT_EQ(adapter->GetUniqueID(), static_cast<std::int32_t>(expected.id));
        EXPECT_EQ(std::string(adapter->GetProductInfo().GetName()), expected.name);
        EXPECT_EQ(std::string(adapter->GetProductInfo().GetVendor()), expected.creator);
        EXPECT_EQ(effect->numInputs, expected.inputs);
        EXPECT_EQ(effect->numOutputs, expected.outputs);
        // Both sides are reduced to yes or no, so an absent is_instrument attribute (-1) counts as
        // not being an instrument.
        EXPECT_EQ(adapter->GetProductInfo().GetCategory() == DSP::kCategoryInstrument, expected.instrument == 1);
        // The adapter is expected to offer as many input configurations as the effect has input
        // channels: two for a stereo input, and none for a plug-in without inputs.
        EXPECT_EQ(adapter->GetAudioProcessor().GetIOConfigurations().GetInputs().GetCount(), expected.inputs);
    }
}

// The expected values are written out here instead of coming from the scanner, so this check also
// runs where only the plug-in package is installed.
TEST(RealVSTPlugins, FreeverbMatchesTheWorkedExample)
{
    if (!fs::exists(kFreeverb))
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(kFreeverb));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetUniqueID(), 1145923190);
    EXPECT_STREQ(adapter->GetProductInfo().GetVendor(), "DISTRHO");
    EXPECT_EQ(adapter->GetEffect()->numInputs, 1);
    EXPECT_EQ(adapter->GetEffect()->numOutputs, 1);
}

// Serialize -> a new adapter -> DeSerialize -> Serialize gives the same values.
void ExpectStateRoundTrip(const char* path, bool expectChunks)
{
    SCOPED_TRACE(path);
    std::unique_ptr<CVSTPluginAdapter> first(CreateVSTPluginAdapter(path));
    ASSERT_NE(first, nullptr);
    // The flag tells which form the state takes: one "chunk" block, or a double for each parameter
    // under "p0", "p1" and so on. Asserting it makes sure that each caller really exercises the
    // form it means to.
    const bool chunks = (first->GetEffect()->flags & VST2::effFlagsProgramChunks) != 0;
    ASSERT_EQ(chunks, expectChunks);
    // Move the parameters off their defaults so the copy has something to take over.
    auto* effect = first->GetEffect();
    // Neighbouring parameters get different values, so a state that shifts them by one index would
    // show. The plug-in may round what it is given, which is why the two states are compared with
    // each other and not with 0.25 and 0.75.
    for (std::int32_t i = 0; i < effect->numParams; ++i)
        effect->setParameter(effect, i, i % 2 == 0 ? 0.25F : 0.75F);
    Serialization::CMemDataObject state;
    ASSERT_TRUE(first->Serialize(state));
    Serialization::CMemDataObject firstBytes;
    ASSERT_TRUE(state.Serialize(firstBytes));

    // The first adapter stays alive beside the second one, because effect still points into it and
    // supplies the parameter count further down.
    std::unique_ptr<CVSTPluginAdapter> second(CreateVSTPluginAdapter(path));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->DeSerialize(state));
    Serialization::CMemDataObject again;
    ASSERT_TRUE(second->Serialize(again));
    if (chunks)
    {
        void* a = nullptr;
        void* b = nullptr;
        std::int32_t sizeA = 0, sizeB = 0;
        ASSERT_TRUE(state.ReadData("chunk", a, sizeA));
        ASSERT_TRUE(again.ReadData("chunk", b, sizeB));
        // Two empty chunks would compare as equal, so the size has to be above zero for the
        // comparison to mean anything.
        EXPECT_GT(sizeA, 0);
        ASSERT_EQ(sizeA, sizeB);
        EXPECT_EQ(std::memcmp(a, b, static_cast<std::size_t>(sizeA)), 0);
        // ReadData hands over a block that the caller owns, and it is released as an array of
        // char.
        delete[] static_cast<char*>(a);
        delete[] static_cast<char*>(b);
    }
    else
    {
        for (std::int32_t i = 0; i < effect->numParams; ++i)
        {
            const std::string name = "p" + std::to_string(i);
            // The starting values differ, so two reads that left them untouched could not pass as
            // equal.
            double a = -1.0, b = -2.0;
            ASSERT_TRUE(state.ReadDouble(name.c_str(), a));
            ASSERT_TRUE(again.ReadDouble(name.c_str(), b));
            // Exact comparison is fair here, since a float widened to double and narrowed again
            // keeps its value.
            EXPECT_EQ(a, b) << name;
        }
    }

    // Another plug-in's state: refused, parameters unchanged.
    state.WriteInt32("uniqueID", second->GetUniqueID() + 1);
    std::vector<float> before;
    for (std::int32_t i = 0; i < second->GetEffect()->numParams; ++i)
        before.push_back(second->GetEffect()->getParameter(second->GetEffect(), i));
    // The value 0.5 differs from the 0.25 and 0.75 set earlier. An adapter that applied parameters
    // before checking the ID would therefore be caught by the comparison with before.
    if (!chunks)
        for (std::int32_t i = 0; i < second->GetEffect()->numParams; ++i)
            state.WriteDouble(("p" + std::to_string(i)).c_str(), 0.5);
    EXPECT_FALSE(second->DeSerialize(state));
    for (std::int32_t i = 0; i < second->GetEffect()->numParams; ++i)
        EXPECT_EQ(second->GetEffect()->getParameter(second->GetEffect(), i), before[static_cast<std::size_t>(i)]) << i;
}

TEST(RealVSTPlugins, StateRoundTripsForAChunkAndAParameterPlugin)
{
    const char* parameterPlugin = kFreeverb;
    const char* chunkPlugin = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";
    if (!fs::exists(parameterPlugin) || !fs::exists(chunkPlugin))
        GTEST_SKIP() << "Debian's VST2 plug-ins are not installed";
    PreloadModules({parameterPlugin, chunkPlugin});
    ExpectStateRoundTrip(parameterPlugin, false);
    ExpectStateRoundTrip(chunkPlugin, true);
}

TEST(RealVSTPlugins, FreeverbProcessesASineIdenticallyFromTheSameStateWithoutAllocating)
{
    if (!fs::exists(kFreeverb))
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    constexpr std::int32_t kBlock = 256;
    constexpr std::int32_t kBlocks = 40;
    // Each call makes its own adapter, so no reverb tail carries over from one run to the next. If
    // creation fails, the result is empty and *allocations keeps the caller's value, which makes
    // the checks after the runs fail.
    auto render = [&](std::size_t* allocations) {
        std::vector<float> result;
        std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(kFreeverb));
        if (adapter == nullptr)
            return result;
        auto& processor = adapter->GetAudioProcessor();
        DSP::CProcessSetup setup;
        setup.maxBlockSize = kBlock;
        setup.inputCount = 1;
        setup.outputCount = 1;
        processor.Prepare(setup, 44100.0);
        CTestAudioBuffers in(1, kBlock);
        CTestAudioBuffers out(1, kBlock);
        DSP::CProcessData data;
        // The process data only points at the stream lists, so both buffers must outlive the loop.
        // The same pointers serve all 40 blocks; only the samples change.
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = kBlock;
        result.reserve(kBlock * kBlocks);
        std::size_t counted = 0;
        for (std::int32_t b = 0; b < kBlocks; ++b)
        {
            // The phase runs on across blocks: block 1 starts at sample 256, not at 0. Restarting
            // the sine for each block would add a click at the joins.
            for (std::int32_t t = 0; t < kBlock; ++t)
                in.At(0, t) = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * (b * kBlock + t) / 44100.0));
            {
                // The counter lives only in this inner scope, so just the call to Process is
                // measured and not the copying of samples around it.
                Corvel::Test::CAllocationCounter counter;
                processor.Process(data);
                if (b > 0) // the first block may set up the plug-in's own buffers
                    counted += counter.GetCount();
            }
            for (std::int32_t t = 0; t < kBlock; ++t)
                result.push_back(out.At(0, t));
        }
        processor.Stop();
        *allocations = counted;
        return result;
    };
    // Starting at 1 means that a run which never stores its count cannot pass the checks for zero.
    std::size_t firstAllocations = 1, secondAllocations = 1;
    const auto first = render(&firstAllocations);
    const auto second = render(&secondAllocations);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kBlock * kBlocks));
    // The samples must be equal bit for bit, with no tolerance. That holds only if the plug-in
    // starts from the same state and uses nothing that varies between runs.
    EXPECT_EQ(first, second);
    double energy = 0.0;
    for (float v : first)
        energy += static_cast<double>(v) * v;
    // The limit only rules out silence. The input alone has an energy of about 0.125 * 10240 =
    // 1280, far above 1.
    EXPECT_GT(energy, 1.0) << "the reverb produced sound";
    EXPECT_EQ(firstAllocations, 0U);
    EXPECT_EQ(secondAllocations, 0U);
}

TEST(RealVSTPlugins, FreeverbInAPluginsChainSlotProcessesWithoutAllocating)
{
    if (!fs::exists(kFreeverb))
        GTEST_SKIP() << "dpf-plugins-vst is not installed";
    constexpr std::int32_t kBlock = 256;
    DSP::CProcessInfo configurations(1, 1);
    DSP::Filters::CPluginsChainSettings settings;
    settings.slotCount = 1;
    DSP::Filters::CPluginsChainFilter chain(configurations, settings);
    Core::CDeferredReleaseQueue queue(16);
    chain.SetReleaseQueue(queue);
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    chain.Setup(setup, 44100.0);
    DSP::CFilterProperties values;
    values.InitFromFilter(chain);
    // The flags are cleared so that the chain is later told about the slot set below and not about
    // the initial values as well.
    values.ClearDirty();

    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(kFreeverb);
    ASSERT_NE(adapter, nullptr);
    auto* slot = new PluginHost::CBuiltInPluginPropertyValue;
    slot->LoadPlugin(adapter, "MaFreeverb");
    auto* item = DSP::CFilterProperties::CreateCustomPropertyItem(slot);
    values.GetCustomProperties().SetItem(0, item);
    // This gives up the function's own reference once the list has the item, so item must not be
    // used after this line.
    item->Release();
    // The flag index has to match the index given to SetItem. The flags were cleared above, so the
    // new item is marked by hand before the values go to the chain.
    values.GetDirtyFlags(DSP::kCustomPropertiesKind).GetAt(0).SetDirty();
    chain.SetInputParams(values);
    values.ClearDirty();

    CTestAudioBuffers in(1, kBlock);
    CTestAudioBuffers out(1, kBlock);
    DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = kBlock;
    auto fill = [&](std::int32_t block) {
        for (std::int32_t t = 0; t < kBlock; ++t)
            in.At(0, t) = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * (block * kBlock + t) / 44100.0));
    };
    // Four blocks run uncounted, so that the chain can take over the new slot and the plug-in can
    // set up its buffers. The counted loop goes on from block 4, at sample 1024, without a break
    // in the sine.
    for (std::int32_t b = 0; b < 4; ++b)
    {
        fill(b);
        chain.ProcessNoSilenceCheck(data);
    }
    std::size_t allocations = 0;
    double energy = 0.0;
    double difference = 0.0; // from the dry input: the plug-in, not a pass-through, made it
    for (std::int32_t b = 4; b < 36; ++b)
    {
        fill(b);
        {
            Corvel::Test::CAllocationCounter counter;
            chain.ProcessNoSilenceCheck(data);
            allocations += counter.GetCount();
        }
        for (std::int32_t t = 0; t < kBlock; ++t)
        {
            energy += static_cast<double>(out.At(0, t)) * out.At(0, t);
            // Energy alone would not prove that the plug-in ran, since the dry sine passed
            // straight through has about 0.125 * 8192 = 1024. A pass-through would leave this
            // difference at 0.
            difference = std::max(difference, static_cast<double>(std::fabs(out.At(0, t) - in.At(0, t))));
        }
    }
    EXPECT_EQ(allocations, 0U);
    EXPECT_GT(difference, 1e-3);
    EXPECT_GT(energy, 0.1) << "the slot's plug-in produced sound";
}

// One plug-in of each Debian package, heard through the shared checks.
const Test::RealPlugins::CFormat kVST2Format = {
    [](const std::string& module) -> Plugin::IAudioPlugin* {
        PreloadModules({module});
        return CreateVSTPluginAdapter(module.c_str());
    },
    [](const std::string& module) -> PluginHost::CAudioPluginPropertyValue* {
        PreloadModules({module});
        auto slot = std::make_unique<CVSTPluginPropertyValue>();
        // On success the caller takes over the slot. On failure the unique_ptr destroys it and the
        // caller gets null.
        return slot->LoadVSTPlugin(module.c_str(), 0) ? slot.release() : nullptr;
    },
    []() -> PluginHost::CAudioPluginPropertyValue* { return new CVSTPluginPropertyValue; },
    "state.fxp"};

// Each case ends with the parameter to move, its new normalised value and the expected level
// change in dB. For the plate reverb, going from 0.8 to 0.4 halves the signal, and 20 * log10(0.5)
// is -6.02.
const Test::RealPlugins::CCase kVST2Cases[] = {
    // Master from 0 to -12 dB of its -24..24 dB, which the EQ plays as -12.04 dB.
    {"ThreeBandEQ", "dpf-plugins-vst", "/usr/lib/vst/3BandEQ-vst.so", &kVST2Format, {}, "Master", 0.25, -12.04},
    // Without the reverb, the dry signal from 80 % to 40 %.
    {"DragonflyPlate", "dragonfly-reverb-vst", "/usr/lib/lxvst/DragonflyPlateReverb-vst.so", &kVST2Format,
     {{"Wet Level", 0.0}}, "Dry Level", 0.4, -6.02},
    // The output gain at the value the plug-in shows as -12.00 dB; its state is a chunk.
    {"LSPDelayCompensator", "lsp-plugins-vst", "/usr/lib/vst/lsp-plugins/comp-delay-mono.so", &kVST2Format, {},
     "g_out", 0.4859, -12.0},
};

INSTANTIATE_TEST_SUITE_P(VST2, RealPlugins, testing::ValuesIn(kVST2Cases), Test::RealPlugins::CaseName);

} // namespace
} // namespace Corvel::Audio::VSTHost
