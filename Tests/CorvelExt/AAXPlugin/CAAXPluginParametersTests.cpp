/*
 * Drives the AAX effect parameters object the way a host does: Initialize, parameter access,
 * saving and restoring chunks, queries, notifications and Uninitialize. CInstance joins a test
 * filter, a core with a state of adjustable length and a recording host controller, and keeps raw
 * pointers so that the tests can look behind the plug-in. Saving takes two steps, GetChunkSize and
 * then GetChunk, and several tests depend on that order. The first part also defines the product
 * from which CAAXPluginParameters::Create builds, with a filter factory that tests can replace.
 */
#include "CorvelExt/AAXPlugin/CAAXPluginParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/Plugin/CAudioPluginOptions.h"
#include "Audio/Plugin/CPackageInfo.h"
#include "Core/INotify.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParameter.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TICaptureObject.h"
#include "Math/IFunction.h"
#include "Platform/AAX/AAX_IController.h"
#include "Serialization/IWriteDataStream.h"
#include "System/CMessageLoop.h"
#include "Tests/Audio/Plugin/InternalsTestSupport.h"
#include "Tests/CorvelExt/AAXPlugin/AAXTestProduct.h"
#include "Tests/Platform/AAX/AAXTestDoubles.h"
#include "Tests/Support/Probe/ProbeProduct.h"

// ---- the test product -----------------------------------------------------------------------

namespace CorvelExt::AAXPlugin::TestSupport
{
namespace
{
// Null stands for the default filter. The value is shared by the whole process, so a test that
// sets it has to put null back.
std::atomic<TestFilterFactory> g_FilterFactory{nullptr};

Corvel::Audio::DSP::IFilter* MakeDefaultFilter()
{
    // Nine parameters and three outputs are the basis of the counts below: with "Bypass" added
    // there are 10 inputs, and 13 parameters in all.
    Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter::COptions options;
    options.params = 9;
    options.outputs = 3;
    return new Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter(options);
}
} // namespace

void SetTestFilterFactory(TestFilterFactory factory)
{
    g_FilterFactory.store(factory);
}

} // namespace CorvelExt::AAXPlugin::TestSupport

namespace
{

Corvel::Audio::DSP::IFilter* CreateTestFilter()
{
    // The pointer is loaded once, so the check and the call use the same factory even if it is
    // replaced in between. A factory may itself return null, and that result is passed on
    // unchanged.
    const CorvelExt::AAXPlugin::TestSupport::TestFilterFactory factory =
        CorvelExt::AAXPlugin::TestSupport::g_FilterFactory.load();
    return factory != nullptr ? factory() : CorvelExt::AAXPlugin::TestSupport::MakeDefaultFilter();
}

// The product returned below stores the addresses of these two objects, so they need static
// storage.
const Corvel::Audio::DSP::CFilterProductInfo g_ProductInfo("Ferrand Audio", "Strumfold AAX Test", "0.1", "", "", 0,
                                                           "AAX Test");
const Corvel::Audio::Plugin::CPackageInfo g_PackageInfo("Ferrand Audio", "Strumfold AAX Test", "");

} // namespace

const Corvel::TestSupport::SProbeProduct& Corvel::TestSupport::GetProbeProduct()
{
    // The product holds the function and not a filter, so a factory set later takes effect at the
    // next creation.
    static const SProbeProduct product{&CreateTestFilter, &g_ProductInfo, &g_PackageInfo,
                                       {0x46524E44u, 0x41415854u, 0x45535431u, 0x00000001u}, AAX_FourCC("sfld"),
                                       "com.ferrand.strumfold"};
    return product;
}

// ---- the tests ---------------------------------------------------------------------------------

using namespace CorvelExt::AAXPlugin;
using Corvel::Audio::Plugin::TestSupport::CInternalsTestFilter;
using Corvel::Audio::Plugin::TestSupport::CRecordingInternals;

namespace
{

// Must be the identifier the plug-in itself gives its state chunk; the test of the chunk order
// compares the two.
constexpr AAX_CTypeID kStateChunk = AAX_FourCC("frnd");

// The core with a state document whose length a test can set: padding text follows what
// the core writes, and writing can be made to fail.
class CPaddedInternals : public CRecordingInternals
{
public:
    using CRecordingInternals::CRecordingInternals;

    bool Serialize(Corvel::Serialization::IWriteDataStream& stream) const override
    {
        // The failure comes before anything is written, so the stream is left as it was.
        if (failSave.load())
            return false;
        // The core's result is kept and the padding is written in either case; the whole succeeds
        // only if both did.
        const bool written = CRecordingInternals::Serialize(stream);
        // The lock is held while the text behind c_str is in use, so that SetPadding on another
        // thread can't replace it meanwhile.
        std::lock_guard lock(m_Mutex);
        return stream.WriteString("padding", padding.c_str()) && written;
    }
    void SetPadding(std::string text)
    {
        std::lock_guard lock(m_Mutex);
        padding = std::move(text);
    }

