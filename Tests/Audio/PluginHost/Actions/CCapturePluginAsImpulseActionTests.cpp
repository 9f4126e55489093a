/*
 * Tests capturing the plug-in of a slot as an impulse response, written as a WAV file to the
 * documents folder. A test plug-in that multiplies its input by a gain is registered with the
 * object factory, so the action can run a copy of the one in the slot, and shared counters record
 * what the instances do and on which threads. Execute starts a capture on the main thread, the
 * worker's queue runs the blocks, and the result returns through the model's queue. The second
 * fixture reaches the same capture through the slot action's menu.
 */
#include "Audio/PluginHost/Actions/CCapturePluginAsImpulseAction.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Audio/PluginHost/Actions/CImpulseCapture.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginAction.h"
#include "Audio/PluginHost/Actions/CLoadAudioPluginActionFactory.h"
#include "Audio/PluginHost/CBuiltInPluginPropertyValue.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CEmptyDynamicPropertyValue.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TObjectFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Audio/PluginHost/Actions/SlotActionTestSupport.h"
#include "Tests/Audio/PluginHost/Actions/SndfileReadBack.h"
#include "Tests/Support/CEnvironmentScope.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/Support/ProcessTempFolder.h"

namespace Corvel::Audio::PluginHost {
namespace {

using namespace TestSupport;

// What every instance of the capture test plug-in did, wherever the factory made it.
struct CCaptureStats
{
    // Nothing resets these counters between tests, so a test reads them first and compares the
    // difference.
    std::atomic<int> live{0};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
    // The thread identifiers are those of the latest call by any instance. They are atomic because
    // Process may run on a worker thread while the test thread reads.
    std::atomic<std::thread::id> startThread{};
    std::atomic<std::thread::id> processThread{};
    std::atomic<std::thread::id> stopThread{};
};

// The static is built once, on first use, and gives the tests a view of copies they hold no
// pointer to.
CCaptureStats& Stats()
{
    static CCaptureStats stats;
    return stats;
}

// Each output is the first input times the gain.
class CGainProcessor : public CIdentityTestProcessor
{
public:
    void Start() override
    {
        // startCount, which a test reads, is inherited, so the base class must see the call as
        // well.
        CIdentityTestProcessor::Start();
        Stats().starts.fetch_add(1);
        Stats().startThread.store(std::this_thread::get_id());
    }
    void Stop() override
    {
        CIdentityTestProcessor::Stop();
        Stats().stops.fetch_add(1);
        Stats().stopThread.store(std::this_thread::get_id());
    }
    // Input 0 must exist, as it feeds each output. With a gain of 0.5 an impulse of 1.0 comes out
    // as 0.5, the sample the tests expect in the file.
    void Process(const DSP::CProcessData& data) override
    {
        processCount.fetch_add(1);
        Stats().processThread.store(std::this_thread::get_id());
        const float* in = data.inputs->GetAt(0).GetConstData();
        for (std::int32_t i = 0; i < data.outputs->GetCount(); ++i)
            for (std::int32_t t = 0; t < data.sampleCount; ++t)
                data.outputs->GetAt(i).GetData()[t] = static_cast<float>(gain) * in[t];
    }

    // A new copy starts at 1.0, so a captured sample of 0.5 shows that the gain was read from the
    // running plug-in's state.
    double gain = 1.0;
    // Counts for this instance alone, unlike the shared statistics, so a test can tell the running
    // plug-in from its copy.
    std::atomic<int> processCount{0};
};

// A plug-in the object factory makes by class identifier, whose state is its gain.
class CCaptureTestPlugin : public CTestAudioPlugin
{
public:
    static constexpr const char* kClassID = "{5B0E7A3C-2F41-4C8D-9A16-7E3D0B9C4F21}";

    // Together with the destructor this keeps live equal to the number of existing instances,
    // which is how the tests see a copy come and go.
    CCaptureTestPlugin() { Stats().live.fetch_add(1); }
    ~CCaptureTestPlugin() override { Stats().live.fetch_sub(1); }

    // Reading and writing must use the same key, as the state is what carries the gain to the
    // copy. The result passes a failure of the stream on to the caller.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteDouble("gain", gainProcessor.gain);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadDouble("gain", gainProcessor.gain);
    }
    Plugin::IAudioProcessor& GetAudioProcessor() override { return gainProcessor; }

    CGainProcessor gainProcessor;
};

} // namespace
} // namespace Corvel::Audio::PluginHost

