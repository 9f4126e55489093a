/*
 * Exercises the notifier as a queue between threads that report edits and the one thread allowed
 * to call the host's component handler. Push stores an entry and calls nothing; Deliver, on the UI
 * thread, turns the entries into handler calls in push order, and ScheduleDelivery either delivers
 * at once or posts a command that will. The UI thread is decided by the invoker given to
 * SetInvoker, so tests play both sides with a manual invoker and a helper that runs code on
 * another thread. A recording handler keeps each call with its thread, and the checks compare
 * those records.
 */
#include "CorvelExt/VST3Plugin/CVST3HostNotifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "System/IThreadInvoker.h"
#include "Tests/CorvelExt/VST3Plugin/VST3TestDoubles.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CManualThreadInvoker.h"

namespace CorvelExt::VST3Plugin
{
namespace
{

using Kind = CVST3HostNotifier::Kind;
using TestSupport::CRecordingComponentHandler;
using TestSupport::RunOnOtherThread;
using Call = CRecordingComponentHandler::Call;
using Record = CRecordingComponentHandler::CRecord;

// An invoker whose thread is gone: it refuses every command, destroying the owned ones
// as invokers do.
class CRefusingInvoker : public Corvel::System::IThreadInvoker
{
public:
    bool Invoke(Corvel::Core::ICommand* command, int owned) override { return Refuse(command, owned); }
    bool Post(Corvel::Core::ICommand* command, int owned) override { return Refuse(command, owned); }
    // Answering false even to the test's own thread makes the notifier treat no thread as the UI
    // thread, so ScheduleDelivery has to post and cannot deliver directly.
    bool IsCurrentThread() override { return false; }