    std::atomic<bool> failSave{false};

private:
    mutable std::mutex m_Mutex;
    std::string padding;
};

// The test filter with output curves "EQ" (x squared) and "Gain" (2x).
class CCurvesFilter : public CInternalsTestFilter
{
public:
    explicit CCurvesFilter(const COptions& options) : CInternalsTestFilter(options)
    {
        // The order must match GetValue below, where index 0 is "Gain" and index 1 is "EQ". "EQ"
        // stands second so that a lookup that just took the first curve would give the wrong
        // numbers.
        m_OutputCurvesInfo.GetVector().SetSize(2);
        m_OutputCurvesInfo.GetVector()[0] = Corvel::DataModel::Objects::CCurveInfo("Gain");
        m_OutputCurvesInfo.GetVector()[1] = Corvel::DataModel::Objects::CCurveInfo("EQ");
    }
    const Corvel::Audio::DSP::OutputCurvesValues& GetOutputCurvesValues() const override { return m_Curves; }

private:
    class CPower : public Corvel::Math::IFunction
    {
    public:
        explicit CPower(double factor, bool square) : m_Factor(factor), m_Square(square) {}
        // The curves are not stored in these tests, so both directions report success without
        // touching the stream.
        bool Serialize(Corvel::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerialize(const Corvel::Serialization::IReadDataStream&) override { return true; }
        const char* GetTypeID() const override { return "test.power"; }
        double Evaluate(double x) const override { return m_Factor * (m_Square ? x * x : x); }
        IFunction* Clone() const override { return new CPower(m_Factor, m_Square); }

    private:
        double m_Factor;
        bool m_Square;
    };
    class CCurves : public Corvel::Audio::DSP::OutputCurvesValues
    {
    public:
        std::int32_t GetCount() const override { return 2; }
        const Corvel::Math::IFunction& GetValue(std::int32_t index) const override
        {
            return index == 0 ? m_Gain : m_EQ;
        }

    private:
        CPower m_Gain{2.0, false};
        CPower m_EQ{1.0, true};
    };
    CCurves m_Curves;
};

// Only the address of this editor matters: the custom data test compares it with the one the
// plug-in hands out.
class CTestEditor : public Corvel::Audio::Plugin::ICustomPluginGUI
{
public:
    void SetConnections(const Corvel::Audio::Plugin::IPluginGUIConnections*) override {}
};

// A host controller whose records may be read while the core's thread writes them.
class CHostController : public AAX_IController
{
public:
    AAX_Result GetSampleRate(AAX_CSampleRate* rate) const override
    {
        *rate = sampleRate;
        return failSampleRate ? AAX_ERROR_UNIMPLEMENTED : AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = inputFormat;
        return AAX_SUCCESS;
    }
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const override
    {
        *format = outputFormat;
        return AAX_SUCCESS;
    }
    AAX_Result GetSignalLatency(std::int32_t* samples) const override
    {
        *samples = 0;
        return AAX_SUCCESS;
    }
    AAX_Result SetSignalLatency(std::int32_t) override { return AAX_SUCCESS; }
    AAX_Result PostPacket(AAX_CFieldIndex field, const void* payload, std::uint32_t size) override
    {
        // The payload is copied under the lock, because the pointer is only lent for the call and
        // the sender may reuse its buffer.
        std::lock_guard lock(m_Mutex);
        const auto* bytes = static_cast<const std::uint8_t*>(payload);
        m_Packets.push_back({field, std::vector<std::uint8_t>(bytes, bytes + size)});
        return AAX_SUCCESS;
    }
    AAX_Result SendNotification(AAX_CTypeID type, const void*, std::uint32_t) override
    {
        std::lock_guard lock(m_Mutex);
        m_Notifications.push_back(type);
        return AAX_SUCCESS;
    }
    AAX_ITransport* GetTransport() const override { return nullptr; }
    AAX_IAutomationDelegate* GetAutomationDelegate() const override { return automation; }

    // Returns a copy, so a test can walk through the packets without holding the lock while the
    // core's thread adds more.
    std::vector<AAXTest::CRecordingController::SPacket> Packets() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Packets;
    }
    std::vector<AAX_CTypeID> Notifications() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Notifications;
    }

    AAX_CSampleRate sampleRate = 48000.0f;
    bool failSampleRate = false;
    AAX_EStemFormat inputFormat = 0x10002;
    AAX_EStemFormat outputFormat = 0x10002;
    // Not owned. A test sets it before Initialize, and the delegate has to outlive the instance.
    AAX_IAutomationDelegate* automation = nullptr;

private:
    mutable std::mutex m_Mutex;
    std::vector<AAXTest::CRecordingController::SPacket> m_Packets;
    std::vector<AAX_CTypeID> m_Notifications;
};

// One instance over a test filter (9 parameters + "Bypass", 3 outputs by default) and a
// core on the test's own settings and message loop, which runs only when asked to.
CInternalsTestFilter::COptions DefaultFilter()
{
    CInternalsTestFilter::COptions options;
    options.params = 9;
    options.outputs = 3;
    return options;
}

// Stands outside CInstance because the constructor's default argument needs these member
// initialisers, and those of a nested struct are not available until the enclosing class is
// complete.
struct CInstanceOptions
{
    CInternalsTestFilter::COptions filter = DefaultFilter();
    bool curves = false;
    bool editor = false;
    bool runLoop = false;
};

