// The bundles as a host scans and instantiates them: the exports, the description, the
// published parameters and the state chunk.

#include "Platform/AAX/AAX_CEffectParameters.h"
#include "Platform/AAX/AAX_SPlugInChunk.h"
#include "Tests/CorvelExt/AAXPlugin/Bundle/AAXBundleTestSupport.h"

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Corvel::Test::AAXHost
{
namespace
{

// Loads the bundles as a host would and checks their exported symbols, effect description,
// parameters, state chunks and answers to unusual queries. The first two tests load the modules
// themselves, one for the raw library handle and one to describe the probe to several different
// hosts; the others work on the collection and instances of the fixture. The state tests read a
// chunk, change parameters, run a short block and only then read or compare the state again. Chunk
// sizes follow one rule throughout: 60 bytes of structure, the text and a closing zero.
constexpr AAX_CTypeID kStateChunk = AAX_FourCC("frnd");

std::vector<AAX_CPropertyValue> NativeIDs(const CEffect& effect)
{
    // The order of the components is kept, because the callers compare whole lists. A component
    // without the property adds -1, so it makes the comparison fail and does not vanish from the
    // list.
    std::vector<AAX_CPropertyValue> ids;
    for (const auto& component : effect.Components())
        ids.push_back(component->Properties().Get(AAX_eProperty_PlugInID_Native).value_or(-1));
    return ids;
}

// The identifiers in the base's own parameter chunk (count, then length, text, 8 bytes each).
std::vector<std::string> ParameterChunkIDs(const std::vector<std::uint8_t>& record)
{
    std::vector<std::string> ids;
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*>(record.data());
    // The data starts at byte 56, while fSize counts the full 60 bytes of the structure on top of
    // the data. With "Gain" as its only parameter, the data is 4 + 13 = 17 bytes, fSize is 77 and
    // the end is at 73.
    const std::size_t end = 56 + static_cast<std::size_t>(chunk->fSize - 60);
    // A record shorter than it declares, or too short for the count, gives an empty list, which
    // the caller notices by the number of identifiers.
    if (record.size() < end || end < 60)
        return ids;
    std::size_t offset = 60;
    while (offset < end)
    {
        // An entry for "Gain" takes 1 + 4 + 8 = 13 bytes, so the walk from 60 reaches 73 and stops
        // exactly at the end.
        const std::size_t length = record[offset];
        ids.emplace_back(reinterpret_cast<const char*>(&record[offset + 1]), length);
        offset += 1 + length + 8;
    }
    return ids;
}

// The names that must be absent are written in mangled form, because dlsym compares raw symbol
// strings.
TEST(AAXBundle, ExportsOnlyTheModuleEntries)
{
    for (const char* bundle : {CORVEL_AAX_PROBE_BUNDLE, CORVEL_AAX_PRODUCT_BUNDLE})
    {
        // RTLD_NOW resolves the undefined functions at once, so a missing one fails here and not
        // at its first call. RTLD_LOCAL keeps the symbols of one bundle from serving the other.
        void* handle = dlopen(CModule::SharedObjectPath(bundle).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        for (const char* name : {"AAXStartup", "AAXGetEffectDescriptions", "AAXShutdown", "NativeUIImageRuntime"})
            EXPECT_NE(dlsym(handle, name), nullptr) << bundle << " " << name;
        // Wrapper code stays inside the module.
        for (const char* name : {"_ZN9CorvelExt9AAXPlugin21GetEffectDescriptionsEP15AAX_ICollection",
                                 "_ZN17AAX_CHostServices3SetEP17AAX_IHostServices"})
            EXPECT_EQ(dlsym(handle, name), nullptr) << bundle << " " << name;
    }
}

// Hosts with and without stem-format answers: a refused stereo format drops the stereo
// component; an answer other than "supported" refuses; no answer falls back to the codes
// every host knows.
TEST(AAXBundle, ProbeDescribesOneComponentPerLayoutTheHostTakes)
{
    struct SCase
    {
        const char* name;
        // When false, the collection gets a null host and the stems below are not used.
        bool host;
        // Maps a stem format to the host's answer. In these cases 2 means supported, and 1 and 3
        // both refuse; a format that is not in the map has no answer.
        std::map<AAX_EProperty, AAX_CPropertyValue> stems;
        std::vector<AAX_CPropertyValue> components;
    };
    const std::vector<SCase> cases = {
        {"no feature information", false, {}, {Probe::kMonoComponent, Probe::kStereoComponent}},
        {"both supported", true, {{0x1, 2}, {0x10002, 2}}, {Probe::kMonoComponent, Probe::kStereoComponent}},
        {"stereo refused", true, {{0x1, 2}, {0x10002, 1}}, {Probe::kMonoComponent}},
        {"mono refused", true, {{0x1, 3}, {0x10002, 2}}, {Probe::kStereoComponent}},
        {"no entries", true, {}, {Probe::kMonoComponent, Probe::kStereoComponent}},
    };
    // One loaded module describes itself to all the hosts in turn, so an answer remembered from an
    // earlier case would break a later one.
    CModule module;
    ASSERT_TRUE(module.Load(CORVEL_AAX_PROBE_BUNDLE)) << module.GetError();
    for (const SCase& c : cases)
    {
        // The host is declared before the collection that points to it, so it is also destroyed
        // after it.
        CDescriptionHost host;
        host.stemFormats = c.stems;
        CCollection collection(c.host ? &host : nullptr);
        ASSERT_EQ(module.Describe(collection), AAX_SUCCESS) << c.name;
        ASSERT_EQ(collection.Effects().size(), 1u) << c.name;
        // The comparison covers the order as well: mono has to come before stereo.
        EXPECT_EQ(NativeIDs(*collection.Effects().front().second), c.components) << c.name;
    }
}

TEST_F(AAXProbeBundle, DescriptionNamesTheEffectAndItsPackage)
{
    EXPECT_EQ(collection.Effects().front().first, "com.ferrandaudio.test.CorvelAAXProbe.so");
    EXPECT_EQ(collection.ManufacturerName(), "Ferrand Audio");
    EXPECT_EQ(collection.PackageVersion(), 1u);
    const std::vector<std::string> names = {"Corvel AAX Probe", "AAX Probe", "AAX Probe", "AAX Prob", "AAXP"};
    // This has to stop the test on an empty list, since front() on an empty vector is undefined.
    ASSERT_FALSE(Effect().Names().empty());
    EXPECT_EQ(Effect().Names().front(), names.front());
    EXPECT_EQ(Effect().Names().size(), 5u);
    // The package carries the same list of names as its only effect.
    EXPECT_EQ(collection.PackageNames(), Effect().Names());
    for (const std::string& name : Effect().Names())
        EXPECT_LE(name.size(), 31u) << name;
    EXPECT_EQ(Effect().Categories(), std::vector<std::uint32_t>{8192});
    // Without this entry a host has nothing to call to create the effect's parameters object.
    EXPECT_NE(Effect().ProcPtr(kAAX_ProcPtrID_Create_EffectParameters), nullptr);
    ASSERT_NE(Effect().Properties(), nullptr);
    EXPECT_EQ(Effect().Properties()->Get(309), 1);
    EXPECT_FALSE(Effect().Properties()->Get(116).has_value()) << "no side-chain layout";
    EXPECT_TRUE(module.HostServices().Reports().empty());
}

TEST_F(AAXProbeBundle, ComponentsDeclareTheContextFieldsAndIdentifiers)
{
    struct SCase
    {
        AAX_CPropertyValue native;
        AAX_CPropertyValue audioSuite;
        AAX_EStemFormat stem;
    };
    // The AudioSuite number differs from the native one in its first character alone: "0000"
    // becomes "1000" and "0010" becomes "1010", so no two of the four numbers collide.
    const SCase cases[] = {{Probe::kMonoComponent, 0x31303030, 0x1}, {Probe::kStereoComponent, 0x31303130, 0x10002}};
    for (const SCase& c : cases)
    {
        const CComponent* component = Effect().ComponentWithNativeID(c.native);
        ASSERT_NE(component, nullptr) << c.native;
        const CPropertyMap& properties = component->Properties();
        EXPECT_EQ(properties.Get(AAX_eProperty_ManufacturerID), AAX_CPropertyValue(AAX_FourCC("frnd")));
        EXPECT_EQ(properties.Get(AAX_eProperty_ProductID), AAX_CPropertyValue(AAX_FourCC("Cvpb")));
        EXPECT_EQ(properties.Get(AAX_eProperty_PlugInID_AudioSuite), c.audioSuite);
        EXPECT_EQ(properties.Get(AAX_eProperty_InputStemFormat), c.stem);
        EXPECT_EQ(properties.Get(AAX_eProperty_OutputStemFormat), c.stem);
        EXPECT_EQ(properties.Get(60), 1);
        EXPECT_FALSE(properties.Get(110).has_value());
        EXPECT_EQ(component->ProcessProcCount(), 1);

        using Kind = CField::Kind;
        // The index is the field's place in the context that the processing function receives. A
        // field that moves would hand that function the wrong pointer, so the kinds are checked
        // index by index.
        const std::pair<AAX_CFieldIndex, Kind> fields[] = {{0, Kind::DataPort},     {1, Kind::DataPort},
                                                           {2, Kind::AudioIn},      {3, Kind::AudioOut},
                                                           {4, Kind::BufferLength}, {5, Kind::MIDINode},
                                                           {6, Kind::MIDINode}};
        for (const auto& [index, kind] : fields)
        {
            const CField* field = component->Field(index);
            ASSERT_NE(field, nullptr) << index;
            EXPECT_EQ(field->kind, kind) << index;
        }
        // Port 0 takes the four-byte bypass value and port 1 the algorithm's address, which needs
        // the eight bytes of a 64-bit pointer.
        EXPECT_EQ(component->Field(0)->packetSize, 4u);
        EXPECT_EQ(component->Field(1)->packetSize, 8u);
        EXPECT_EQ(component->Field(5)->nodeType, AAX_eMIDINodeType_LocalInput);
        EXPECT_EQ(component->Field(5)->name, "Corvel AAX Probe");
        EXPECT_EQ(component->Field(6)->nodeType, AAX_eMIDINodeType_LocalOutput);
        EXPECT_EQ(component->Field(6)->name, "Corvel AAX Probe Out");
        // One bit stands for each of the 16 MIDI channels; the call log below shows the same mask
        // as 65535.
        EXPECT_EQ(component->Field(6)->channelMask, 0xFFFFu);
        EXPECT_EQ(component->Field(7), nullptr) << "no side-chain layout";

        const std::vector<std::string> calls = component->Calls();
        const std::vector<std::string> opening = {"AddDataInPort 0 4 1", "AddDataInPort 1 8 1", "AddAudioIn 2",
                                                  "AddAudioOut 3", "AddAudioBufferLength 4",
                                                  "AddMIDINode 5 0 Corvel AAX Probe 65535",
                                                  "AddMIDINode 6 1 Corvel AAX Probe Out 65535", "NewPropertyMap"};
        // At least nine calls are needed, so that the eight opening ones can be sliced off and the
        // last one is not among them.
        ASSERT_GE(calls.size(), opening.size() + 1);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(opening.size())),
                  opening);
        // Registering the processing function comes last, when the fields and the properties have
        // already been declared.
        EXPECT_EQ(calls.back(), "AddProcessProc_Native");
    }
}

TEST_F(AAXProbeBundle, PublishesInputsWithTheMasterBypassFirstAndOutputsAfterThem)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    // Ten inputs and three outputs make 13 parameters. The index checks below rely on this count,
    // so a mismatch ends the test here.
    ASSERT_EQ(plugin.ParameterCount(), Probe::kInputs + Probe::kOutputs);
    EXPECT_EQ(plugin.ParameterID(0), "MasterBypassID");
    AAX_CString bypass;
    // The effect's own answer has to agree with the first published identifier, because a host
    // uses it to find the bypass control.
    EXPECT_EQ(plugin.Effect()->GetMasterBypassParameter(&bypass), AAX_SUCCESS);
    EXPECT_EQ(bypass, AAX_CString("MasterBypassID"));
    const std::vector<std::string> inputs = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot",
                                             "Sympathetic string resonance of bass",
                                             "Sympathetic string resonance of treble", "Gain"};
    // Index 0 belongs to the bypass, so the nine filter inputs sit at 1 to 9 and the outputs
    // follow at 10 to 12.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(plugin.ParameterName(static_cast<std::int32_t>(i + 1)), inputs[i]);
    const std::vector<std::string> outputs = {"OUT:Quarters", "OUT:Samples", "OUT:Setups"};
    for (std::size_t j = 0; j < outputs.size(); ++j)
        EXPECT_EQ(plugin.ParameterName(static_cast<std::int32_t>(Probe::kInputs + j)), outputs[j]);

    // The algorithm's address reached its port; the bypass value reached its own.
    EXPECT_GE(plugin.Controller().PacketCount(0), 1);
    // The address is sent exactly once, while the bypass port may have had more than one packet.
    EXPECT_EQ(plugin.Controller().PacketCount(1), 1);
    void* algorithm = nullptr;
    // The pointer is copied out byte by byte, since the packet is a plain buffer with no promise
    // of alignment for a pointer.
    std::memcpy(&algorithm, plugin.Controller().DataPort(1), sizeof(algorithm));
    EXPECT_NE(algorithm, nullptr);
    EXPECT_TRUE(module.HostServices().Reports().empty());
}