    std::atomic<int> refused{0};

private:
    // Shared by Invoke and Post, so both count the same way. A nonzero owned flag means the
    // command was handed over and is deleted here although it never ran; with zero it stays with
    // the caller.
    bool Refuse(Corvel::Core::ICommand* command, int owned)
    {
        ++refused;
        if (owned != 0)
            delete command;
        return false;
    }
};

TEST(CVST3HostNotifierTests, DeliversEveryKindOfCallInQueueOrder)
{
    CVST3HostNotifier notifier(16);
    CRecordingComponentHandler handler;
    // The same object is passed twice: first as the handler, then as the second view, through
    // which SetDirty goes.
    notifier.SetHandler(&handler, &handler);

    ASSERT_TRUE(notifier.Push(Kind::BeginEdit, 3, 0.0));
    ASSERT_TRUE(notifier.Push(Kind::PerformEdit, 3, 0.25));
    ASSERT_TRUE(notifier.Push(Kind::PerformEdit, 4, 0.75));
    ASSERT_TRUE(notifier.Push(Kind::EndEdit, 3, 0.0));
    // The restart flags travel in the double that otherwise holds a parameter value, which is why
    // the expected record casts the flag to double.
    ASSERT_TRUE(notifier.Push(Kind::Restart, 0, VST3::kLatencyChanged));
    ASSERT_TRUE(notifier.Push(Kind::SetDirty, 0, 1.0));
    EXPECT_TRUE(notifier.HasPending());
    // Pushing alone must not reach the handler, even here, where no invoker is set and the pushing
    // thread could deliver.
    EXPECT_TRUE(handler.Records().empty());

    notifier.Deliver();

    const std::vector<Record> expected = {
        {Call::BeginEdit, 3, 0.0, {}},
        {Call::PerformEdit, 3, 0.25, {}},
        {Call::PerformEdit, 4, 0.75, {}},
        {Call::EndEdit, 3, 0.0, {}},
        {Call::Restart, 0, static_cast<double>(VST3::kLatencyChanged), {}},
        {Call::SetDirty, 0, 1.0, {}},
    };
    EXPECT_EQ(handler.Records(), expected);
    EXPECT_FALSE(notifier.HasPending());
}

TEST(CVST3HostNotifierTests, DeliverOnAnotherThreadThanTheUIThreadCallsNothing)
{
    Corvel::Test::CManualThreadInvoker uiThread;
    CVST3HostNotifier notifier;
    CRecordingComponentHandler handler;
    notifier.SetHandler(&handler, &handler);
    notifier.SetInvoker(&uiThread);

    // Starts as the opposite of the expected result, so the check also fails if the lambda never
    // ran.
    bool workerIsUI = true;
    RunOnOtherThread(
        [&]
        {
            workerIsUI = notifier.IsUIThread();
            notifier.Push(Kind::PerformEdit, 1, 0.5);
            // Off the UI thread this must leave the entry queued rather than consume it; the
            // Deliver on the test thread below still finds it.
            notifier.Deliver();
        });
    EXPECT_FALSE(workerIsUI);
    EXPECT_TRUE(handler.Records().empty());
    EXPECT_TRUE(notifier.IsUIThread());

    notifier.Deliver();
    const std::vector<Record> records = handler.Records();
    // Must stop the test on a mismatch, since the next line indexes the first record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].thread, std::this_thread::get_id());
}

TEST(CVST3HostNotifierTests, WithoutInvokerEveryThreadIsTheUIThread)
{
    CVST3HostNotifier notifier;
    bool workerIsUI = false;
    RunOnOtherThread([&] { workerIsUI = notifier.IsUIThread(); });
    EXPECT_TRUE(workerIsUI);
    EXPECT_TRUE(notifier.IsUIThread());
}

TEST(CVST3HostNotifierTests, CapacityIsRoundedUpToAPowerOfTwo)
{
    struct Case
    {
        std::int32_t requested;
        std::int32_t held;
    };
    // Requests below two, including the negative one, end at 2; 5 goes up to 8 and 100 to 128,
    // while 8 is already a power of two and stays.
    for (const Case& c : {Case{-1, 2}, Case{1, 2}, Case{5, 8}, Case{8, 8}, Case{100, 128}})
    {
        SCOPED_TRACE(c.requested);
        CVST3HostNotifier notifier(c.requested);
        for (std::int32_t i = 0; i < c.held; ++i)
            ASSERT_TRUE(notifier.Push(Kind::PerformEdit, static_cast<VST3::ParamID>(i), 0.0));
        // Nothing is delivered in between, so no slot is freed: for a request of 5, pushes one to
        // eight succeed and the ninth is refused.
        EXPECT_FALSE(notifier.Push(Kind::PerformEdit, 999, 0.0));
    }
}

TEST(CVST3HostNotifierTests, FullQueueDropsTheEntryAndAsksTheHostToRereadValuesOnce)
{
    CVST3HostNotifier notifier(4);
    CRecordingComponentHandler handler;
    notifier.SetHandler(&handler, &handler);
    for (VST3::ParamID id = 0; id < 4; ++id)
        ASSERT_TRUE(notifier.Push(Kind::PerformEdit, id, 0.5));
    EXPECT_FALSE(notifier.Push(Kind::PerformEdit, 4, 0.5));
    // A second drop before the delivery, of another kind, must not add a second restart: four
    // edits plus one restart give the five records below.
    EXPECT_FALSE(notifier.Push(Kind::EndEdit, 5, 0.0));

    notifier.Deliver();
    // Take also empties the recorder, so the later check sees only what came after this point.
    const std::vector<Record> records = handler.Take();
    ASSERT_EQ(records.size(), 5u);
    for (VST3::ParamID id = 0; id < 4; ++id)
        EXPECT_EQ(records[id], (Record{Call::PerformEdit, id, 0.5, {}}));
    EXPECT_EQ(records[4], (Record{Call::Restart, 0, static_cast<double>(VST3::kParamValuesChanged), {}}));

    // The queue is usable again and the restart is not repeated.
    EXPECT_TRUE(notifier.Push(Kind::PerformEdit, 7, 0.1));
    notifier.Deliver();
    EXPECT_EQ(handler.Take(), (std::vector<Record>{{Call::PerformEdit, 7, 0.1, {}}}));
}

TEST(CVST3HostNotifierTests, EntriesWithoutHandlerAreDropped)
{
    CVST3HostNotifier notifier;
    notifier.Push(Kind::PerformEdit, 1, 0.5);
    notifier.Push(Kind::SetDirty, 0, 1.0);
    // With no handler set the entries are consumed, not kept for a handler that is set later.
    notifier.Deliver();
    EXPECT_FALSE(notifier.HasPending());

    // A handler without the second view gets every call but setDirty.
    CRecordingComponentHandler handler(false);
    notifier.SetHandler(&handler, nullptr);
    notifier.Push(Kind::SetDirty, 0, 1.0);
    notifier.Push(Kind::EndEdit, 2, 0.0);
    notifier.Deliver();
    EXPECT_EQ(handler.Records(), (std::vector<Record>{{Call::EndEdit, 2, 0.0, {}}}));
}

TEST(CVST3HostNotifierTests, HandlerCallingBackDuringDeliveryKeepsTheOrder)
{
    CVST3HostNotifier notifier;
    CRecordingComponentHandler handler;
    notifier.SetHandler(&handler, &handler);
    // A host that asks the controller for a value while it takes an edit: the controller
    // delivers again, which must not start a second, nested delivery.
    Corvel::Test::CLambdaCommand reenter([&] { notifier.Deliver(); });
    handler.onCall = &reenter;
    for (VST3::ParamID id = 0; id < 8; ++id)
        notifier.Push(Kind::PerformEdit, id, 0.0);
    notifier.Deliver();
    // The command is a local declared after the handler and so destroyed before it; clearing the
    // pointer keeps the handler from holding a dangling one.
    handler.onCall = nullptr;

    const std::vector<Record> records = handler.Records();
    ASSERT_EQ(records.size(), 8u);
    for (VST3::ParamID id = 0; id < 8; ++id)
        EXPECT_EQ(records[id].id, id);
}

TEST(CVST3HostNotifierTests, ScheduledDeliveryIsPostedOnceAndRunsOnTheUIThread)
{
    Corvel::Test::CManualThreadInvoker uiThread;
    CVST3HostNotifier notifier;
    CRecordingComponentHandler handler;
    notifier.SetHandler(&handler, &handler);
    notifier.SetInvoker(&uiThread);

    // Nothing waiting: nothing posted.
    RunOnOtherThread([&] { notifier.ScheduleDelivery(); });
    EXPECT_EQ(uiThread.GetPendingCount(), 0u);

    RunOnOtherThread(
        [&]
        {
            notifier.Push(Kind::PerformEdit, 1, 0.25);
            notifier.ScheduleDelivery();
            // Pushed after the post, yet carried by it, because the command reads the queue when
            // it runs and not when it is posted.
            notifier.Push(Kind::PerformEdit, 2, 0.5);
            notifier.ScheduleDelivery();
        });
    EXPECT_EQ(uiThread.GetPendingCount(), 1u);
    EXPECT_TRUE(handler.Records().empty());

    // One command ran, although it delivered two entries.
    EXPECT_EQ(uiThread.Drain(), 1u);
    const std::vector<Record> records = handler.Take();
    EXPECT_EQ(records,
              (std::vector<Record>{{Call::PerformEdit, 1, 0.25, {}}, {Call::PerformEdit, 2, 0.5, {}}}));
    for (const Record& record : records)
        EXPECT_EQ(record.thread, std::this_thread::get_id());

    // After the delivery ran, the next one may be posted.
    RunOnOtherThread(
        [&]
        {
            notifier.Push(Kind::EndEdit, 1, 0.0);
            notifier.ScheduleDelivery();
        });
    EXPECT_EQ(uiThread.GetPendingCount(), 1u);
    uiThread.Drain();
    EXPECT_EQ(handler.Take(), (std::vector<Record>{{Call::EndEdit, 1, 0.0, {}}}));
}

TEST(CVST3HostNotifierTests, ScheduleOnTheUIThreadDeliversAtOnce)
{
    Corvel::Test::CManualThreadInvoker uiThread;
    CVST3HostNotifier notifier;
    CRecordingComponentHandler handler;
    notifier.SetHandler(&handler, &handler);
    notifier.SetInvoker(&uiThread);
    notifier.Push(Kind::BeginEdit, 9, 0.0);
    // The test thread counts as the UI thread for this invoker, so no command is needed.
    notifier.ScheduleDelivery();
    EXPECT_EQ(uiThread.GetPendingCount(), 0u);
    EXPECT_EQ(handler.Records(), (std::vector<Record>{{Call::BeginEdit, 9, 0.0, {}}}));
}

TEST(CVST3HostNotifierTests, PostedDeliveryOutlivingTheNotifierReachesNothing)
{
    Corvel::Test::CManualThreadInvoker uiThread;
    CRecordingComponentHandler handler;
    // Held by pointer so that it can be destroyed while the invoker, with the posted command, and
    // the handler live on.
    auto notifier = std::make_unique<CVST3HostNotifier>();
    notifier->SetHandler(&handler, &handler);
    notifier->SetInvoker(&uiThread);
    RunOnOtherThread(
        [&]
        {
            notifier->Push(Kind::PerformEdit, 1, 0.5);
            notifier->ScheduleDelivery();
        });
    ASSERT_EQ(uiThread.GetPendingCount(), 1u);

    notifier.reset();
    // The command still runs and is counted, but must find the notifier gone. The handler is
    // alive, so a stray call would show up in its records.
    EXPECT_EQ(uiThread.Drain(), 1u);
    EXPECT_TRUE(handler.Records().empty());
}

TEST(CVST3HostNotifierTests, RefusedPostLeavesEntriesForTheNextTry)
{
    CRefusingInvoker goneThread;
    CVST3HostNotifier notifier;
    CRecordingComponentHandler handler;
    notifier.SetHandler(&handler, &handler);
    notifier.SetInvoker(&goneThread);
    notifier.Push(Kind::PerformEdit, 1, 0.5);

    notifier.ScheduleDelivery();
    notifier.ScheduleDelivery();
    // Each try posts again: a refused command does not count as on its way.
    EXPECT_EQ(goneThread.refused.load(), 2);
    // Never called on a thread that is not the UI thread.
    EXPECT_TRUE(handler.Records().empty());
    EXPECT_TRUE(notifier.HasPending());

    // Without an invoker every thread counts as the UI thread, so the entry kept through both
    // refusals can now be delivered from here.
    notifier.SetInvoker(nullptr);
    notifier.Deliver();
    EXPECT_EQ(handler.Records(), (std::vector<Record>{{Call::PerformEdit, 1, 0.5, {}}}));
}

// Several threads push while the UI thread delivers: every accepted entry arrives once,
// each producer's entries in its own order, all on the UI thread. Runs under TSan.
TEST(CVST3HostNotifierTests, ManyProducersAndTheUIThreadShareTheQueue)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 5000;
    Corvel::Test::CManualThreadInvoker uiThread;
    // Far smaller than the 20000 entries pushed in total, so the queue wraps many times and may
    // fill up, which makes refused pushes a normal outcome here.
    CVST3HostNotifier notifier(256);
    CRecordingComponentHandler handler;
    notifier.SetHandler(&handler, &handler);
    notifier.SetInvoker(&uiThread);