class CInstance
{
public:
    using COptions = CInstanceOptions;

    explicit CInstance(const COptions& options = COptions())
    {
        if (options.runLoop)
            m_Loop.Start(-1);
        // The setup carries the filter on to the core. The pointer kept here is for looking only,
        // and CInstance never deletes it; the same holds for the editor.
        filter =
            options.curves ? new CCurvesFilter(options.filter) : new CInternalsTestFilter(options.filter);
        Corvel::Audio::Plugin::CAudioPluginSetup setup;
        setup.mainFilter = filter;
        if (options.editor)
            setup.customGUI = editor = new CTestEditor();
        Corvel::Audio::Plugin::CAudioPluginInternalsServices services;
        services.loop = &m_Loop;
        auto core = std::make_unique<CPaddedInternals>(setup, "AAX", m_Settings, services);
        // Taken before the move. Moving the unique_ptr doesn't move the core itself, so the
        // address stays valid as long as the plug-in keeps the core.
        internals = core.get();
        plugin = std::make_unique<CAAXPluginParameters>(std::move(core));
    }
    ~CInstance()
    {
        // The plug-in has to go while the loop and the settings its core was given still exist.
        // Left to the member destructors, it would still be alive when the loop is stopped.
        plugin.reset();
        m_Loop.Stop();
    }
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    AAX_Result Initialize() { return plugin->Initialize(&controller); }

    // A record of the announced size, as a host allocates it.
    std::vector<char> MakeRecord(std::uint32_t size) const
    {
        // The buffer is at least as large as the structure, so writing the header stays inside it
        // for any size. The fill byte 0x7F lets a test see whether the plug-in wrote at a place or
        // left it alone.
        std::vector<char> record(size < sizeof(AAX_SPlugInChunk) ? sizeof(AAX_SPlugInChunk) : size, '\x7F');
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
        // Announces the requested size even when the buffer had to be made larger.
        chunk->fSize = static_cast<std::int32_t>(size);
        chunk->fChunkID = kStateChunk;
        return record;
    }
    // GetChunkSize then GetChunk, as hosts do.
    std::vector<char> SaveChunk()
    {
        // The size has to be asked for first, because GetChunk refuses to write when none was
        // announced.
        std::uint32_t size = 0;
        EXPECT_EQ(plugin->GetChunkSize(kStateChunk, &size), AAX_SUCCESS);
        std::vector<char> record = MakeRecord(size);
        EXPECT_EQ(plugin->GetChunk(kStateChunk, Chunk(record)), AAX_SUCCESS);
        return record;
    }
    static AAX_SPlugInChunk* Chunk(std::vector<char>& record)
    {
        return reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    }
    // The text length that gives the state document exactly this many bytes.
    void PadStateTo(std::size_t length)
    {
        // The old padding is removed first, so that the size measured next is that of the state
        // with an empty padding text.
        internals->SetPadding("");
        std::uint32_t size = 0;
        ASSERT_EQ(plugin->GetChunkSize(kStateChunk, &size), AAX_SUCCESS);
        // A chunk has 60 bytes ahead of the text and a NUL after it. If the size is 461, the bare
        // state has 400 bytes, and 600 letters bring it to 1000. Plain letters are used because
        // each adds exactly one byte to the document.
        const std::size_t bare = size - 61;
        // Both lengths are unsigned, so a target below the bare length would wrap round to a huge
        // padding.
        ASSERT_LT(bare, length);
        internals->SetPadding(std::string(length - bare, 'x'));
    }
    // The host sets input parameter i (core order) to a normalised value.
    void HostSets(std::int32_t index, double normalized)
    {
        // Index 0 is "Bypass", so the filter's P0 has index 1 and P8 has index 9.
        plugin->GetPluginParameter(index)->UpdateNormalizedValue(normalized);
    }
    // Gives the real value from the adapter, not the normalised one: P0 runs from 0 to 10 and
    // reads 4 after the host sets 0.4.
    double ValueOf(std::int32_t index) { return plugin->GetInputAdapters().GetAdapter(index).GetValue(); }

    CInternalsTestFilter* filter = nullptr;
    CTestEditor* editor = nullptr;
    CPaddedInternals* internals = nullptr;
    CHostController controller;

private:
    Corvel::Audio::Plugin::TestSupport::CTestStaticSettings m_Settings;
    Corvel::System::CMessageLoop m_Loop;

public:
    // Declared last, so that it would also be destroyed before the settings and the loop.
    std::unique_ptr<CAAXPluginParameters> plugin;
};

// Reads the low byte first on every machine: 0A 00 00 00 gives 10. The cast to unsigned char keeps
// a byte of 0x80 or more from being extended with its sign and setting the higher bits.
std::int32_t ReadInt32(const char* bytes)
{
    std::uint32_t raw = 0;
    for (int k = 0; k < 4; ++k)
        raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])) << (8 * k);
    return static_cast<std::int32_t>(raw);
}

} // namespace

// ---- publication ------------------------------------------------------------------------------