TEST_F(AAXProbeBundle, IdentifiersStayUniqueWithinTheHostsLength)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    ASSERT_EQ(plugin.ParameterCount(), Probe::kInputs + Probe::kOutputs);
    std::set<std::string> ids;
    for (std::int32_t i = 0; i < plugin.ParameterCount(); ++i)
    {
        // Cut at 31 characters, both long names would read "Sympathetic string resonance of", so
        // shortening alone would give two parameters the same identifier.
        const std::string id = plugin.ParameterID(i);
        EXPECT_LE(id.size(), 31u) << id;
        // insert reports false in second when the identifier is already in the set.
        EXPECT_TRUE(ids.insert(id).second) << "twice: " << id;
    }
    // The two long names are two parameters: the host moves one, the other stays.
    const std::int32_t bass = plugin.FindParameter("Sympathetic string resonance of bass");
    const std::int32_t treble = plugin.FindParameter("Sympathetic string resonance of treble");
    ASSERT_GE(bass, 0);
    ASSERT_GE(treble, 0);
    double trebleBefore = -1.0;
    // The value is read before the other parameter moves, so the test does not depend on what the
    // default is.
    ASSERT_EQ(plugin.Effect()->GetParameterNormalizedValue(plugin.ParameterID(treble).c_str(), &trebleBefore),
              AAX_SUCCESS);
    ASSERT_TRUE(plugin.SetParameter(plugin.ParameterID(bass), 0.8));
    double bassAfter = -1.0, trebleAfter = -1.0;
    plugin.Effect()->GetParameterNormalizedValue(plugin.ParameterID(bass).c_str(), &bassAfter);
    plugin.Effect()->GetParameterNormalizedValue(plugin.ParameterID(treble).c_str(), &trebleAfter);
    // The moved value passes through a conversion and gets a small tolerance; the untouched one
    // has to be the same as before.
    EXPECT_NEAR(bassAfter, 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(trebleAfter, trebleBefore);
}

