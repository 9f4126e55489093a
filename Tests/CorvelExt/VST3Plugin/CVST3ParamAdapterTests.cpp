/*
 * Drives CVST3ParamAdapter through value changes, capture gestures and text, and checks the stored
 * value, the core's events and the calls a recording host handler receives. The route to the host
 * depends on the calling thread: the UI thread calls the handler directly, another thread queues
 * in CVST3HostNotifier until Deliver, and inside a processing block the change goes to that
 * block's output changes. Host values are normalized from 0 to 1, while the core works with plain
 * ones. The last test covers the collections that number several adapters.
 */
#include "CorvelExt/VST3Plugin/CVST3ParamAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Audio/MIDI/CMIDICCSetting.h"
#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Containers/TCollection.h"
#include "CorvelExt/VST3Plugin/CVST3HostNotifier.h"
#include "CorvelExt/VST3Plugin/CVST3ParamsAdapter.h"
#include "DataModel/CParamInfo.h"
#include "Tests/CorvelExt/VST3Plugin/VST3TestDoubles.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/Support/CountingAllocator.h"

namespace CorvelExt::VST3Plugin
{
namespace
{

using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;
using TestSupport::CFixedParameterChanges;
using TestSupport::CRecordingComponentHandler;
using TestSupport::CCounter;
using TestSupport::RunOnOtherThread;
using Call = CRecordingComponentHandler::Call;
using Record = CRecordingComponentHandler::CRecord;

constexpr VST3::ParamID kID = 7;

// One adapter over a real parameter from 0 to 10 (default 1, unit dB) whose controller
// setting spans the whole range; the test thread is the host's UI thread.
class CVST3ParamAdapterTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 0.0, 10.0);
    }

    // Replaces the adapter so that a test can choose another description or setting range.
    // Counters and handler belong to the fixture and keep what they gathered before, so a test
    // that rebuilds in a loop must clear them.
    void Build(const CParamInfo& info, double settingMin, double settingMax)
    {
        // The old adapter goes before the setting it was built with is changed.
        adapter.reset();
        setting.SetMin(settingMin);
        setting.SetMax(settingMax);
        adapter = std::make_unique<CVST3ParamAdapter>(info, setting, kID, &notifier);
        adapter->GetValueChangedEvent().Connect(changed);
        adapter->GetCaptureBegunEvent().Connect(begun);
        adapter->GetCaptureEndedEvent().Connect(ended);
        // Notifier and adapter both get the handler and the UI thread: the adapter for direct
        // calls, the notifier for delivering queued ones.
        notifier.SetHandler(&handler, &handler);
        notifier.SetInvoker(&uiThread);
        adapter->SetComponentHandler(&handler, &uiThread);
    }

    Corvel::Test::CManualThreadInvoker uiThread;
    CRecordingComponentHandler handler;
    CVST3HostNotifier notifier;
    Corvel::Audio::Plugin::CMIDICCSetting setting;
    CCounter changed;
    CCounter begun;
    CCounter ended;
    // Declared last and so destroyed first, while the notifier, setting and counters it was given
    // still exist.
    std::unique_ptr<CVST3ParamAdapter> adapter;
};

TEST_F(CVST3ParamAdapterTests, StartsAtTheDescriptionsDefault)
{
    EXPECT_EQ(adapter->GetID(), kID);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(adapter->GetNormalized(), 0.1);
    EXPECT_STREQ(adapter->GetInfo().GetName(), "Gain");
    EXPECT_STREQ(adapter->GetInfo().GetUnit(), "dB");
    EXPECT_FALSE(adapter->IsCaptured());
}