TEST(CAAXPluginParameters, PublishesInputsAndOutputsWithTheBypassAsMaster)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    CAAXPluginParameters& plugin = *instance.plugin;

    std::int32_t count = 0;
    ASSERT_EQ(plugin.GetNumberOfParameters(&count), AAX_SUCCESS);
    ASSERT_EQ(count, 13);
    AAX_CString identifier;
    ASSERT_EQ(plugin.GetParameterIDFromIndex(0, &identifier), AAX_SUCCESS);
    // The bypass is published under the fixed AAX identifier for the master bypass and not under
    // its own name.
    EXPECT_EQ(identifier.StdString(), "MasterBypassID");
    for (std::int32_t k = 0; k < 13; ++k)
    {
        CAAXPluginParameter* parameter = plugin.GetPluginParameter(k);
        ASSERT_NE(parameter, nullptr) << k;
        ASSERT_EQ(plugin.GetParameterIDFromIndex(k, &identifier), AAX_SUCCESS);
        EXPECT_EQ(identifier.StdString(), parameter->Identifier());
        // The host's default is the value the initial state gave.
        EXPECT_DOUBLE_EQ(parameter->GetDefaultValue(), parameter->GetAdapter().GetValue()) << k;
        const std::string name = parameter->Name().StdString();
        // Searching backwards from position 0 tests only the start of the name. The prefix must be
        // there for the three outputs, indices 10 to 12, and on no input.
        EXPECT_EQ(name.rfind("OUT:", 0) == 0, k >= 10) << name;
    }
    // Outputs with one name keep apart.
    EXPECT_STREQ(plugin.GetPluginParameter(10)->Identifier(), "OUT:Out");
    // The first output keeps the plain identifier, and each further one of the same name gets a
    // counter that starts at 2. Hosts address parameters by identifier, so two may not be equal.
    EXPECT_STREQ(plugin.GetPluginParameter(11)->Identifier(), "OUT:Out~2");
    EXPECT_STREQ(plugin.GetPluginParameter(12)->Identifier(), "OUT:Out~3");
    EXPECT_EQ(plugin.GetPluginParameter(13), nullptr);

    // The base's own chunk holds the 10 inputs only.
    std::uint32_t size = 0;
    ASSERT_EQ(plugin.GetChunkSize(AAX_PARAMETER_CHUNK_ID, &size), AAX_SUCCESS);
    std::vector<char> record = instance.MakeRecord(size);
    ASSERT_EQ(plugin.GetChunk(AAX_PARAMETER_CHUNK_ID, CInstance::Chunk(record)), AAX_SUCCESS);
    // The data of this chunk begins with the number of parameters stored. It is 10 and not 13, so
    // the outputs are no part of what a host saves here.
    EXPECT_EQ(ReadInt32(CInstance::Chunk(record)->fData), 10);
}

TEST(CAAXPluginParameters, PostsTheAlgorithmAndTheBypassToTheContext)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    // The flags are needed because the loop alone would also pass if no packet had been posted.
    bool algorithmPosted = false;
    bool bypassPosted = false;
    for (const auto& packet : instance.controller.Packets())
    {
        if (packet.field == 1)
        {
            // The packet holds the address of the algorithm and not the object, so its size is
            // that of a 64-bit pointer. The size is asserted before eight bytes are copied out,
            // and memcpy is used because the payload has no promised alignment.
            ASSERT_EQ(packet.payload.size(), 8u);
            CAAXPluginAlgo* algorithm = nullptr;
            std::memcpy(&algorithm, packet.payload.data(), sizeof(algorithm));
            EXPECT_EQ(algorithm, &instance.plugin->GetAlgorithm());
            algorithmPosted = true;
        }
        if (packet.field == 0)
        {
            EXPECT_EQ(packet.payload.size(), 4u);
            bypassPosted = true;
        }
    }
    EXPECT_TRUE(algorithmPosted);
    EXPECT_TRUE(bypassPosted);
    // The core is connected and prepared.
    EXPECT_TRUE(instance.internals->AreHostAdaptersConnected());
    EXPECT_TRUE(instance.internals->IsPrepared());
}

TEST(CAAXPluginParameters, HostValuesReachTheCoreAndPluginValuesTheHost)
{
    AAXTest::CRecordingAutomation host; // outlives the instance
    CInstance instance;
    instance.controller.automation = &host;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    // Drops whatever was recorded while the parameters were set up, so the comparisons start from
    // an empty list.
    host.calls.clear();

    instance.HostSets(1, 0.4); // P0 from 0 to 10
    EXPECT_DOUBLE_EQ(instance.ValueOf(1), 4.0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"current P0 0.400"}));

    // The plug-in's own edit goes to the host as a request.
    host.calls.clear();
    // The value goes in through the adapter, as an edit by the plug-in does. On a range of 0 to 10
    // the 2.5 becomes 0.250, and the host sees it between a touch and a release.
    instance.plugin->GetInputAdapters().GetAdapter(2).SetValue(2.5);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"touch P1", "request P1 0.250", "release P1"}));
}

// ---- the state chunk ----------------------------------------------------------------------------