TEST_F(AAXProbeBundle, OutputsStayOutOfTheParameterChunk)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    const std::vector<std::uint8_t> record = plugin.GetChunk(AAX_PARAMETER_CHUNK_ID);
    ASSERT_FALSE(record.empty());
    const std::vector<std::string> ids = ParameterChunkIDs(record);
    // The ten identifiers include the bypass, which is an input here.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(Probe::kInputs));
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // identifier begins with "OUT:".
    for (const std::string& id : ids)
        EXPECT_NE(id.rfind("OUT:", 0), 0u) << id;
}

TEST_F(AAXProbeBundle, StateChunkCarriesTheStateTextAndRestoresIt)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    std::int32_t chunks = 0;
    ASSERT_EQ(plugin.Effect()->GetNumberOfChunks(&chunks), AAX_SUCCESS);
    // There is one chunk beside the base's parameter chunk, and index 1 has to name the state
    // chunk.
    ASSERT_EQ(chunks, 2);
    AAX_CTypeID id = 0;
    ASSERT_EQ(plugin.Effect()->GetChunkIDFromIndex(1, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kStateChunk);

    const std::vector<std::uint8_t> saved = plugin.GetChunk(kStateChunk);
    ASSERT_FALSE(saved.empty());
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*>(saved.data());
    const std::string text = ChunkText(saved);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("Preset"), std::string::npos);
    // The 61 bytes are the 60 of the structure and the closing zero: a text of 100 characters
    // gives an fSize of 161, with the zero at fData[100].
    EXPECT_EQ(chunk->fSize, static_cast<std::int32_t>(text.size() + 61));
    EXPECT_EQ(chunk->fData[text.size()], '\0');
    EXPECT_EQ(chunk->fChunkID, kStateChunk);
    EXPECT_STREQ(reinterpret_cast<const char*>(chunk->fName), "Ferrand Audio Plugin State");
    // CompareChunk gives 1 for equal and 0 for different. This first check makes sure that the 0
    // further down really comes from the moved parameter.
    EXPECT_EQ(plugin.CompareChunk(saved), 1) << "a fresh chunk equals the state";

    // The host moves "Alpha"; the saved chunk brings it back.
    double before = -1.0;
    ASSERT_EQ(plugin.Effect()->GetParameterNormalizedValue("Alpha", &before), AAX_SUCCESS);
    ASSERT_TRUE(plugin.SetParameter("Alpha", 0.9));
    // The block lets the new value reach the state before the comparison; the state is not read
    // straight after SetParameter.
    plugin.ProcessOnAudioThread(64);
    EXPECT_EQ(plugin.CompareChunk(saved), 0) << "the state changed";
    // Restoring takes three steps: setting the chunk, applying what the plug-in then asks of the
    // host, and one more block. Only after these are the parameter and the state compared.
    ASSERT_EQ(plugin.SetChunk(kStateChunk, saved), AAX_SUCCESS);
    // The plug-in asks the host to take its restored values.
    plugin.ApplyHostRequests();
    plugin.ProcessOnAudioThread(64);
    double after = -1.0;
    ASSERT_EQ(plugin.Effect()->GetParameterNormalizedValue("Alpha", &after), AAX_SUCCESS);
    EXPECT_NEAR(after, before, 1e-9);
    EXPECT_EQ(plugin.CompareChunk(saved), 1);
}

