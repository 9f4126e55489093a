/*
 * Checks loading, identifying, restoring and listing plug-ins with real probe modules rather than
 * an in-process fake. A test configures the probe, creates an adapter for it, acts through the
 * adapter or the host call-back, and then reads the probe's record to see what reached the
 * plug-in. State tests serialise one adapter into a memory object and read it into another,
 * sometimes altering the stored entries in between. The probe reads its configuration while it is
 * being created, so configuring has to come first. The last test covers the module loader
 * underneath.
 */
#include "Audio/VSTHost/CVSTPluginAdapter.h"

#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/VSTHost/VSTHostTestSupport.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Audio::VSTHost {
namespace {

namespace VST2 = Platform::VST2;
using namespace TestSupport;
using Test::CEventCounter;

// Sends an opcode as the adapter's plug-in would. A null adapter passes a null effect, which
// exercises the answers given when no adapter can be found.
VST2::VstIntPtr Call(CVSTPluginAdapter* adapter, VST2::VstInt32 opcode, VST2::VstInt32 index = 0, void* ptr = nullptr)
{
    return VSTHostCallback(adapter != nullptr ? adapter->GetEffect() : nullptr, opcode, index, 0, ptr, 0.0F);
}

TEST(CVSTPluginAdapter, ModulesLoadThroughEitherEntryPointAndOthersGiveNoAdapter)
{
    // An empty configuration selects the probe's defaults, so nothing set by another test carries
    // over.
    ConfigureProbe({});
    std::unique_ptr<CVSTPluginAdapter> full(CreateVSTPluginAdapter(CORVEL_VST_PROBE));
    ASSERT_NE(full, nullptr);
    EXPECT_STREQ(full->GetProductInfo().GetName(), "Probe");

    std::unique_ptr<CVSTPluginAdapter> legacy(CreateVSTPluginAdapter(CORVEL_VST_PROBE_MAIN_ONLY));
    ASSERT_NE(legacy, nullptr) << "a module that exports only \"main\" loads through it";
    EXPECT_EQ(legacy->GetUniqueID(), ProbeConfig{}.uniqueID);

    // Neither entry point: the host's own "main" must never be taken for the module's.
    EXPECT_EQ(CreateVSTPluginAdapter(CORVEL_VST_PROBE_NO_ENTRY), nullptr);
    EXPECT_EQ(CreateVSTPluginAdapter(""), nullptr);
    // Empty, null and nonexistent paths are ordinary failures that give null; the caller needs no
    // check of its own before the call.
    EXPECT_EQ(CreateVSTPluginAdapter(nullptr), nullptr);
    EXPECT_EQ(CreateVSTPluginAdapter("/nonexistent/Amp.so"), nullptr);

    // A file that is no shared object at all.
    Corvel::Test::CTemporaryFolder folder;
    EXPECT_EQ(CreateVSTPluginAdapter(folder.MakeFile("NotAModule.so", "not an ELF file").c_str()), nullptr);
}

TEST(CVSTPluginAdapter, AFolderHoldingTheModuleLoadsLikeTheModule)
{
    Corvel::Test::CTemporaryFolder temporary;
    const std::filesystem::path folder = temporary.MakeFolder("Probe.vst");
    // The folder is given to the loader in place of the file, so the module inside it has to be
    // found by searching the folder.
    std::filesystem::copy_file(CORVEL_VST_PROBE, folder / "Probe.so", std::filesystem::copy_options::overwrite_existing);
    ConfigureProbe({});
    // A copy is another module with its own (default) configuration.
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(folder.c_str()));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetUniqueID(), ProbeConfig{}.uniqueID);
    // Lets go of the adapter while the folder that holds its module still exists.
    adapter.reset();
}