TEST(CAAXPluginParameters, AStateOf1000BytesMakesAChunkOf1061)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    instance.PadStateTo(1000);

    std::uint32_t size = 0;
    ASSERT_EQ(instance.plugin->GetChunkSize(kStateChunk, &size), AAX_SUCCESS);
    EXPECT_EQ(size, 1061u);
    std::vector<char> record = instance.MakeRecord(size);
    AAX_SPlugInChunk* chunk = CInstance::Chunk(record);
    // The caller's version is given a recognisable value so that the check below can tell whether
    // GetChunk overwrote it.
    chunk->fVersion = 7;
    ASSERT_EQ(instance.plugin->GetChunk(kStateChunk, chunk), AAX_SUCCESS);
    EXPECT_EQ(chunk->fSize, 1061);
    // The NUL has to stand right after the 1000 bytes, and the strlen check makes sure that there
    // is none earlier.
    EXPECT_EQ(chunk->fData[1000], '\0');
    EXPECT_EQ(std::strlen(chunk->fData), 1000u);
    // Searching from position 1 passes over the tag at the very front, so the next one to open has
    // to be the Preset element.
    EXPECT_EQ(std::string(chunk->fData).find("<Preset"), std::string(chunk->fData).find('<', 1));
    EXPECT_STREQ(reinterpret_cast<const char*>(chunk->fName), "Ferrand Audio Plugin State");
    // The record was filled with 0x7F, so a zero in the last place of the name means that GetChunk
    // wrote the field to its end.
    EXPECT_EQ(chunk->fName[31], 0);
    // The caller's header fields stay.
    EXPECT_EQ(chunk->fVersion, 7);
    EXPECT_EQ(chunk->fChunkID, kStateChunk);
}

TEST(CAAXPluginParameters, SetChunkRestoresTheStateAndCompareSeesIt)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    // Two inputs well apart are changed, to 7.0 and 2.5, so that restoring only the first few
    // would be noticed.
    instance.HostSets(1, 0.7);
    instance.HostSets(9, 0.25);
    std::vector<char> saved = instance.SaveChunk();

    bool equal = false;
    ASSERT_EQ(instance.plugin->CompareActiveChunk(CInstance::Chunk(saved), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
    // The same text under a size 10 bytes larger: its NUL is not where the size says.
    std::vector<char> larger = saved;
    // The buffer grows along with the declared size, so a comparison that goes by that size still
    // reads inside it.
    larger.resize(saved.size() + 10, '\0');
    CInstance::Chunk(larger)->fSize += 10;
    ASSERT_EQ(instance.plugin->CompareActiveChunk(CInstance::Chunk(larger), &equal), AAX_SUCCESS);
    EXPECT_FALSE(equal);

    instance.HostSets(1, 0.1);
    instance.HostSets(9, 0.9);
    ASSERT_EQ(instance.plugin->CompareActiveChunk(CInstance::Chunk(saved), &equal), AAX_SUCCESS);
    EXPECT_FALSE(equal);

    // After the restore the plug-in has to write the very same text again, as otherwise the
    // comparison below would still report a difference.
    ASSERT_EQ(instance.plugin->SetChunk(kStateChunk, CInstance::Chunk(saved)), AAX_SUCCESS);
    EXPECT_NEAR(instance.ValueOf(1), 7.0, 1e-9);
    EXPECT_NEAR(instance.ValueOf(9), 2.5, 1e-9);
    ASSERT_EQ(instance.plugin->CompareActiveChunk(CInstance::Chunk(saved), &equal), AAX_SUCCESS);
    EXPECT_TRUE(equal);
}

TEST(CAAXPluginParameters, HostileStateChunksChangeNothing)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    instance.HostSets(1, 0.7);
    const std::vector<char> saved = instance.SaveChunk();
    const std::string text(CInstance::Chunk(const_cast<std::vector<char>&>(saved))->fData);
    // The saved text holds 7.0 for P0 while the live value is now 2.0. A chunk that gets through
    // by mistake would therefore show up as 7.0 in the loop.
    instance.HostSets(1, 0.2);

    auto withText = [&](const std::string& data, std::int32_t declared)
    {
        // The declared size is independent of the real one. The 16 spare zero bytes behind the
        // text keep every declared size used here inside the buffer, and they end the text even
        // where the caller gave no NUL.
        std::vector<char> record(sizeof(AAX_SPlugInChunk) + data.size() + 16, '\0');
        AAX_SPlugInChunk* chunk = CInstance::Chunk(record);
        chunk->fSize = declared;
        chunk->fChunkID = kStateChunk;
        std::memcpy(chunk->fData, data.data(), data.size());
        return record;
    };
    const auto length = static_cast<std::int32_t>(text.size());
    struct Case
    {
        const char* what;
        std::vector<char> record;
        AAX_CTypeID id;
        AAX_Result expected;
    };
    // With 60 bytes of header, 61 is the smallest size that leaves room for a text at all. Sizes
    // of 60 and -1 are thus refused as sizes, while 61 with an empty text passes that test and
    // fails as malformed. Chunks with other identifiers are answered with success, yet they must
    // not change the value even though their text is a valid state.
    Case cases[] = {
        {"declared 60", withText(text + '\0', 60), kStateChunk, AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"declared negative", withText(text + '\0', -1), kStateChunk, AAX_ERROR_INCORRECT_CHUNK_SIZE},
        {"empty text", withText(std::string(1, '\0'), 61), kStateChunk, AAX_ERROR_MALFORMED_CHUNK},
        {"garbage", withText(std::string("<<<<<\0", 6), 66), kStateChunk, AAX_ERROR_MALFORMED_CHUNK},
        // The text is read only as far as the declared size allows: cut, it does not parse.
        {"declared short of the text", withText(text + '\0', 61 + length / 2), kStateChunk,
         AAX_ERROR_MALFORMED_CHUNK},
        {"another identifier", withText(text + '\0', 61 + length), AAX_FourCC("othr"), AAX_SUCCESS},
        {"the base's own chunk", withText(text + '\0', 61 + length), AAX_PARAMETER_CHUNK_ID, AAX_SUCCESS},
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(instance.plugin->SetChunk(c.id, CInstance::Chunk(c.record)), c.expected) << c.what;
        // Checked after each case, so a failure names the chunk that changed the value.
        EXPECT_NEAR(instance.ValueOf(1), 2.0, 1e-9) << c.what;
    }
    EXPECT_EQ(instance.plugin->SetChunk(kStateChunk, nullptr), AAX_ERROR_NULL_OBJECT);
    // A text that fills its declared size without a NUL still reads.
    std::vector<char> unterminated = withText(text + 'X', 60 + length);
    // The declared size covers the header and the text but not the "X" behind it. The reader has
    // to stop at that size, and the value going to 7.0 shows that the state was really applied.
    EXPECT_EQ(instance.plugin->SetChunk(kStateChunk, CInstance::Chunk(unterminated)), AAX_SUCCESS);
    EXPECT_NEAR(instance.ValueOf(1), 7.0, 1e-9);
}