TEST_F(AAXProbeBundle, StateChunkDeclaringTenMoreBytesIsNotEqual)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    std::vector<std::uint8_t> record = plugin.GetChunk(kStateChunk);
    ASSERT_FALSE(record.empty());
    // The record really grows by ten zero bytes, so its size claim is honest and the text up to
    // the first zero is unchanged. The declared length is then all that tells the two apart.
    record.resize(record.size() + 10, 0);
    reinterpret_cast<AAX_SPlugInChunk*>(record.data())->fSize += 10;
    EXPECT_EQ(plugin.CompareChunk(record), 0);
}

TEST_F(AAXProbeBundle, HostileStateChunksLeaveTheStateAlone)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    const std::vector<std::uint8_t> good = plugin.GetChunk(kStateChunk);
    ASSERT_FALSE(good.empty());
    // Moving "Alpha" away from the saved value makes a wrongly accepted record visible, since most
    // of the texts below derive from the earlier state.
    ASSERT_TRUE(plugin.SetParameter("Alpha", 0.7));
    plugin.ProcessOnAudioThread(64);
    const std::string state = ChunkText(plugin.GetChunk(kStateChunk));

    auto withText = [&](const std::string& text, std::int32_t declared) {
        // The zeroed spare bytes leave room for the largest size declared below and close the
        // text.
        std::vector<std::uint8_t> record(sizeof(AAX_SPlugInChunk) + text.size() + 16, 0);
        // The 56 header bytes come from a real chunk, so a record is turned down for its size or
        // text and not for a wrong identifier.
        std::memcpy(record.data(), good.data(), 56);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
        std::memcpy(chunk->fData, text.data(), text.size());
        chunk->fSize = declared;
        return record;
    };
    const std::string goodText = ChunkText(good);
    struct SCase
    {
        const char* name;
        std::vector<std::uint8_t> record;
    };
    // The sizes sit around the 61 bytes of an empty text: 60 leaves no room for the closing zero
    // and 61 gives a length of 0. The noise is built with an explicit length of 5, because its
    // last byte is a zero, and 5 + 61 makes the 66.
    const std::vector<SCase> cases = {
        {"declared 60", withText(goodText, 60)},
        {"declared 61 with empty text", withText("", 61)},
        {"negative size", withText(goodText, -5)},
        {"not XML", withText("<Preset><unclosed>", static_cast<std::int32_t>(18 + 61))},
        {"text cut by the declared size", withText(goodText, static_cast<std::int32_t>(goodText.size() / 2 + 61))},
        {"binary noise", withText(std::string("\x01\xff\x80<\x00", 5), 66)},
    };
    for (const SCase& c : cases)
    {
        // The result code is not checked; what counts is that the state reads the same afterwards.
        // The cases share one instance, so damage from one record would also show in those after
        // it.
        plugin.SetChunk(kStateChunk, c.record);
        plugin.ProcessOnAudioThread(64);
        EXPECT_EQ(ChunkText(plugin.GetChunk(kStateChunk)), state) << c.name;
    }
}