TEST(CVSTPluginAdapter, BuildsProductInformationFromThePlugin)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    const auto& info = adapter->GetProductInfo();
    EXPECT_STREQ(info.GetName(), "Probe");
    EXPECT_STREQ(info.GetVendor(), "Corvel Tests");
    EXPECT_STREQ(info.GetCopyright(), "Corvel Tests");
    EXPECT_STREQ(info.GetComment(), "Probe Product");
    EXPECT_EQ(info.GetCategory(), DSP::kCategoryEffect);
    EXPECT_EQ(adapter->GetEditor(), nullptr);
    EXPECT_EQ(adapter->GetPresetsManager(), nullptr);
    EXPECT_NE(adapter->GetPresetFileLoader(), nullptr);
    // Loader and saver are reached through two interfaces. Casting both to the concrete class
    // makes their addresses comparable and shows that one object does both jobs.
    EXPECT_EQ(static_cast<void*>(dynamic_cast<CVSTPresetFile*>(adapter->GetPresetFileLoader())),
              static_cast<void*>(dynamic_cast<CVSTPresetFile*>(adapter->GetPresetFileSaver())));
    EXPECT_EQ(adapter->GetStateVersion(), 2);

    ProbeConfig unnamed;
    unnamed.emptyName = true;
    // A plug-in that reports no name is called after its module file, without folder or extension.
    auto fallback = MakeProbe(unnamed);
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(fallback->GetProductInfo().GetName(), std::filesystem::path(CORVEL_VST_PROBE).stem().c_str());
}

TEST(CVSTPluginAdapter, PluginCategoriesMapToFrameworkCategories)
{
    struct Case
    {
        std::int32_t category, flags, expected;
    };
    // Categories without a counterpart, among them the unknown 40, fall back to the general one,
    // while 0 stays unspecified. In the last row the synth flag wins over category 1, which would
    // otherwise mean an effect.
    const Case cases[] = {{0, 0, DSP::kCategoryUnspecified}, {1, 0, DSP::kCategoryEffect},
                          {2, 0, DSP::kCategoryInstrument},  {3, 0, DSP::kCategoryAnalyzer},
                          {4, 0, DSP::kCategoryDynamics},    {5, 0, DSP::kCategoryOther},
                          {6, 0, DSP::kCategoryReverb},      {9, 0, DSP::kCategoryOther},
                          {11, 0, DSP::kCategoryGenerator},  {12, 0, DSP::kCategoryOther},
                          {40, 0, DSP::kCategoryOther},      {1, VST2::effFlagsIsSynth, DSP::kCategoryInstrument}};
    for (const Case& c : cases)
    {
        ProbeConfig config;
        config.category = c.category;
        config.flags = c.flags;
        auto adapter = MakeProbe(config);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetProductInfo().GetCategory(), c.expected) << c.category << "/" << c.flags;
    }
}

TEST(CVSTPluginAdapter, DuringOpenThePluginHearsTheNeutralRateAndBlockSize)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    // The plug-in may ask while its entry or open call is still running, before a processor has
    // been prepared, so these answers are fixed defaults. The probe stores what it heard.
    EXPECT_EQ(RecordOf(*adapter).openSampleRateAnswer, 44100);
    EXPECT_EQ(RecordOf(*adapter).openBlockSizeAnswer, 512);
    // Once open, the answers come from the processor.
    DSP::CProcessSetup setup;
    // A maximum block size of 0 is no usable answer for the plug-in, so 1024 is reported instead;
    // the 300 set further down is passed on as it is.
    setup.maxBlockSize = 0;
    adapter->GetAudioProcessor().Prepare(setup, 96000.0);
    EXPECT_EQ(Call(adapter.get(), VST2::audioMasterGetSampleRate), 96000);
    EXPECT_EQ(Call(adapter.get(), VST2::audioMasterGetBlockSize), 1024);
    EXPECT_EQ(Call(adapter.get(), VST2::audioMasterGetCurrentProcessLevel), 0);
    // Offline processing changes the reported process level from 0 to 4.
    setup.offline = true;
    setup.maxBlockSize = 300;
    adapter->GetAudioProcessor().Prepare(setup, 44100.0);
    EXPECT_EQ(Call(adapter.get(), VST2::audioMasterGetCurrentProcessLevel), 4);
    EXPECT_EQ(Call(adapter.get(), VST2::audioMasterGetBlockSize), 300);
}