TEST(CAAXPluginParameters, GetChunkNeverWritesBeyondTheAnnouncedSize)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);

    // No size was announced yet.
    std::vector<char> record = instance.MakeRecord(4096);
    EXPECT_EQ(instance.plugin->GetChunk(kStateChunk, CInstance::Chunk(record)),
              AAX_ERROR_INCORRECT_CHUNK_SIZE);
    // A refusal leaves the record as it came, with its announced size and its fill bytes.
    EXPECT_EQ(CInstance::Chunk(record)->fSize, 4096);
    EXPECT_EQ(CInstance::Chunk(record)->fData[0], '\x7F');

    // A second GetChunk writes the state afresh; grown since, it no longer fits.
    std::uint32_t size = 0;
    ASSERT_EQ(instance.plugin->GetChunkSize(kStateChunk, &size), AAX_SUCCESS);
    record = instance.MakeRecord(size);
    ASSERT_EQ(instance.plugin->GetChunk(kStateChunk, CInstance::Chunk(record)), AAX_SUCCESS);
    EXPECT_EQ(static_cast<std::uint32_t>(CInstance::Chunk(record)->fSize), size);
    // The state grows between the two calls, so the size given out earlier no longer holds.
    // GetChunk has to compare the fresh text with it before it copies anything.
    instance.internals->SetPadding("grown");
    std::vector<char> again = instance.MakeRecord(size);
    EXPECT_EQ(instance.plugin->GetChunk(kStateChunk, CInstance::Chunk(again)),
              AAX_ERROR_INCORRECT_CHUNK_SIZE);
    EXPECT_EQ(CInstance::Chunk(again)->fData[0], '\x7F');

    // A host record smaller than the announced size is not overrun either.
    ASSERT_EQ(instance.plugin->GetChunkSize(kStateChunk, &size), AAX_SUCCESS);
    std::vector<char> small = instance.MakeRecord(size - 1);
    EXPECT_EQ(instance.plugin->GetChunk(kStateChunk, CInstance::Chunk(small)),
              AAX_ERROR_INCORRECT_CHUNK_SIZE);
}