// A second GetChunk finds no text cached by GetChunkSize and writes the state afresh; a state
// grown since must still stay inside the record the host sized from GetChunkSize. The record
// is allocated to the byte, so the address sanitizer sees any write beyond it.
TEST_F(AAXProbeBundle, GetChunkStaysInsideTheAnnouncedSize)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    std::uint32_t size = 0;
    ASSERT_EQ(plugin.Effect()->GetChunkSize(kStateChunk, &size), AAX_SUCCESS);
    ASSERT_GT(size, 61u);
    // Values of many digits make the state text longer.
    for (const char* id : {"Alpha", "Bravo", "Charlie", "Delta"})
        ASSERT_TRUE(plugin.SetParameter(id, 0.123456789));
    plugin.ProcessOnAudioThread(64);
    // This proves that the long values do lengthen the text, without which the second growth below
    // would test nothing.
    ASSERT_GT(ChunkText(plugin.GetChunk(kStateChunk)).size() + 61, size) << "the state must have grown";
    // The size is asked for again, and the state is then changed once more, so the announced size
    // belongs to the older and shorter text.
    ASSERT_EQ(plugin.Effect()->GetChunkSize(kStateChunk, &size), AAX_SUCCESS);
    for (const char* id : {"Echo", "Foxtrot", "Gain"})
        ASSERT_TRUE(plugin.SetParameter(id, 0.987654321));
    plugin.ProcessOnAudioThread(64);

    // The first call may use the text kept from GetChunkSize and has to succeed. The second writes
    // the current state, which may no longer fit, so it may either fit or return an error.
    for (int call = 0; call < 2; ++call)
    {
        auto record = std::make_unique<std::uint8_t[]>(size);
        std::memset(record.get(), 0, size);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.get());
        // The record states its own capacity in fSize before the call; afterwards the same field
        // holds the size actually used.
        chunk->fSize = static_cast<std::int32_t>(size);
        chunk->fChunkID = kStateChunk;
        const AAX_Result result = plugin.Effect()->GetChunk(kStateChunk, chunk);
        if (result == AAX_SUCCESS)
        {
            EXPECT_LE(chunk->fSize, static_cast<std::int32_t>(size)) << call;
            // The closing zero must lie inside the record too: with an fSize of 161 it is at index
            // 100 of the data.
            const std::size_t length = static_cast<std::size_t>(chunk->fSize) - 61;
            EXPECT_EQ(chunk->fData[length], '\0') << call;
        }
        else
        {
            EXPECT_NE(call, 0) << "the first GetChunk after GetChunkSize must succeed";
        }
    }
}