namespace Corvel::Runtime {
// A specialisation must be declared in a namespace that encloses its template and before its first
// use, so the anonymous namespace is closed for it and reopened afterwards.
template <>
struct TTypeInfo<Audio::PluginHost::CCaptureTestPlugin>
{
    static const char* GetID() { return Audio::PluginHost::CCaptureTestPlugin::kClassID; }
    static const char* GetName() { return "Audio::PluginHost::CCaptureTestPlugin"; }
};
} // namespace Corvel::Runtime

namespace Corvel::Audio::PluginHost {
namespace {

// Runs with the static initialisation of this file and keeps the result for the fixture to check.
// HoldPlugin gives the slot's value the same class identifier, so the factory can make a second
// instance of what the slot runs.
const bool g_CaptureTestPluginRegistered = Runtime::RegisterObjectFactory(
    CCaptureTestPlugin::kClassID, Plugin::IAudioPlugin::kInterfaceID,
    &Runtime::TObjectFactory<CCaptureTestPlugin, Plugin::IAudioPlugin>::GetInstance());

constexpr char kSlotID[] = "dsp.input_property1";

// The capture file of that name in the folder, as libsndfile reads it.
CReadBack ReadCapture(const std::filesystem::path& folder, const char* name)
{
    return ReadWithSndfile((folder / name).string());
}

// Puts a value running a capture test plug-in of that gain into the slot.
CCaptureTestPlugin* HoldPlugin(DataModel::Objects::CCaptureCustomProperty& slot, double gain)
{
    // The caller gets a borrowed pointer. The local value ends with this function, and the tests
    // rely on the slot to keep the plug-in alive.
    auto* plugin = new CCaptureTestPlugin;
    plugin->gainProcessor.gain = gain;
    auto value = std::make_unique<CBuiltInPluginPropertyValue>();
    value->LoadPlugin(plugin, CCaptureTestPlugin::kClassID);
    slot.SetValue(*value);
    return plugin;
}

// The documents folder points at a folder of the test's own; the worker is a thread the
// test drains, unless a test hands the action back its own thread.
class CCapturePluginAsImpulseActionTests : public testing::Test
{
protected:
    CCapturePluginAsImpulseActionTests()
        : m_Documents(MakeDocumentsFolder())
        , m_DocumentsScope("XDG_DOCUMENTS_DIR", m_Documents.string())
    {
        EXPECT_TRUE(g_CaptureTestPluginRegistered);
        m_pSlot = &AddSlotBasics(m_Model, kSlotID);
        m_Action.SetPluginPropertyID(kSlotID);
        m_Action.SetSampleRateParamID("dsp.sample_rate");
        m_Action.SetMaxBlockSizeParamID("dsp.max_block_size");
        m_Action.SetWorkerInvoker(&m_Worker);
        m_Action.SetMessageLog(&m_Log);
        // Connected before HoldPlugin sets the plug-in, so the action has to work with what the
        // slot holds when Execute is called.
        EXPECT_TRUE(m_Action.Connect(m_Model));
        m_pRunning = HoldPlugin(*m_pSlot, 0.5);
    }
    // A test may have disconnected the action already, so Disconnect has to stand a second call.
    ~CCapturePluginAsImpulseActionTests() override { m_Action.Disconnect(); }