TEST(CAAXPluginParameters, AStateThatCannotBeWrittenIsReported)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    instance.internals->failSave.store(true);
    // Starts at 77 so that the zero can only have come from the failed call.
    std::uint32_t size = 77;
    EXPECT_EQ(instance.plugin->GetChunkSize(kStateChunk, &size), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(size, 0u);
    std::vector<char> record = instance.MakeRecord(4096);
    // The failure to write is what gets reported, and not the wrong size, even though no usable
    // size was announced: the state is written before sizes are compared.
    EXPECT_EQ(instance.plugin->GetChunk(kStateChunk, CInstance::Chunk(record)), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(CInstance::Chunk(record)->fData[0], '\x7F');
    // Starts as true to show that the call sets it. A state that can't be written counts as
    // different, and the comparison itself still succeeds.
    bool equal = true;
    EXPECT_EQ(instance.plugin->CompareActiveChunk(CInstance::Chunk(record), &equal), AAX_SUCCESS);
    EXPECT_FALSE(equal);
}

TEST(CAAXPluginParameters, TheStateChunkFollowsTheBasesChunks)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    std::int32_t count = 0;
    ASSERT_EQ(instance.plugin->GetNumberOfChunks(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 2);
    AAX_CTypeID id = 0;
    ASSERT_EQ(instance.plugin->GetChunkIDFromIndex(1, &id), AAX_SUCCESS);
    EXPECT_EQ(id, kStateChunk);
    ASSERT_EQ(instance.plugin->GetChunkIDFromIndex(0, &id), AAX_SUCCESS);
    EXPECT_EQ(id, AAX_PARAMETER_CHUNK_ID);
    // The index just past the last chunk is an error; the test doesn't tie itself to a particular
    // code.
    EXPECT_NE(instance.plugin->GetChunkIDFromIndex(2, &id), AAX_SUCCESS);
    EXPECT_EQ(instance.plugin->GetChunkID(), kStateChunk);
}

// ---- queries and notifications --------------------------------------------------------------------

TEST(CAAXPluginParameters, CurvesAreEvaluatedFromTheFiltersOutputCurves)
{
    CInstance::COptions options;
    options.curves = true;
    CInstance instance(options);
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    // At 0 and 2 both curves give the same result, 0 and 4. The other inputs tell them apart: 0.5
    // gives 0.25 on "EQ" but 1 on "Gain", and -3 gives 9 instead of -6.
    const float values[] = {0.0f, 0.5f, 2.0f, -3.0f};
    float output[4] = {};
    ASSERT_EQ(instance.plugin->GetCurveData(AAX_eCurveType_EQ, values, 4, output), AAX_SUCCESS);
    const float expected[] = {0.0f, 0.25f, 4.0f, 9.0f};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(output[k], expected[k]) << k;
    // No "Dynamics" curve, and unknown types: the base's answer.
    EXPECT_EQ(instance.plugin->GetCurveData(AAX_eCurveType_Dynamics, values, 4, output),
              AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(instance.plugin->GetCurveData(AAX_FourCC("AXxx"), values, 4, output), AAX_ERROR_UNIMPLEMENTED);

    // A filter without output curves gets the same answer, even for the type that worked above.
    CInstance plain;
    ASSERT_EQ(plain.Initialize(), AAX_SUCCESS);
    EXPECT_EQ(plain.plugin->GetCurveData(AAX_eCurveType_EQ, values, 4, output), AAX_ERROR_UNIMPLEMENTED);
}

TEST(CAAXPluginParameters, TheEditorIsHandedOutAsCustomData)
{
    CInstance::COptions options;
    options.editor = true;
    CInstance instance(options);
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    struct Case
    {
        AAX_CTypeID block;
        std::uint32_t size;
        AAX_Result expected;
        std::uint32_t written;
    };
    // The size has to match the pointer's 8 bytes exactly: a smaller buffer couldn't hold it, and
    // a larger one is refused too.
    const Case cases[] = {
        {AAX_FourCC("igui"), 8, AAX_SUCCESS, 8},
        {AAX_FourCC("igui"), 4, AAX_ERROR_NULL_OBJECT, 0},
        {AAX_FourCC("igui"), 16, AAX_ERROR_NULL_OBJECT, 0},
        {AAX_FourCC("othr"), 8, AAX_ERROR_UNIMPLEMENTED, 0},
    };
    for (const Case& c : cases)
    {
        // The buffer is zeroed so that a refused call reads back as a null address, and written
        // starts at 99 to show that it is set to 0 on failure as well.
        unsigned char data[16] = {};
        std::uint32_t written = 99;
        EXPECT_EQ(instance.plugin->GetCustomData(c.block, c.size, data, &written), c.expected) << c.size;
        EXPECT_EQ(written, c.written);
        void* address = nullptr;
        std::memcpy(&address, data, sizeof(address));
        // The cast goes to the interface first because that is the pointer type the receiver will
        // use. With several bases its address could differ from that of the editor object.
        EXPECT_EQ(address, c.written == 8
                               ? static_cast<void*>(
                                     static_cast<Corvel::Audio::Plugin::ICustomPluginGUI*>(instance.editor))
                               : nullptr);
    }
}

TEST(CAAXPluginParameters, TransportNotificationsShorterThanTheFlagAreNotRead)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    // Exactly as long as the host says: a read past it is caught by the address sanitizer.
    for (std::uint32_t size : {0u, 9u, 10u, 16u})
    {
        // Size 0 still gets one byte, so the pointer is a real one although nothing may be read
        // through it. Every byte is 1, and notifications that are too short are answered with
        // success like the others.
        auto data = std::make_unique<std::uint8_t[]>(size == 0 ? 1 : size);
        std::memset(data.get(), 1, size == 0 ? 1 : size);
        EXPECT_EQ(instance.plugin->NotificationReceived(AAX_eNotificationEvent_TransportStateChanged,
                                                        data.get(), size),
                  AAX_SUCCESS)
            << size;
    }
    EXPECT_EQ(
        instance.plugin->NotificationReceived(AAX_eNotificationEvent_TransportStateChanged, nullptr, 16),
        AAX_SUCCESS);
}

TEST(CAAXPluginParameters, CoreChangesAreCountedForTheHost)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    // Only the difference is compared, since Initialize may already have counted changes.
    std::int32_t before = 0;
    ASSERT_EQ(instance.plugin->GetNumberOfChanges(&before), AAX_SUCCESS);
    // The core's change event is a multi-thread provider: notify it as the core does.
    auto& provider = dynamic_cast<Corvel::Core::INotify&>(instance.internals->GetChangeEventProvider());
    // The message loop isn't running in this test, so each count has to be made inside the Notify
    // call itself. Two calls must give two counts and not be merged into one.
    provider.Notify();
    provider.Notify();
    std::int32_t after = 0;
    ASSERT_EQ(instance.plugin->GetNumberOfChanges(&after), AAX_SUCCESS);
    EXPECT_EQ(after - before, 2);
}