    std::atomic<int> accepted{0};
    std::atomic<int> running{kProducers};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&, p]
            {
                // The parameter id names the producer and the value is its running number, so
                // order can be checked per producer afterwards.
                for (int i = 0; i < kPerProducer; ++i)
                    if (notifier.Push(Kind::PerformEdit, static_cast<VST3::ParamID>(p), i))
                        ++accepted;
                // Comes after the last push, so the delivering loop does not end while a producer
                // still has entries to add.
                --running;
            });
    while (running.load() > 0)
        notifier.Deliver();
    for (std::thread& producer : producers)
        producer.join();
    // Entries pushed after the loop's last delivery may still be queued; with all producers
    // joined, this one empties the queue for good.
    notifier.Deliver();
    EXPECT_FALSE(notifier.HasPending());

    int edits = 0;
    int restarts = 0;
    // Starts below 0, the first value a producer pushes, so that value passes the strict
    // comparison.
    std::vector<double> last(kProducers, -1.0);
    for (const Record& record : handler.Records())
    {
        EXPECT_EQ(record.thread, std::this_thread::get_id());
        if (record.call == Call::Restart)
        {
            ++restarts;
            continue;
        }
        ASSERT_EQ(record.call, Call::PerformEdit);
        ASSERT_LT(record.id, static_cast<VST3::ParamID>(kProducers));
        // Strictly greater catches both repeats and reordering but allows gaps from refused
        // pushes: 0, 1, 5 passes, while 5, 5 or 5, 4 fails.
        EXPECT_GT(record.value, last[record.id]);
        last[record.id] = record.value;
        ++edits;
    }
    EXPECT_EQ(edits, accepted.load());
    // Dropped entries were answered with at least one request to reread the values.
    if (accepted.load() < kProducers * kPerProducer)
    {
        // The exact number depends on timing: several drops before one delivery can share a
        // restart, and the queue may fill again later.
        EXPECT_GE(restarts, 1);
    }
}

} // namespace
} // namespace CorvelExt::VST3Plugin
