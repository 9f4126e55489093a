/*
 * Checks script threads from inside scripts: starting, waiting, messaging in both directions,
 * garbage collection and the stop that comes before the engine is released. A test's main()
 * creates Thread objects and exchanges any values with their functions, while record() collects
 * text from all threads for comparison. Where the order between threads matters, the scripts use
 * messages or wait() to fix it. Two further groups check that objects which must not change
 * threads are refused, and that failures inside a run still let it end.
 */
#include "AppEngineAngelScript/ScriptThread.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppEngineAngelScript/ScriptThreadMessageGuard.h"
#include "AppEngineAngelScript/ScriptXmlNode.h"
#include "Tests/AppEngineAngelScript/ScriptAddOnTestEngine.h"

// The script library is not built for ThreadSanitizer: the atomic reference counts
// with which its objects (messages above all) pass between threads are invisible to
// it, so the last release on one thread looks like a race with the use on the other.
extern "C" const char* __tsan_default_suppressions()
{
    // A report is dropped when one of its stacks holds a named function, so races that pass
    // through none of these releases are still reported.
    return "race:AngelScript::CScriptAny::Release\n"
           "race:AngelScript::CScriptArray::Release\n"
           "race:AngelScript::CScriptDictionary::Release\n"
           "race:AngelScript::asCScriptObject::Release\n";
}

namespace Corvel::AngelScriptEngine {
namespace {

using Strings = std::vector<std::string>;

class ScriptThreadTests : public ::testing::TestWithParam<bool>
{
protected:
    ScriptThreadTests() : m_Engine(GetParam())
    {
        // XmlNode is registered because the refusal tests need a type that may not travel in a
        // message.
        EXPECT_EQ(m_Engine.Register(RegisterScriptXmlNode), 0);
        EXPECT_EQ(m_Engine.Register(RegisterScriptThread), 0);
    }

    // Builds the code and runs "void main()"; the values recorded by every thread.
    Strings RunMain(const std::string& code, int expected = asEXECUTION_FINISHED)
    {
        EXPECT_TRUE(m_Engine.Build(code)) << ::testing::PrintToString(m_Engine.Messages());
        EXPECT_EQ(m_Engine.Run("void main()"), expected) << m_Engine.Exception();
        // The records add up over all runs on the same fixture, so a test that runs several
        // scripts has to skip the older ones.
        return m_Engine.Records();
    }

    TestSupport::CAddOnTestEngine m_Engine;
};

TEST_P(ScriptThreadTests, WaitAnswersMinusOneWithoutARunThenOneOnceItEnded)
{
    const Strings records = RunMain(R"(
        void worker() { Thread::Receive(); }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            record("" + t.wait());
            record(t.receive(0) is null ? "no message" : "message");
            record(t.run() ? "started" : "not started");
            record(t.run() ? "started again" : "still running");
            record("" + t.wait(0));
            record(t.isRunning() ? "running" : "idle");
            t.send(any(1));
            record("" + t.wait());
            record(t.isRunning() ? "running" : "idle");
            record("" + t.wait());
            record("" + t.wait(0));
        })");
    // wait() answers -1 when there is no run to wait for, 0 when the timeout passes first and 1
    // when the run has ended. The worker sits in Receive until main sends, which is why run() is
    // refused and wait(0) gives 0 in between. The wait that answered 1 used the run up, so the
    // later ones answer -1 again.
    EXPECT_EQ(records, (Strings{"-1", "no message", "started", "still running", "0", "running", "1", "idle",
                                "-1", "-1"}));
}

// A timeout too long to add to the clock waits without limit instead of overflowing.
TEST_P(ScriptThreadTests, TheLongestTimeoutsWaitWithoutLimit)
{
    const Strings records = RunMain(R"(
        const int64 longest = 9223372036854775807;
        void worker() {
            any@ message = Thread::Receive(longest);
            record(message is null ? "no message" : "message");
        }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            t.run();
            record("" + t.wait(0));
            t.send(any(1));
            record("" + t.wait(longest));
        })");
    // The first 0 shows the worker still waiting. A deadline that had wrapped into the past would
    // make Receive return null at once and record "no message".
    EXPECT_EQ(records, (Strings{"0", "message", "1"}));
}