// The transport-state notification carries its recording flag at byte 9; shorter data must
// not be read. Each buffer is allocated to the byte for the address sanitizer.
TEST_F(AAXProbeBundle, NotificationsShorterThanTheirRecordAreIgnored)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    // Sizes up to 9 end before the flag at byte 9, and 10 to 12 include it, so both sides of the
    // limit are covered.
    for (std::uint32_t size = 0; size <= 12; ++size)
    {
        // Size 0 still gets one real byte, so the pointer is valid and the size alone says that
        // there is nothing to read.
        auto data = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
        // With every byte set to 1, the flag reads as set once the data is long enough to hold it.
        std::memset(data.get(), 1, size == 0 ? 1 : size);
        EXPECT_EQ(plugin.Effect()->NotificationReceived(AAX_eNotificationEvent_TransportStateChanged, data.get(), size),
                  AAX_SUCCESS)
            << size;
        plugin.ProcessOnAudioThread(32);
    }
    // A null pointer with a sufficient size shows that the pointer is checked on its own and not
    // only through the size.
    EXPECT_EQ(plugin.Effect()->NotificationReceived(AAX_eNotificationEvent_TransportStateChanged, nullptr, 16),
              AAX_SUCCESS);
    plugin.ProcessOnAudioThread(32);
}