TEST(CAAXPluginParameters, RenamedParametersReachTheHostOnTheTimer)
{
    CInstance::COptions options;
    options.filter.displayNames = true;
    // The new name is picked up by a timer on this loop, so without it the rename would never
    // reach the parameter.
    options.runLoop = true;
    CInstance instance(options);
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    CAAXPluginParameter* parameter = instance.plugin->GetPluginParameter(2); // the filter's input 1
    ASSERT_NE(parameter, nullptr);

    // The filter's own list doesn't contain "Bypass", so its input 1 is the plug-in's parameter 2.
    const auto* metadata = instance.filter->GetInputParamsInfo().GetAt(1).GetMetadata();
    ASSERT_NE(metadata, nullptr);
    using IString =
        Corvel::DataModel::TICaptureObject<const char*, Corvel::DataModel::Objects::IConstStringInfo>;
    // CreateObject returns an untyped pointer, so the cast has to name the type that belongs to
    // the requested identifier. The object goes back through DestroyObject with the same
    // identifier, and the new name has to outlast it.
    auto* name = static_cast<IString*>(
        metadata->CreateObject("display_name", Corvel::DataModel::ModelInterfaceIDs::kString, nullptr));
    ASSERT_NE(name, nullptr);
    name->SetValue("Drive");
    metadata->DestroyObject(name, Corvel::DataModel::ModelInterfaceIDs::kString);

    // Works on a copy of the notifications, so it can be called while the loop's thread adds to
    // them.
    const auto notices = [&] {
        std::int32_t count = 0;
        for (AAX_CTypeID type : instance.controller.Notifications())
            count += type == AAX_eNotificationEvent_ParameterNameChanged ? 1 : 0;
        return count;
    };
    // On the loop's timer: waited for as long as a crowded machine needs.
    bool renamed = false;
    // Name and notice may become visible at different moments, so both are waited for. 4000 rounds
    // of 5 ms limit the wait to about 20 seconds, and the loop ends as soon as both are there.
    for (int attempt = 0; attempt < 4000 && !(renamed && notices() > 0); ++attempt)
    {
        renamed = parameter->Name().StdString() == "Drive";
        if (!renamed || notices() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(renamed);
    // A few more timer periods, for a second notice to come wrongly: the host hears of it once.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(notices(), 1);
    // "Bypass" keeps its name.
    EXPECT_EQ(instance.plugin->GetPluginParameter(0)->Name().StdString(),
              instance.internals->GetInputParamsInfo().GetAt(0).GetName());
}

TEST(CAAXPluginParameters, UninitializeShutsTheCoreDown)
{
    CInstance instance;
    ASSERT_EQ(instance.Initialize(), AAX_SUCCESS);
    EXPECT_FALSE(instance.internals->IsShutDown());
    EXPECT_EQ(instance.plugin->Uninitialize(), AAX_SUCCESS);
    // Only the core has been shut down; the object still exists inside the plug-in, so it can be
    // asked after Uninitialize.
    EXPECT_TRUE(instance.internals->IsShutDown());
}

TEST(CAAXPluginParameters, AnInstanceNeverInitialisedIsTornDownCleanly)
{
    CInstance instance;
    // Parameters are made by Initialize, but the adapters exist from construction on. The end of
    // this test is part of the check: the instance is destroyed without ever having had a
    // controller.
    EXPECT_EQ(instance.plugin->GetPluginParameter(0), nullptr);
    EXPECT_EQ(instance.plugin->GetInputAdapters().GetCount(), 10);
    EXPECT_EQ(instance.plugin->GetOutputAdapters().GetCount(), 3);
}

TEST(CAAXPluginParameters, CreateBuildsTheProduct)
{
    // Create returns a raw pointer that the caller owns. It builds from the probe product above,
    // so the default filter and its 10 inputs are expected.
    std::unique_ptr<AAX_IEffectParameters> created(CAAXPluginParameters::Create());
    ASSERT_NE(created, nullptr);
    auto* plugin = dynamic_cast<CAAXPluginParameters*>(created.get());
    ASSERT_NE(plugin, nullptr);
    EXPECT_STREQ(plugin->GetCore().GetFormatName(), "AAX");
    EXPECT_EQ(plugin->GetInputAdapters().GetCount(), 10);

    // With no filter to build on, Create has to return null instead of a half-made object.
    TestSupport::SetTestFilterFactory([]() -> Corvel::Audio::DSP::IFilter* { return nullptr; });
    EXPECT_EQ(CAAXPluginParameters::Create(), nullptr);
    // Puts the default back for the tests that run later. The check before it is an EXPECT, so
    // this line is reached even when that check fails.
    TestSupport::SetTestFilterFactory(nullptr);
}