TEST_P(ScriptThreadTests, MessagesArriveInOrderBothWays)
{
    // Main queues all 1000 numbers before it reads a reply, so both queues can grow long. The
    // reply to message i must be i * 2, for example 8 for i = 4; one lost or swapped message makes
    // the following comparisons fail. Even replies are read with receive() and odd ones with
    // receiveForever(), so both must take from the same queue in order.
    const Strings records = RunMain(R"(
        const int count = 1000;
        void worker() {
            for (int i = 0; i < count; ++i) {
                int64 value = -1;
                Thread::ReceiveForever().retrieve(value);
                Thread::Send(any(value * 2));
            }
        }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            t.run();
            for (int i = 0; i < count; ++i)
                t.send(any(i));
            int wrong = 0;
            for (int i = 0; i < count; ++i) {
                int64 value = -1;
                any@ message = (i % 2 == 0) ? t.receive() : t.receiveForever();
                message.retrieve(value);
                if (value != i * 2) ++wrong;
            }
            record("" + wrong);
            record("" + t.wait());
        })");
    EXPECT_EQ(records, (Strings{"0", "1"}));
}

TEST_P(ScriptThreadTests, RunsAgainAfterAnUnwaitedRunEnded)
{
    // The second run starts while the first run's system thread is still to be
    // joined: run() joins it first instead of dropping a joinable thread.
    const Strings records = RunMain(R"(
        void worker() { Thread::Send(any(1)); }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            t.run();
            while (t.isRunning()) {}
            record(t.run() ? "started again" : "not started");
            record("" + t.wait());
            record("" + t.wait());
            any@ first = t.receive(0);
            any@ second = t.receive(0);
            record(first !is null && second !is null ? "both runs sent" : "lost a message");
        })");
    // Only the second run is left to wait for, so the first wait() gives 1 and the next -1. The
    // message of the unwaited first run must still be in the queue beside that of the second.
    EXPECT_EQ(records, (Strings{"started again", "1", "-1", "both runs sent"}));
}

TEST_P(ScriptThreadTests, MessagesStayQueuedAcrossRuns)
{
    // Both messages are sent before any run exists, and each run takes just one. The second
    // therefore has to outlive the first run, and the wait() between the runs keeps the two
    // records in order.
    const Strings records = RunMain(R"(
        void worker() {
            int64 value = 0;
            Thread::Receive().retrieve(value);
            record("got " + value);
        }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            t.send(any(1));
            t.send(any(2));
            t.run(); t.wait();
            t.run(); t.wait();
        })");
    EXPECT_EQ(records, (Strings{"got 1", "got 2"}));
}

TEST_P(ScriptThreadTests, AThreadWithoutFunctionNeverRuns)
{
    const Strings records = RunMain(R"(
        void main() {
            Thread@ t = Thread::CreateThread(null);
            record(t.run() ? "started" : "not started");
            record("" + t.wait());
        })");
    // A null function is accepted when the thread is created; run() is what refuses it, and wait()
    // then finds no run.
    EXPECT_EQ(records, (Strings{"not started", "-1"}));
}

TEST_P(ScriptThreadTests, AThrowingFunctionStillEndsTheRun)
{
    // Index 3 of an empty array raises a script exception in the worker. It ends that run only:
    // main() must still finish normally, and wait() reports 1 just as for a run that returned.
    const Strings records = RunMain(R"(
        void worker() { int[] values; values[3] = 1; record("not reached"); }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            t.run();
            record("" + t.wait());
            record(t.isRunning() ? "running" : "idle");
        })");
    EXPECT_EQ(records, (Strings{"1", "idle"}));
}

TEST_P(ScriptThreadTests, GlobalMessagingFromTheMainThreadRaisesAnException)
{
    // The three functions act on the thread whose run calls them, and main() is not run by a
    // Thread object. Even a timeout of 0 must raise the exception rather than return null.
    for (const char* statement :
         {"Thread::Send(any(1));", "Thread::Receive(0);", "Thread::ReceiveForever();"})
    {
        SCOPED_TRACE(statement);
        ASSERT_TRUE(m_Engine.Build(std::string("void main() { ") + statement + " }"));
        EXPECT_EQ(m_Engine.Run("void main()"), asEXECUTION_EXCEPTION);
        EXPECT_EQ(m_Engine.Exception(), "Cannot call global thread messaging in the main thread");
    }
    // The same exception can be caught by the script, after which main() ends normally.
    const Strings records = RunMain(R"(
        void main() {
            try { Thread::Send(any(1)); record("sent"); } catch { record("caught"); }
        })");
    EXPECT_EQ(records, (Strings{"caught"}));
}

TEST_P(ScriptThreadTests, ARunWithoutContextEndsAtOnceAndSaysSo)
{
    asIScriptEngine* engine = m_Engine.Engine();
    // The engine now hands out no context on request, so the worker's run has nothing to execute
    // in. The run of main() is still expected to finish.
    engine->SetContextCallbacks([](asIScriptEngine*, void*) -> asIScriptContext* { return nullptr; },
                                [](asIScriptEngine*, asIScriptContext*, void*) {}, nullptr);
    const Strings records = RunMain(R"(
        void worker() { record("ran"); }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            record(t.run() ? "started" : "not started");
            record("" + t.wait());
        })");
    // run() answers before the missing context is noticed, hence "started". The worker's "ran"
    // must not appear, yet wait() has to return 1 instead of hanging on a run that never executed.
    EXPECT_EQ(records, (Strings{"started", "1"}));
    const Strings messages = m_Engine.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Failed to start thread: no available context"),
              messages.end());
}