TEST(CVSTPluginAdapter, ProgramsAreListedAndSelected)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto* presets = adapter->GetPresets();
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->GetCount(), 3);
    EXPECT_STREQ(presets->GetAt(1).GetName(), "Crunch");
    EXPECT_STREQ(presets->GetAt(2).GetName(), "Lead");
    // Loading a preset selects the program in the plug-in itself, as its record shows.
    presets->GetAt(2).Load();
    EXPECT_EQ(RecordOf(*adapter).program, 2);

    ProbeConfig none;
    none.numPrograms = 0;
    auto empty = MakeProbe(none);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetPresets()->GetCount(), 0);
    // Built by hand because the empty list has no preset to offer. Its index 0 equals the program
    // count, which is the first value out of range.
    CVSTPreset beyond(0, empty->GetEffect());
    beyond.Load(); // index at numPrograms: nothing happens
    EXPECT_EQ(RecordOf(*empty).program, 0);
}

TEST(CVSTPluginAdapter, HostCallbackAnswersTheHostOpcodes)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    CVSTPluginAdapter* a = adapter.get();
    // The numbers from here on are fixed answers that do not depend on the adapter's state.
    EXPECT_EQ(Call(a, VST2::audioMasterVersion), 2400);
    EXPECT_EQ(Call(a, VST2::audioMasterCurrentId), 0);
    EXPECT_EQ(Call(a, VST2::audioMasterGetVendorVersion), 1000);
    EXPECT_EQ(Call(a, VST2::audioMasterGetLanguage), 1);
    EXPECT_EQ(Call(a, VST2::audioMasterSizeWindow), 1);
    EXPECT_EQ(Call(a, VST2::audioMasterGetCurrentProcessLevel), 0);
    // Opcodes the host does not handle are answered with 0.
    EXPECT_EQ(Call(a, 47), 0);
    EXPECT_EQ(Call(a, 99), 0);

    char field[64];
    // Filling the buffer first proves that the last byte is written: without that, the terminator
    // check at index 63 would find an "x". The caller therefore has to provide all 64 bytes.
    std::memset(field, 'x', sizeof(field));
    EXPECT_EQ(Call(a, VST2::audioMasterGetVendorString, 0, field), 0);
    EXPECT_STREQ(field, "Ferrand Audio");
    EXPECT_EQ(field[63], '\0');
    EXPECT_EQ(Call(a, VST2::audioMasterGetProductString, 0, field), 0);
    EXPECT_STREQ(field, "Ferrand's VST Host");
    // A missing buffer is tolerated and nothing is written.
    EXPECT_EQ(Call(a, VST2::audioMasterGetVendorString), 0);

    // Capability names are compared exactly: a different capital letter or a trailing space
    // already means no.
    const std::pair<const char*, VST2::VstIntPtr> canDo[] = {
        {"sizeWindow", 1},       {"sendVstEvents", 1},    {"sendVstMidiEvent", 1}, {"receiveVstMidiEvent", 1},
        {"receiveVstEvents", 1}, {"shellCategory", 1},    {"sendVstTimeInfo", 1},  {"SizeWindow", 0},
        {"sizeWindow ", 0},      {"openFileSelector", 0}, {"", 0}};
    for (const auto& [text, answer] : canDo)
        EXPECT_EQ(Call(a, VST2::audioMasterCanDo, 0, const_cast<char*>(text)), answer) << text;
    EXPECT_EQ(Call(a, VST2::audioMasterCanDo), 0);

    // Time information: the processor's record, and from then on it is filled.
    const auto time = Call(a, VST2::audioMasterGetTime);
    // The answer is an address carried in an integer. It points into the processor's own record,
    // so the plug-in must not free it or use it once the adapter is gone.
    EXPECT_EQ(reinterpret_cast<VST2::VstTimeInfo*>(time), adapter->GetVSTAudioProcessor().GetTimeInfo());

    // Without an adapter: the neutral answers.
    EXPECT_EQ(Call(nullptr, VST2::audioMasterGetTime), 0);
    EXPECT_EQ(Call(nullptr, VST2::audioMasterGetSampleRate), 44100);
    EXPECT_EQ(Call(nullptr, VST2::audioMasterGetBlockSize), 512);
    EXPECT_EQ(Call(nullptr, VST2::audioMasterProcessEvents), 0);
    EXPECT_EQ(Call(nullptr, VST2::audioMasterVersion), 2400);
}