// Captures do not nest: a second begin is ignored and the first end closes the gesture, so \"BBE\"
// gives one BeginEdit and one EndEdit. An end without a begin reaches neither the host nor the
// core.
TEST_F(CVST3ParamAdapterTests, GesturesReachTheHostOncePerGesture)
{
    struct Case
    {
        const char* steps; // B: BeginCapture, E: EndCapture
        std::vector<Call> calls;
        int begun;
        int ended;
    };
    const std::vector<Case> cases = {
        {"BBE", {Call::BeginEdit, Call::EndEdit}, 1, 1},
        {"E", {}, 0, 0},
        {"BEE", {Call::BeginEdit, Call::EndEdit}, 1, 1},
        {"BEBE", {Call::BeginEdit, Call::EndEdit, Call::BeginEdit, Call::EndEdit}, 2, 2},
        {"B", {Call::BeginEdit}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 0.0, 10.0);
        // Clears what earlier cases left, so the counts below belong to this case alone.
        handler.Take();
        begun.count = 0;
        ended.count = 0;
        for (const char* step = c.steps; *step != 0; ++step)
        {
            if (*step == 'B')
                adapter->BeginCapture();
            else
                adapter->EndCapture();
        }
        std::vector<Call> calls;
        for (const Record& record : handler.Take())
        {
            EXPECT_EQ(record.id, kID);
            calls.push_back(record.call);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(begun.count.load(), c.begun);
        EXPECT_EQ(ended.count.load(), c.ended);
    }
}

TEST_F(CVST3ParamAdapterTests, SetValueReportsOnlyRealChanges)
{
    struct Case
    {
        const char* name;
        double value;
        std::vector<Record> calls;
        int notifications;
        double stored;
    };
    // NaN compares unequal even to itself, so a plain test for a changed value would let it
    // through; the adapter has to keep 1.0 and stay silent.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"current value", 1.0, {}, 0, 1.0},
        {"new value", 5.0, {{Call::PerformEdit, kID, 0.5, {}}}, 1, 5.0},
        {"not a number", nan, {}, 0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 0.0, 10.0);
        handler.Take();
        changed.count = 0;
        adapter->SetValue(c.value);
        EXPECT_EQ(handler.Take(), c.calls);
        EXPECT_EQ(changed.count.load(), c.notifications);
        EXPECT_DOUBLE_EQ(adapter->GetValue(), c.stored);
        // The range is 0 to 10, so a stored 5.0 reads as 0.5 to the host.
        EXPECT_DOUBLE_EQ(adapter->GetNormalized(), c.stored / 10.0);
    }
}

TEST_F(CVST3ParamAdapterTests, ValueFromTheHostIsStoredWithoutCallingBack)
{
    // The default 1 of 10 is already 0.1, so this changes nothing and the core is not notified.
    adapter->SetFromHost(0.1);
    EXPECT_EQ(changed.count.load(), 0);

    adapter->SetFromHost(0.5);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(adapter->GetNormalized(), 0.5);
    EXPECT_EQ(changed.count.load(), 1);

    adapter->SetFromHost(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(adapter->GetNormalized(), 0.5);
    EXPECT_EQ(changed.count.load(), 1);
    // Neither a direct call nor a queued one: the host must not get its own change back as an
    // edit.
    EXPECT_TRUE(handler.Records().empty());
    EXPECT_FALSE(notifier.HasPending());
}

TEST_F(CVST3ParamAdapterTests, SteppedParameterKeepsTheHostsValueButHearsOnlyNewSteps)
{
    // With a range of 0 to 4, the host's 0.5 is step 2 and 0.55 is 2.2, which still gives step 2.
    Build(CParamInfo(kParamInteger, "Mode", "", nullptr, nullptr, 0.0, 4.0, 0.0), 0.0, 4.0);
    adapter->SetFromHost(0.5);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 2.0);
    EXPECT_EQ(changed.count.load(), 1);

    // 0.55 of the way is still step 2.
    adapter->SetFromHost(0.55);
    // The host reads back exactly what it sent, not the 0.5 that step 2 would convert to.
    EXPECT_DOUBLE_EQ(adapter->GetNormalized(), 0.55);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 2.0);
    EXPECT_EQ(changed.count.load(), 1);
    EXPECT_TRUE(handler.Records().empty());
}