// Queued messages and the cycles they make are released with the thread object.
TEST_P(ScriptThreadTests, UnreadMessagesAreReleasedWithTheThread)
{
    // The second thread's queue holds a message with the holder, and the holder holds the thread
    // again. Reference counts alone cannot free such a ring, so the collector has to see through
    // the queued messages.
    const Strings records = RunMain(R"(
        class Probe { string name; Probe(const string &in n) { name = n; } ~Probe() { record("freed " + name); } }
        class Holder { Thread@ thread; Probe@ probe; }
        void worker() {}
        void main() {
            Thread@ plain = Thread::CreateThread(@worker);
            plain.send(any(@Probe("plain")));
            Thread@ loop = Thread::CreateThread(@worker);
            Holder holder;
            @holder.thread = loop;
            @holder.probe = Probe("loop");
            loop.send(any(@holder));
            record("dropped");
        })");
    // Neither probe is freed when main() ends, not even the one outside the ring; both wait for
    // the full collection below.
    EXPECT_EQ(records, (Strings{"dropped"}));
    m_Engine.Engine()->GarbageCollect(asGC_FULL_CYCLE);
    Strings freed = m_Engine.Records();
    // Sorted because the order in which the collector frees the two probes does not matter here.
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (Strings{"dropped", "freed loop", "freed plain"}));
}