TEST(CVSTPluginAdapter, ParameterStateRoundTripsAndMissingValuesResetToZero)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    // 0.125, 0.25, 0.375 and 0.5 are exact in binary, so passing through float and double cannot
    // change them.
    for (std::int32_t i = 0; i < 4; ++i)
        adapter->GetAudioProcessor().SetParameterValue(i, 0.125 * (i + 1));
    adapter->GetPresets()->GetAt(1).Load();
    Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    // Four parameters are stored as p0 to p3. A plug-in without chunk support gets no chunk entry.
    EXPECT_TRUE(state.HasValue("p3"));
    EXPECT_FALSE(state.HasValue("p4"));
    EXPECT_FALSE(state.HasValue("chunk"));

    auto copy = MakeProbe();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->DeSerialize(state));
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(RecordOf(*copy).params[i], 0.125F * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(RecordOf(*copy).program, 1);
    Serialization::CMemDataObject again;
    // Saving the copy again must reproduce the stored entries, which shows that restoring lost
    // nothing.
    ASSERT_TRUE(copy->Serialize(again));
    for (const char* name : {"p0", "p1", "p2", "p3", "programNumber"})
    {
        // The starting values differ between the two sides, so entries that were never read could
        // not compare equal.
        double a = -1, b = -2;
        std::int32_t ia = -1, ib = -2;
        // The parameters are stored as doubles and the program number as an integer. A failed
        // double read therefore selects the integer comparison.
        if (state.ReadDouble(name, a))
        {
            ASSERT_TRUE(again.ReadDouble(name, b));
            EXPECT_EQ(a, b) << name;
        }
        else
        {
            ASSERT_TRUE(state.ReadInt32(name, ia) && again.ReadInt32(name, ib));
            EXPECT_EQ(ia, ib) << name;
        }
    }

    // Parameter 3 held 0.5 until now. A missing entry sets it to zero instead of keeping that
    // value, so the result does not depend on what was loaded before.
    state.Remove("p3");
    ASSERT_TRUE(copy->DeSerialize(state));
    EXPECT_FLOAT_EQ(RecordOf(*copy).params[3], 0.0F);
}

TEST(CVSTPluginAdapter, RestoredParametersTellTheirListenersAsSetValueDoes)
{
    auto source = MakeProbe();
    ASSERT_NE(source, nullptr);
    source->GetAudioProcessor().SetParameterValue(0, 0.25);
    source->GetAudioProcessor().SetParameterValue(2, 0.75);
    Serialization::CMemDataObject state;
    ASSERT_TRUE(source->Serialize(state));

    auto copy = MakeProbe();
    ASSERT_NE(copy, nullptr);
    auto& parameters = copy->GetAudioProcessor().GetParameters();
    // Held by pointer, so a counter keeps its address when the vector grows. The vector is
    // declared after the copy and is destroyed before it, while the events still exist.
    std::vector<std::unique_ptr<CEventCounter>> changed;
    for (std::int32_t i = 0; i < parameters.GetCount(); ++i)
        changed.push_back(std::make_unique<CEventCounter>(parameters.GetAt(i).GetValueChangedEvent()));
    // The counters are attached by now, so they see just the changes made by restoring.
    ASSERT_TRUE(copy->DeSerialize(state));
    EXPECT_FLOAT_EQ(RecordOf(*copy).params[0], 0.25F);
    EXPECT_FLOAT_EQ(RecordOf(*copy).params[2], 0.75F);
    // Parameters 1 and 3 keep the value they had, so nothing changed for them.
    const int expected[] = {1, 0, 1, 0};
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(changed[static_cast<std::size_t>(i)]->Count(), expected[i]) << "parameter " << i;
}