TEST_F(CVST3ParamAdapterTests, ControllerSettingRangeShapesTheHostsRange)
{
    // The setting starts above the parameter's minimum: the host's 0 is the setting's 2.
    Build(CParamInfo(kParamReal, "Gain", "dB", nullptr, nullptr, 0.0, 10.0, 1.0), 2.0, 10.0);
    // The host's range covers 8 units starting at 2: 0.5 becomes 2 + 0.5 * 8 = 6, and 6 converts
    // back as (6 - 2) / 8 = 0.5.
    struct Case
    {
        double normalized;
        double plain;
    };
    for (const Case& c : {Case{0.0, 2.0}, Case{0.5, 6.0}, Case{1.0, 10.0}})
    {
        SCOPED_TRACE(c.normalized);
        EXPECT_NEAR(adapter->ToPlain(c.normalized), c.plain, 1e-12);
        EXPECT_NEAR(adapter->ToNormalized(c.plain), c.normalized, 1e-12);
    }
    // Below the setting's range the host sees its bottom.
    EXPECT_DOUBLE_EQ(adapter->ToNormalized(0.0), 0.0);
    // The default of 1 lies below the setting's minimum of 2, so the host sees 0 from the start.
    EXPECT_DOUBLE_EQ(adapter->GetNormalized(), 0.0);
}

TEST_F(CVST3ParamAdapterTests, CallsFromAnotherThreadWaitForTheUIThread)
{
    std::thread::id worker;
    RunOnOtherThread(
        [&]
        {
            worker = std::this_thread::get_id();
            adapter->BeginCapture();
            adapter->SetValue(5.0);
            adapter->EndCapture();
        });
    // The value and the core's events take effect at once on the calling thread; just the host
    // calls wait.
    EXPECT_TRUE(handler.Records().empty());
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 5.0);
    EXPECT_EQ(changed.count.load(), 1);
    EXPECT_EQ(begun.count.load(), 1);
    EXPECT_EQ(ended.count.load(), 1);

    notifier.Deliver();
    const std::vector<Record> records = handler.Records();
    // Delivery keeps the order of the gesture, with the edit between begin and end. Begin and end
    // carry no value and are recorded with 0.
    EXPECT_EQ(records, (std::vector<Record>{{Call::BeginEdit, kID, 0.0, {}},
                                            {Call::PerformEdit, kID, 0.5, {}},
                                            {Call::EndEdit, kID, 0.0, {}}}));
    for (const Record& record : records)
        EXPECT_NE(record.thread, worker);
}

TEST_F(CVST3ParamAdapterTests, DirectCallOnTheUIThreadComesAfterTheQueuedOnes)
{
    // The queued 0.3 has to reach the host before the direct 0.5; in the opposite order the host
    // would end up with the older value.
    RunOnOtherThread([&] { adapter->SetValue(3.0); });
    adapter->SetValue(5.0);
    EXPECT_EQ(handler.Records(),
              (std::vector<Record>{{Call::PerformEdit, kID, 0.3, {}}, {Call::PerformEdit, kID, 0.5, {}}}));
}

TEST_F(CVST3ParamAdapterTests, ChangeInsideABlockGoesIntoTheBlocksOutputChanges)
{
    CFixedParameterChanges changes;
    // Both start values are ones the expectations reject, so the test fails if the lambda does not
    // set them.
    bool seenOnOtherThread = true;
    std::size_t allocations = 1;
    RunOnOtherThread(
        [&]
        {
            // The pointer holds for the calling thread alone: the thread started below reads null,
            // and so does the test thread afterwards.
            CVST3ParamAdapter::SetBlockOutputChanges(&changes);
            {
                // The inner scope ends the counting before the extra thread starts, since starting
                // it may allocate.
                Corvel::Test::CAllocationCounter counter;
                adapter->SetValue(5.0);
                // The same value again is no change, so the queue below holds one point and the
                // core hears once.
                adapter->SetValue(5.0);
                allocations = counter.GetCount();
            }
            std::thread([&] { seenOnOtherThread = CVST3ParamAdapter::GetBlockOutputChanges() != nullptr; })
                .join();
            // The pointer must be cleared when the block ends, because the changes object it
            // refers to is a local of this test.
            CVST3ParamAdapter::SetBlockOutputChanges(nullptr);
        });
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(seenOnOtherThread);
    EXPECT_EQ(CVST3ParamAdapter::GetBlockOutputChanges(), nullptr);

    const CFixedParameterChanges::CQueue* queue = changes.Find(kID);
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->count, 1);
    EXPECT_EQ(queue->offsets[0], 0);
    EXPECT_DOUBLE_EQ(queue->values[0], 0.5);
    EXPECT_EQ(changed.count.load(), 1);
    // The block's output already carries the change; queuing it too would report it to the host
    // twice.
    EXPECT_FALSE(notifier.HasPending());
    notifier.Deliver();
    EXPECT_TRUE(handler.Records().empty());
}