// Objects whose counts are not atomic never reach another thread, however deep they
// sit in the message; the refusal is a script exception and queues nothing.
TEST_P(ScriptThreadTests, MessagesThatReachAnXmlNodeAreRefused)
{
    struct Case
    {
        const char* message;
        bool refused;
    };
    // What counts is the objects a message reaches, not the types it could hold: an empty array of
    // XmlNode handles and a Holder with a null node are sent. The dictionary is refused through
    // the array inside it, and the delegate through the holder it is bound to.
    const Case cases[] = {
        {"any(@node)", true},      {"any(nodes)", true},      {"any(array<XmlNode@>())", false},
        {"any(@holder)", true},    {"any(@Holder())", false}, {"any(dict)", true},
        {"any(any(@node))", true}, {"any(ref(@node))", true}, {"any(@delegate)", true},
        {"any(\"text\")", false},  {"any(42)", false},
    };
    // The text stops inside the call to send(), and the loop adds the message expression and the
    // rest. After the attempt the thread runs drain(), which looks into the queue without waiting
    // and so shows whether a refused message was queued after all.
    const std::string prelude = R"(
        class Holder { XmlNode@ node; void method() {} }
        void drain() {
            any@ message = Thread::Receive(0);
            record(message is null ? "nothing queued" : "queued");
        }
        void main() {
            XmlNode node;
            array<XmlNode@> nodes = {@node};
            Holder holder; @holder.node = node;
            dictionary dict; dict.set("inner", @nodes);
            ThreadFunction@ delegate = ThreadFunction(holder.method);
            Thread@ t = Thread::CreateThread(@drain);
            try { t.send()";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Taken before the run to find where this case's records begin, since those of earlier
        // cases stay in the list.
        const Strings before = m_Engine.Records();
        const Strings records = RunMain(prelude + c.message + R"(); record("sent"); }
            catch { record("refused"); }
            t.run(); t.wait();
        })");
        const Strings expected = c.refused ? Strings{"refused", "nothing queued"} : Strings{"sent", "queued"};
        EXPECT_EQ(Strings(records.begin() + static_cast<std::ptrdiff_t>(before.size()), records.end()),
                  expected);
    }

    // The thread's own function is refused the same way, with the type named.
    ASSERT_TRUE(m_Engine.Build(R"(
        void worker() { Thread::Send(any(@XmlNode())); }
        void main() {
            Thread@ t = Thread::CreateThread(@worker);
            t.run(); t.wait();
            record(t.receive(0) is null ? "nothing sent" : "sent");
            t.send(any(@XmlNode()));
        })"));
    // The worker's refused send ends only the worker's run. The exception seen here comes from
    // main()'s own send, which follows the record.
    EXPECT_EQ(m_Engine.Run("void main()"), asEXECUTION_EXCEPTION);
    EXPECT_EQ(m_Engine.Exception(), "Cannot send an object of type 'XmlNode' in a thread message");
    // Only the last record belongs to this script; those of the cases above come before it.
    EXPECT_EQ(m_Engine.Records().back(), "nothing sent");
}

TEST_P(ScriptThreadTests, LaterTypesJoinTheRefusalByMarkingThemselves)
{
    asIScriptEngine* engine = m_Engine.Engine();
    asITypeInfo* xmlNode = engine->GetTypeInfoByName("XmlNode");
    asITypeInfo* dictionary = engine->GetTypeInfoByName("dictionary");
    EXPECT_TRUE(IsNotSendableInThreadMessages(xmlNode));
    EXPECT_FALSE(IsNotSendableInThreadMessages(dictionary));
    // The mark is set on the type in this fixture's engine, which is made anew for each test, so
    // dictionaries stay sendable in the others.
    MarkNotSendableInThreadMessages(dictionary);
    EXPECT_TRUE(IsNotSendableInThreadMessages(dictionary));
    EXPECT_FALSE(IsNotSendableInThreadMessages(nullptr));
}

// Whichever waiter joins the run, the other one sees it ended too (or, when it came
// too late, finds nothing to wait for) instead of joining the joined thread again.
TEST_P(ScriptThreadTests, TwoWaitersOfOneRunBothSeeItEnd)
{
    // Each waiter sends a first message just before it waits, so main() knows that both are
    // running before it lets the target end. The result starts at -9, a value wait() does not
    // return here, and keeps it if wait() raises an exception.
    const Strings records = RunMain(R"(
        Thread@ target;
        void hold() { Thread::ReceiveForever(); }
        void waiter() {
            Thread::Send(any(1));
            int result = -9;
            try { result = target.wait(); } catch {}
            Thread::Send(any(result));
        }
        void main() {
            @target = Thread::CreateThread(@hold);
            target.run();
            Thread@ first = Thread::CreateThread(@waiter);
            Thread@ second = Thread::CreateThread(@waiter);
            first.run(); second.run();
            first.receiveForever(); second.receiveForever();
            // Gives both waiters the time to get into their wait.
            for (int i = 0; i < 200000; ++i) {}
            target.send(any(1));
            int64 a = 0, b = 0;
            first.receiveForever().retrieve(a);
            second.receiveForever().retrieve(b);
            record(a == 1 || b == 1 ? "ended" : "not seen");
            record(a != -9 && b != -9 ? "no error" : "error");
            first.wait(); second.wait();
        })");
    // One waiter must get 1. The other may get 1 as well, or -1 if it only began to wait after the
    // run had been joined, so the check asks for a single 1 and for no -9.
    EXPECT_EQ(records, (Strings{"ended", "no error"}));
}

// What the engine's owner does before it releases the engine: every run ends, its
// system thread is joined, and no run starts any more.
TEST_P(ScriptThreadTests, StoppedThreadsEndTheirRunsAndStartNoMore)
{
    // Sets up the four states a stop can meet: a run in an endless loop, a run blocked on a
    // message, a run that ended but was not waited for, and a thread that never ran. The messages
    // received in start() prove that the first two runs are really under way before the stop.
    ASSERT_TRUE(m_Engine.Build(R"(
        Thread@ spinning;
        Thread@ receiving;
        Thread@ ended;
        Thread@ idle;
        void spin() { Thread::Send(any(1)); while (true) {} }
        void receive() { Thread::Send(any(1)); Thread::ReceiveForever(); }
        void quick() {}
        void start() {
            @spinning = Thread::CreateThread(@spin);
            @receiving = Thread::CreateThread(@receive);
            @ended = Thread::CreateThread(@quick);
            @idle = Thread::CreateThread(@quick);
            spinning.run(); spinning.receiveForever();
            receiving.run(); receiving.receiveForever();
            ended.run();
            while (ended.isRunning()) {}
        }
        void check() {
            array<Thread@> threads = {spinning, receiving, ended, idle};
            for (uint i = 0; i < threads.length(); ++i)
                record((threads[i].isRunning() ? "running" : "idle") + " " + threads[i].wait(0) +
                       (threads[i].run() ? " started" : " refused"));
        })"));
    ASSERT_EQ(m_Engine.Run("void start()"), asEXECUTION_FINISHED) << m_Engine.Exception();
    StopScriptThreads(m_Engine.Engine());
    StopScriptThreads(m_Engine.Engine()); // a second stop finds nothing to do
    ASSERT_EQ(m_Engine.Run("void check()"), asEXECUTION_FINISHED) << m_Engine.Exception();
    // After the stop the four states look alike: not running, -1 because no run is left to wait
    // for, and run() refused even for the thread that was never started.
    EXPECT_EQ(m_Engine.Records(),
              (Strings{"idle -1 refused", "idle -1 refused", "idle -1 refused", "idle -1 refused"}));
    // A null engine is accepted and ignored.
    StopScriptThreads(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Conventions, ScriptThreadTests, ::testing::Bool(), TestSupport::ConventionName);

} // namespace
} // namespace Corvel::AngelScriptEngine