TEST_F(AAXProbeBundle, CustomDataAndCurveQueriesAnswerAsTheHostExpects)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    std::uint8_t small[4] = {7, 7, 7, 7};
    std::uint32_t written = 99;
    // Four bytes cannot hold a 64-bit pointer, so the call has to fail, reset the count from 99 to
    // 0 and leave the buffer at its sevens.
    EXPECT_EQ(plugin.Effect()->GetCustomData(AAX_FourCC("igui"), 4, small, &written), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(small[0], 7);
    void* editor = reinterpret_cast<void*>(1);
    written = 0;
    // With room for the full pointer the query succeeds and reports its eight bytes, although the
    // probe has no editor.
    EXPECT_EQ(plugin.Effect()->GetCustomData(AAX_FourCC("igui"), 8, &editor, &written), AAX_SUCCESS);
    EXPECT_EQ(written, 8u);

    // The probe has no output curves: the base's answer, nothing written.
    const float values[3] = {100.0f, 1000.0f, 10000.0f};
    // The start value of -1 would be overwritten by any answer, so it shows that a refused query
    // leaves the output alone.
    float output[3] = {-1.0f, -1.0f, -1.0f};
    for (AAX_CTypeID curve : {AAX_eCurveType_EQ, AAX_eCurveType_Dynamics, AAX_FourCC("AXxx")})
    {
        EXPECT_EQ(plugin.Effect()->GetCurveData(curve, values, 3, output), AAX_ERROR_UNIMPLEMENTED);
        EXPECT_EQ(output[0], -1.0f);
    }
}

// The probe product makes no editor: its GUI object answers a zero size and makes nothing.
TEST_F(AAXProbeBundle, TheGUIObjectOfAnInstanceWithoutEditorGivesAZeroSize)
{
    CInstance& plugin = NewInstance(Probe::kStereoComponent);
    AAX_IEffectGUI* gui = plugin.CreateGUI(Effect());
    ASSERT_NE(gui, nullptr);
    AAX_Point size;
    // Starting from 5 proves that the zeros are written by the call and were not simply there
    // before.
    size.vert = size.horz = 5.0f;
    EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 0.0f);
    EXPECT_EQ(size.horz, 0.0f);
    // Without a place for the size the call has to return an error and must not write through the
    // null pointer.
    EXPECT_EQ(gui->GetViewSize(nullptr), AAX_ERROR_NULL_OBJECT);
}

} // namespace
} // namespace Corvel::Test::AAXHost