TEST_F(CVST3ParamAdapterTests, ValueThatTheBlockCannotTakeWaitsForTheUIThread)
{
    CFixedParameterChanges changes;
    // Uses up every queue with IDs from 100 on, none of them kID, so there is no room left for the
    // adapter's parameter.
    for (VST3::ParamID id = 100; id < 100 + CFixedParameterChanges::kMaxQueues; ++id)
    {
        VST3::int32 index = 0;
        ASSERT_NE(changes.addParameterData(id, index), nullptr);
    }
    RunOnOtherThread(
        [&]
        {
            CVST3ParamAdapter::SetBlockOutputChanges(&changes);
            adapter->SetValue(5.0);
            CVST3ParamAdapter::SetBlockOutputChanges(nullptr);
        });
    // The value falls back to the notifier instead of being lost, and the host gets it as an
    // ordinary edit on delivery.
    EXPECT_EQ(changes.Find(kID), nullptr);
    EXPECT_TRUE(handler.Records().empty());
    notifier.Deliver();
    EXPECT_EQ(handler.Records(), (std::vector<Record>{{Call::PerformEdit, kID, 0.5, {}}}));
}

TEST_F(CVST3ParamAdapterTests, QueuingFromAnotherThreadAllocatesNothing)
{
    std::size_t allocations = 1;
    RunOnOtherThread(
        [&]
        {
            Corvel::Test::CAllocationCounter counter;
            adapter->BeginCapture();
            adapter->SetValue(4.0);
            adapter->SetValue(6.0);
            adapter->EndCapture();
            allocations = counter.GetCount();
        });
    EXPECT_EQ(allocations, 0u);
    notifier.Deliver();
    // Begin, two edits and end: the queue does not merge 4.0 and 6.0 into one edit.
    EXPECT_EQ(handler.Records().size(), 4u);
}

TEST_F(CVST3ParamAdapterTests, WithoutHandlerValuesAreKeptAndTheHostIsNotCalled)
{
    // Takes the handler from the adapter alone. The notifier still has its own, so the empty queue
    // below shows that the adapter does not queue without a handler.
    adapter->SetComponentHandler(nullptr, nullptr);
    adapter->BeginCapture();
    adapter->SetValue(8.0);
    RunOnOtherThread([&] { adapter->SetValue(9.0); });
    adapter->EndCapture();
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 9.0);
    EXPECT_EQ(changed.count.load(), 2);
    EXPECT_EQ(begun.count.load(), 1);
    EXPECT_EQ(ended.count.load(), 1);
    EXPECT_FALSE(notifier.HasPending());
    EXPECT_TRUE(handler.Records().empty());
}

TEST_F(CVST3ParamAdapterTests, SetValueWithoutHostNotifiesTheCoreOnly)
{
    adapter->SetValueWithoutHost(4.0);
    // The repeated value raises no second event. A handler is set and this is the UI thread, so
    // SetValue would have called the host here.
    adapter->SetValueWithoutHost(4.0);
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 4.0);
    EXPECT_DOUBLE_EQ(adapter->GetNormalized(), 0.4);
    EXPECT_EQ(changed.count.load(), 1);
    EXPECT_TRUE(handler.Records().empty());
}