TEST(CVSTPluginAdapter, AnotherPluginsStateIsRefusedAndLeavesParametersAlone)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    adapter->GetAudioProcessor().SetParameterValue(0, 0.75);
    Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    // Makes the state look like that of a different plug-in. The changed bypass flag and p0 then
    // show which entries are used despite the refusal.
    state.WriteInt32("uniqueID", 1234);
    state.WriteBool("bypassed", true);
    state.WriteDouble("p0", 0.25);
    // The bypass flag is applied before the identifier is compared. A false result therefore does
    // not mean that nothing changed, but the parameters keep their values.
    EXPECT_FALSE(adapter->DeSerialize(state));
    EXPECT_FLOAT_EQ(RecordOf(*adapter).params[0], 0.75F);
    EXPECT_TRUE(adapter->GetAudioProcessor().IsBypassed()) << "the bypass state is taken over";
}

TEST(CVSTPluginAdapter, ChunkStateRoundTripsAndOldStatesApplyProgramChunks)
{
    ProbeConfig config;
    // With this flag the plug-in's own data block replaces the single parameter entries in the
    // state.
    config.flags = VST2::effFlagsProgramChunks;
    auto adapter = MakeProbe(config);
    ASSERT_NE(adapter, nullptr);
    ProbeRecord& record = RecordOf(*adapter);
    // Written straight into the probe's record, as if the plug-in had produced these five bytes
    // itself.
    record.chunkSize = 5;
    std::memcpy(record.chunk, "\x01\x02\x03\x04\x05", 5);
    Serialization::CMemDataObject state;
    ASSERT_TRUE(adapter->Serialize(state));
    EXPECT_TRUE(state.HasValue("chunk"));
    EXPECT_FALSE(state.HasValue("p0"));

    auto copy = MakeProbe(config);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->DeSerialize(state));
    EXPECT_EQ(RecordOf(*copy).lastSetChunkIndex, 0) << "a bank chunk";
    ASSERT_EQ(RecordOf(*copy).chunkSize, 5);
    EXPECT_EQ(std::memcmp(RecordOf(*copy).chunk, "\x01\x02\x03\x04\x05", 5), 0);

    // Without "version" (a plain stream): a program chunk, and no program number.
    state.Remove("version");
    state.WriteInt32("programNumber", 2);
    // Set to a value other than the stored 2, so that a program number applied by mistake would be
    // noticed.
    RecordOf(*copy).program = 0;
    ASSERT_TRUE(copy->DeSerialize(state));
    // The adapter remembers the version of the state it read last: 1 when the entry is missing,
    // where a new adapter reports 2.
    EXPECT_EQ(copy->GetStateVersion(), 1);
    EXPECT_EQ(RecordOf(*copy).lastSetChunkIndex, 1);
    EXPECT_EQ(RecordOf(*copy).program, 0);

    // A plug-in that reports a negative chunk size fails the save instead of having
    // that size read as a huge block.
    RecordOf(*adapter).chunkSize = -1;
    Serialization::CMemDataObject refused;
    EXPECT_FALSE(adapter->Serialize(refused));
    EXPECT_FALSE(refused.HasValue("chunk"));

    // A chunk plug-in's state without a chunk is incomplete.
    state.Remove("chunk");
    EXPECT_FALSE(copy->DeSerialize(state));
}

TEST(CVSTPluginAdapter, AShellListsItsSubPluginsAndCreatesTheChosenOne)
{
    ProbeConfig config;
    config.isShell = true;
    // The probe has to be a shell before the iterator loads it.
    ConfigureProbe(config);
    CVSTPluginAdapter::CVSTShellIterator shell(CORVEL_VST_PROBE);
    // The iterator starts out finished; nothing is listed until First is called.
    EXPECT_TRUE(shell.IsDone());
    std::vector<std::pair<std::int32_t, std::string>> listed;
    for (shell.First(); !shell.IsDone(); shell.Next())
        listed.emplace_back(shell.GetCurrentID(), shell.GetCurrentName());
    // Ends the listing before the same module is loaded again by the calls below.
    shell.Finish();
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0], (std::pair<std::int32_t, std::string>{1001, "Probe Sub A"}));
    EXPECT_EQ(listed[1], (std::pair<std::int32_t, std::string>{1002, "Probe Sub B"}));

    EXPECT_TRUE(TestVSTPluginID(CORVEL_VST_PROBE, 1002));
    // A module that cannot be loaded as a plug-in gives a plain false for an identifier.
    EXPECT_FALSE(TestVSTPluginID(CORVEL_VST_PROBE_NO_ENTRY, 1002));
    // The identifier selects the sub-plug-in. While the entry point runs, the plug-in can ask the
    // host for it, and the result then carries it as its own.
    std::unique_ptr<CVSTPluginAdapter> sub(CreateVSTPluginAdapter(CORVEL_VST_PROBE, 1001));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetUniqueID(), 1001);
    EXPECT_EQ(Call(sub.get(), VST2::audioMasterCurrentId), 0) << "set only while the entry point runs";
}