    static std::filesystem::path MakeDocumentsFolder()
    {
        // Google Test gives null here outside a running test, so this may be called from the
        // fixture's constructor but not from static initialisation. The test's name keeps the
        // folders of different tests apart.
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::filesystem::path folder =
            Corvel::Test::ProcessTempFolder("CaptureAsImpulse") / (std::string(test->name()) + "-Documents");
        // Empty, also when the test runs again in the same process.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    // The worker's blocks, then the hand-back on the model's thread.
    void RunCapture()
    {
        // The order matters: the worker's blocks end by posting to the model's queue, so draining
        // that queue first would leave the capture unfinished.
        m_Worker.Drain();
        m_Model.invoker.Drain();
    }

    std::vector<std::string> FilesInDocuments() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Documents))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    CSlotTestModel m_Model;
    Corvel::Test::CManualThreadInvoker m_Worker;
    CRecordingLog m_Log;
    // Must stay declared before m_DocumentsScope, whose initialiser reads it, as members are
    // initialised in the order of their declaration.
    const std::filesystem::path m_Documents;
    Corvel::Test::CEnvironmentScope m_DocumentsScope;
    DataModel::Objects::CCaptureCustomProperty* m_pSlot = nullptr;
    CCaptureTestPlugin* m_pRunning = nullptr;
    // Declared last and therefore destroyed first, while the model, the worker and the log it was
    // given still exist.
    CCapturePluginAsImpulseAction m_Action;
};

TEST_F(CCapturePluginAsImpulseActionTests, CapturesTakeTheFirstUnusedNamesAndKeepExistingFiles)
{
    struct Case
    {
        std::vector<std::string> existing;
        std::vector<std::string> written;
    };
    // In the second case 0 and 2 are taken: the first capture fills the gap at 1, and the next
    // finds 0, 1 and 2 in use and takes 3.
    const Case cases[] = {{{}, {"IRCapture0.wav", "IRCapture1.wav"}},
                          {{"IRCapture0.wav", "IRCapture2.wav"}, {"IRCapture1.wav", "IRCapture3.wav"}}};
    for (const Case& c : cases)
    {
        // The cases share one fixture, so the files of the previous case must go first.
        std::filesystem::remove_all(m_Documents);
        std::filesystem::create_directories(m_Documents);
        for (const std::string& name : c.existing)
            std::ofstream(m_Documents / name) << "kept";
        for (const std::string& name : c.written)
        {
            m_Action.Execute();
            RunCapture();
            // The copy read the running plug-in's state: its gain scales the impulse.
            const CReadBack file = ReadCapture(m_Documents, name.c_str());
            EXPECT_EQ(file.rate, 48000) << name;
            EXPECT_EQ(file.channels, 1) << name;
            // A pure gain answers the impulse with a single non-zero sample, and the file is
            // expected to hold just that one.
            EXPECT_EQ(file.frames, 1) << name;
            ASSERT_EQ(file.samples.size(), 1u) << name;
            EXPECT_FLOAT_EQ(file.samples[0], 0.5f) << name;
        }
        for (const std::string& name : c.existing)
        {
            // The text shows that the file was not overwritten, which its presence alone would
            // not.
            std::ifstream kept(m_Documents / name);
            std::string text;
            kept >> text;
            EXPECT_EQ(text, "kept") << name;
        }
        EXPECT_EQ(FilesInDocuments().size(), c.existing.size() + c.written.size());
    }
}

TEST_F(CCapturePluginAsImpulseActionTests, TheMainLoopServesEventsWhileTheCaptureRunsAndASecondExecuteWaits)
{
    m_Action.Execute();
    // The second call is dropped, not queued: one entry is pending on the worker, and one file
    // exists at the end.
    m_Action.Execute();
    EXPECT_TRUE(m_Action.IsCapturing());
    EXPECT_EQ(m_Worker.GetPendingCount(), 1u);
    bool served = false;
    m_Model.invoker.Post(new Corvel::Test::CLambdaCommand([&] { served = true; }), 1);
    // Drains the model's queue but not the worker's, so the capture is still under way when the
    // command has run.
    m_Model.invoker.Drain();
    EXPECT_TRUE(served);
    EXPECT_TRUE(m_Action.IsCapturing());
    RunCapture();
    EXPECT_FALSE(m_Action.IsCapturing());
    EXPECT_EQ(FilesInDocuments(), std::vector<std::string>{"IRCapture0.wav"});
}

TEST_F(CCapturePluginAsImpulseActionTests, CapturesRunningAtOnceTakeDifferentNames)
{
    CCapturePluginAsImpulseAction other;
    other.SetPluginPropertyID(kSlotID);
    other.SetSampleRateParamID("dsp.sample_rate");
    other.SetMaxBlockSizeParamID("dsp.max_block_size");
    other.SetWorkerInvoker(&m_Worker);
    ASSERT_TRUE(other.Connect(m_Model));
    m_Action.Execute();
    // Neither capture has run a block yet, so a name must count as taken before its capture is
    // finished.
    other.Execute();
    RunCapture();
    for (const char* name : {"IRCapture0.wav", "IRCapture1.wav"})
        EXPECT_EQ(ReadCapture(m_Documents, name).frames, 1) << name;
    other.Disconnect();
}

TEST_F(CCapturePluginAsImpulseActionTests, TheRunningPluginIsUntouchedAndTheCopyIsReleased)
{
    // The baseline already includes the plug-in in the slot, so live + 1 stands for the copy
    // alone, made within Execute.
    const int live = Stats().live.load();
    m_Action.Execute();
    EXPECT_EQ(Stats().live.load(), live + 1);
    RunCapture();
    EXPECT_EQ(Stats().live.load(), live);
    EXPECT_EQ(m_pRunning->gainProcessor.processCount.load(), 0);
    EXPECT_EQ(m_pRunning->gainProcessor.startCount, 0);
    EXPECT_EQ(m_pRunning->gainProcessor.stopCount, 0);
    EXPECT_EQ(m_pRunning->gainProcessor.gain, 0.5);
}

TEST_F(CCapturePluginAsImpulseActionTests, ASlotWithoutAPluginWritesNothing)
{
    // Two ways to have nothing to capture: an empty slot value, and a plug-in value into which no
    // plug-in was loaded. Both replace the fixture's plug-in, so m_pRunning must not be used here.
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> values[] = {
        std::make_unique<DataModel::Objects::CEmptyDynamicPropertyValue>(),
        std::make_unique<CBuiltInPluginPropertyValue>()};
    for (const auto& value : values)
    {
        m_pSlot->SetValue(*value);
        m_Action.Execute();
        EXPECT_FALSE(m_Action.IsCapturing());
        RunCapture();
        EXPECT_TRUE(FilesInDocuments().empty());
    }
}

TEST_F(CCapturePluginAsImpulseActionTests, DisconnectCancelsTheCaptureAndLeavesNoFile)
{
    const int live = Stats().live.load();
    const int stops = Stats().stops.load();
    m_Action.Execute();
    m_Action.Disconnect();
    EXPECT_FALSE(m_Action.IsCapturing());
    // Checked before the worker is drained: the copy is stopped and released within Disconnect
    // itself. The block still queued then has to end without touching the copy or writing a file.
    EXPECT_EQ(Stats().stops.load(), stops + 1);
    EXPECT_EQ(Stats().live.load(), live);
    RunCapture();
    EXPECT_TRUE(FilesInDocuments().empty());
}

TEST_F(CCapturePluginAsImpulseActionTests, AFolderWithoutAFreeNameIsReportedAndWritesNothing)
{
    // Creates empty files for the names 0 to 9999, as the limit is 10000.
    for (std::uint32_t n = 0; n < CImpulseCapture::kMaxNameTries; ++n)
        std::ofstream(m_Documents / ("IRCapture" + std::to_string(n) + ".wav"));
    // Connect may have left messages about missing objects in this log, and the comparison below
    // allows the one new message and nothing else.
    m_Log.messages.clear();
    m_Action.Execute();
    // The search for a name fails within Execute, before the worker gets a turn.
    EXPECT_FALSE(m_Action.IsCapturing());
    RunCapture();
    // This would be the next free name, so its absence shows that the search stops at the limit.
    EXPECT_FALSE(std::filesystem::exists(m_Documents / "IRCapture10000.wav"));
    const std::string expected = m_Documents.string() +
                                 ": No free name for an impulse capture (the first 10000 IRCapture names are taken).";
    EXPECT_EQ(m_Log.messages, std::vector<std::string>{expected});
}

TEST_F(CCapturePluginAsImpulseActionTests, ConnectReportsEachMissingOrWrongObject)
{
    CSlotTestModel model;
    // The slot's identifier exists with the wrong type, the sample rate is present and the rest is
    // missing. Connect must go on after the first problem to report the seven messages below, in
    // that order.
    model.AddOpaque(kSlotID);
    model.AddParam("dsp.sample_rate", 48000.0, 1.0e6);
    CCapturePluginAsImpulseAction action;
    action.SetPluginPropertyID(kSlotID);
    action.SetSampleRateParamID("dsp.sample_rate");
    action.SetMaxBlockSizeParamID("dsp.max_block_size");
    CRecordingLog log;
    action.SetMessageLog(&log);
    EXPECT_FALSE(action.Connect(model));
    const std::vector<std::string> expected{
        "dsp.input_property1: Unknown object identifier (wrong object type).",
        "dsp.max_block_size: Unknown identifier (object does not exist).",
        "dsp.connected_inputs_count: Unknown identifier (object does not exist).",
        "dsp.connected_outputs_count: Unknown identifier (object does not exist).",
        "dsp.input_busses_count: Unknown identifier (object does not exist).",
        "dsp.output_busses_count: Unknown identifier (object does not exist).",
        "global: Unknown identifier (object does not exist)."};
    EXPECT_EQ(log.messages, expected);
}

// Polls the model's queue for the worker's hand-back; the deadline only stops a hung run.
bool WaitForHandBack(Corvel::Test::CManualThreadInvoker& invoker)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Looks at the queue without draining it, so the hand-back still runs on the thread of the
    // caller.
    while (invoker.GetPendingCount() == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(CCapturePluginAsImpulseActionTests, OnItsOwnThreadTheBlocksRunThereAndStartAndStopStayOnTheMainThread)
{
    m_Action.SetWorkerInvoker(nullptr);
    m_Action.Execute();
    // RunCapture would not do here, as it could drain the model's queue before the action's thread
    // has posted to it.
    ASSERT_TRUE(WaitForHandBack(m_Model.invoker));
    m_Model.invoker.Drain();
    EXPECT_FALSE(m_Action.IsCapturing());
    // The shared statistics are needed because the copy that did the work is gone by now.
    EXPECT_EQ(Stats().startThread.load(), std::this_thread::get_id());
    EXPECT_EQ(Stats().stopThread.load(), std::this_thread::get_id());
    EXPECT_NE(Stats().processThread.load(), std::this_thread::get_id());
    EXPECT_EQ(ReadCapture(m_Documents, "IRCapture0.wav").frames, 1);
}

// The slot action's own capture: its menu item, its identifiers and its close.
class CSlotCaptureTests : public CCapturePluginAsImpulseActionTests
{
protected:
    CSlotCaptureTests()
    {
        // This rate differs from the 48000 of dsp.sample_rate, so the rate in the file tells which
        // of the two parameters the capture read.
        m_Model.AddParam("host.rate", 44100.0, 1.0e6);
        Containers::CNamedAttributes named;
        named.SetValue("plugin_property_id", kSlotID);
        named.SetValue("sample_rate_param_id", "host.rate");
        CLoadAudioPluginActionFactory factory(nullptr, nullptr);
        m_pSlotAction.reset(dynamic_cast<CLoadAudioPluginAction*>(factory.Create(named)));
        m_pSlotAction->SetSubMenuFactory(&CRecordingMenu::Create);
        // The slot action has a capture action of its own, which must use the queue that
        // RunCapture drains.
        m_pSlotAction->GetCaptureAction().SetWorkerInvoker(&m_Worker);
        EXPECT_TRUE(m_pSlotAction->Connect(m_Model));
    }
    // Runs before the base fixture is torn down, so the model is still there to disconnect from.
    ~CSlotCaptureTests() override { m_pSlotAction->Disconnect(); }

    // ASSERT_NE needs a function returning void. A failure leaves this function but not the test
    // that called it.
    void ChooseCapture()
    {
        CRecordingMenu menu;
        m_pSlotAction->BuildMenu(menu);
        const std::vector<std::string> titles = MenuTitles(menu);
        const auto item = std::find(titles.begin(), titles.end(), "Capture As Impulse");
        ASSERT_NE(item, titles.end()) << testing::PrintToString(titles);
        EXPECT_EQ(*(item - 1), "Suspend On Silence");
        FindMenuItem(menu, "Capture As Impulse")->action->Execute();
    }

    std::unique_ptr<CLoadAudioPluginAction> m_pSlotAction;
};

TEST_F(CSlotCaptureTests, TheItemAfterSuspendOnSilenceCapturesAtTheSlotsSampleRate)
{
    ChooseCapture();
    RunCapture();
    EXPECT_EQ(ReadCapture(m_Documents, "IRCapture0.wav").rate, 44100);
}

TEST_F(CSlotCaptureTests, AnObjectMissingForTheSlotAndItsCaptureIsReportedOnce)
{
    CRecordingLog log;
    m_pSlotAction->SetMessageLog(&log);
    // The constructor connected without this log, so the action connects again to have its
    // messages recorded.
    EXPECT_TRUE(m_pSlotAction->Connect(m_Model));
    // The slot action and its capture both look for this object. Its absence is reported but does
    // not make Connect fail.
    EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(),
                         "dsp.connected_inputs_count: Unknown identifier (object does not exist)."),
              1);
}

TEST_F(CSlotCaptureTests, ClosingTheSkinCancelsTheCaptureAndLeavesNoFile)
{
    ChooseCapture();
    EXPECT_TRUE(m_pSlotAction->GetCaptureAction().IsCapturing());
    // Disconnecting the slot action has to reach the capture action inside it; otherwise the
    // queued blocks would go on to write the file.
    m_pSlotAction->Disconnect();
    RunCapture();
    EXPECT_TRUE(FilesInDocuments().empty());
}

} // namespace
} // namespace Corvel::Audio::PluginHost