TEST_F(CVST3ParamAdapterTests, TextGoesThroughTheDescriptionsConverter)
{
    char* text = adapter->GetValueAsText();
    EXPECT_STREQ(text, "1.00 dB");
    // The text is an array the caller owns and must free with delete[].
    delete[] text;

    EXPECT_TRUE(adapter->SetValueFromText("7"));
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 7.0);
    // Beyond the range the value is limited to it.
    EXPECT_TRUE(adapter->SetValueFromText("25"));
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 10.0);
    // Text that is no number is refused: the value stays and no third edit appears in the records
    // below.
    EXPECT_FALSE(adapter->SetValueFromText("loud"));
    EXPECT_DOUBLE_EQ(adapter->GetValue(), 10.0);
    // The host gets the limited value: 25 is held to 10 and reported as 1.0, not 2.5.
    EXPECT_EQ(handler.Records(),
              (std::vector<Record>{{Call::PerformEdit, kID, 0.7, {}}, {Call::PerformEdit, kID, 1.0, {}}}));
}

TEST(CVST3ParamsAdapterTests, CollectionNumbersItsAdaptersAndSetsTheirHandler)
{
    Corvel::CoreUtilities::TCollection<CParamInfo, Corvel::DataModel::Objects::IConstParamInfo> infos;
    infos.Add(new CParamInfo(kParamReal, "A", "", nullptr, nullptr, 0.0, 1.0, 0.0));
    infos.Add(new CParamInfo(kParamReal, "B", "", nullptr, nullptr, 0.0, 2.0, 2.0));
    infos.Add(new CParamInfo(kParamReal, "C", "", nullptr, nullptr, 0.0, 4.0, 1.0));
    Corvel::Audio::Plugin::CMIDICCSettings settings(3);
    const double maxima[] = {1.0, 2.0, 4.0};
    for (std::int32_t i = 0; i < 3; ++i)
        settings[i].SetMax(maxima[i]);

    CVST3HostNotifier notifier;
    // The third argument is the first ID. Inputs take 0 to 2 and outputs 3 to 5, so the two
    // collections share no ID.
    CVST3ParamsAdapter inputs(infos, settings, 0, &notifier);
    CConstVST3ParamsAdapter outputs(infos, settings, 3, &notifier);
    ASSERT_EQ(inputs.GetCount(), 3);
    ASSERT_EQ(outputs.GetCount(), 3);
    // Defaults divided by maxima: 0 of 1, 2 of 2 and 1 of 4.
    const double normalized[] = {0.0, 1.0, 0.25};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(inputs.GetAdapter(i).GetID(), static_cast<VST3::ParamID>(i));
        EXPECT_EQ(outputs.GetAdapter(i).GetID(), static_cast<VST3::ParamID>(3 + i));
        // The adapter's interface part may lie at another address than the adapter itself, so the
        // cast comes before the comparison.
        EXPECT_EQ(&inputs.GetAt(i),
                  static_cast<Corvel::Audio::Plugin::IPluginGUIConnections::IParam*>(&inputs.GetAdapter(i)));
        EXPECT_STREQ(outputs.GetAt(i).GetInfo().GetName(), infos.GetAt(i).GetName());
        EXPECT_DOUBLE_EQ(inputs.GetAdapter(i).GetNormalized(), normalized[i]);
    }

    CRecordingComponentHandler handler;
    inputs.SetComponentHandler(&handler, nullptr);
    outputs.SetComponentHandler(&handler, nullptr);
    // Both values differ from the defaults, so both are reported: 2 of 4 under ID 2, and 1 of 2
    // under ID 3 + 1 = 4, each as 0.5.
    inputs.GetAdapter(2).SetValue(2.0);
    outputs.GetAdapter(1).SetValue(1.0);
    EXPECT_EQ(handler.Records(),
              (std::vector<Record>{{Call::PerformEdit, 2, 0.5, {}}, {Call::PerformEdit, 4, 0.5, {}}}));
}

} // namespace
} // namespace CorvelExt::VST3Plugin