TEST(CVSTPluginAdapter, APlainPluginIsListedOnceWithIdentifierZero)
{
    // The configuration stays in the loaded module, so the shell setting from another test has to
    // be undone.
    ConfigureProbe({});
    CVSTPluginAdapter::CVSTShellIterator single(CORVEL_VST_PROBE);
    single.First();
    ASSERT_FALSE(single.IsDone());
    // An ordinary plug-in appears as a list of one. Its identifier 0 means that no particular
    // sub-plug-in was chosen, so it does not equal the plug-in's unique ID.
    EXPECT_EQ(single.GetCurrentID(), 0);
    EXPECT_STREQ(single.GetCurrentName(), "Probe");
    single.Next();
    EXPECT_TRUE(single.IsDone());

    CVSTPluginAdapter::CVSTShellIterator broken(CORVEL_VST_PROBE_NO_ENTRY);
    // A module without an entry point yields an empty list instead of an error, so loops over the
    // iterator simply do not run.
    broken.First();
    EXPECT_TRUE(broken.IsDone());
}

TEST(BundleFunctions, LoadingKeepsOneReferenceBeyondTheOwnersRelease)
{
    bool firstLoad = true;
    CBundle* bundle = LoadBundle(CORVEL_VST_PROBE_MAIN_ONLY, &firstLoad);
    ASSERT_NE(bundle, nullptr);
    // Another test may have loaded this module already, so the count is taken as a starting point
    // and the first value of firstLoad is not checked.
    const std::int32_t count = GetBundleRetainCount(bundle);
    CBundle* again = LoadBundle(CORVEL_VST_PROBE_MAIN_ONLY, &firstLoad);
    EXPECT_EQ(again, bundle);
    EXPECT_FALSE(firstLoad) << "the module was mapped already";
    // One load adds two references: one for the caller and one that is kept. The release below
    // returns just the caller's, so the count stays one higher and the module remains mapped.
    EXPECT_EQ(GetBundleRetainCount(bundle), count + 2);
    ReleaseBundle(again);
    EXPECT_EQ(GetBundleRetainCount(bundle), count + 1);
    EXPECT_NE(GetBundleProc(bundle, "main"), nullptr);
    EXPECT_EQ(GetBundleProc(bundle, "VSTPluginMain"), nullptr);
    // A null name or a null module gives null, so a failed load can be passed on without a check.
    EXPECT_EQ(GetBundleProc(bundle, nullptr), nullptr);
    EXPECT_EQ(GetBundleProc(nullptr, "main"), nullptr);
    ReleaseBundle(bundle);
    // Releasing null does nothing, and a null module counts zero references.
    ReleaseBundle(nullptr);
    EXPECT_EQ(GetBundleRetainCount(nullptr), 0);
    EXPECT_EQ(LoadBundle(nullptr), nullptr);
    // The module's own "main" is found, never the test program's.
    CBundle* noEntry = LoadBundle(CORVEL_VST_PROBE_NO_ENTRY);
    ASSERT_NE(noEntry, nullptr);
    EXPECT_EQ(GetBundleProc(noEntry, "main"), nullptr);
    ReleaseBundle(noEntry);
}

} // namespace
} // namespace Corvel::Audio::VSTHost
