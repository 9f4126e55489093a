/*
 * Checks the script stopwatch twice: through scripts that use the registered StopWatch type, and
 * directly on the C++ class. The script tests replace real time with a manual clock that the
 * script moves itself through advance(), so the recorded readings are exact. The direct tests
 * cover the conversion from clock ticks to milliseconds and the fallback when no clock is given.
 */
#include "AppEngineAngelScript/ScriptStopWatch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/AppEngineAngelScript/ScriptAddOnTestEngine.h"
#include "Tests/Support/CManualClock.h"

namespace Corvel::AngelScriptEngine {
namespace {

// A clock whose ticks are not nanoseconds, as on machines whose time base is 125 / 3.
class CCoarseClock : public System::IMonotonicClock
{
public:
    std::uint64_t GetTime() override { return ticks; }
    void GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator) override
    {
        numerator = 125;
        denominator = 3;
    }
    void Wait(System::CWaitableEvent&, std::int32_t) override {}

    std::uint64_t ticks = 1000;
};

class ScriptStopWatchTests : public ::testing::TestWithParam<bool>
{
protected:
    ScriptStopWatchTests() : m_Engine(GetParam())
    {
        // The stopwatch and advance() are both given the address of m_Clock, so time moved by the
        // script is the time the watch reads.
        EXPECT_EQ(m_Engine.Register([this](asIScriptEngine* engine)
                                    { return RegisterScriptStopWatch(engine, &m_Clock); }),
                  0);
        m_Engine.Engine()->RegisterGlobalFunction("void advance(uint ms)", asFUNCTION(Advance),
                                                  asCALL_GENERIC, &m_Clock);
    }

    static void Advance(asIScriptGeneric* generic)
    {
        // The clock arrives as the auxiliary pointer of the registration, which lets a static
        // function reach the fixture's own clock.
        static_cast<Corvel::Test::CManualClock*>(generic->GetAuxiliary())->Advance(generic->GetArgDWord(0));
    }

    // Runs the body of "void main()"; the readings it recorded.
    std::vector<std::string> RunMain(const std::string& body)
    {
        EXPECT_TRUE(m_Engine.Build("void main() {\n" + body + "\n}"))
            << ::testing::PrintToString(m_Engine.Messages());
        EXPECT_EQ(m_Engine.Run("void main()"), asEXECUTION_FINISHED) << m_Engine.Exception();
        return m_Engine.Records();
    }

    // Declared before m_Engine so that it is built first and destroyed last, because the engine's
    // registrations point to it. It starts at 5000, so a watch that returned the clock's time
    // instead of a difference would show.
    Corvel::Test::CManualClock m_Clock{5000};
    TestSupport::CAddOnTestEngine m_Engine;
};

using Readings = std::vector<std::string>;

TEST_P(ScriptStopWatchTests, MeasuresFromStartToStop)
{
    const Readings readings = RunMain(R"(
        StopWatch watch;
        record("" + watch.elapsed);
        watch.Stop();
        record("" + watch.elapsed);
        watch.Start();
        advance(1000);
        record("" + watch.elapsed);
        advance(500);
        watch.Stop();
        record("" + watch.elapsed);
        advance(700);
        record("" + watch.elapsed);
        watch.Stop();
        record("" + watch.elapsed);)");
    // Stopping a watch that never started leaves 0. The running watch reads 1000, the stop fixes
    // 1000 + 500 = 1500, and neither the later 700 nor a second Stop changes that.
    EXPECT_EQ(readings, (Readings{"0", "0", "1000", "1500", "1500", "1500"}));
}

TEST_P(ScriptStopWatchTests, EachStartBeginsANewMeasurement)
{
    const Readings readings = RunMain(R"(
        StopWatch watch;
        watch.Start(); advance(300); watch.Stop();
        advance(50);
        watch.Start();
        record("" + watch.elapsed);
        advance(20);
        watch.Start();
        advance(5);
        record("" + watch.elapsed);
        StopWatch@ other = StopWatch();
        record("" + other.elapsed);)");
    // The second Start discards the earlier 300 and reads 0. The third comes without a Stop and
    // drops the 20, leaving only the 5 that follow.
    EXPECT_EQ(readings, (Readings{"0", "5", "0"}));
}

INSTANTIATE_TEST_SUITE_P(Conventions, ScriptStopWatchTests, ::testing::Bool(), TestSupport::ConventionName);

// The ratio of ticks to nanoseconds is the clock's own, read when the watch is made.
TEST(CASStopWatch, ConvertsTicksWithTheClocksTimeBase)
{
    CCoarseClock clock;
    // Made with new because its life is ruled by its reference count, which starts at one; the
    // last Release below gives up that reference.
    auto* watch = new CASStopWatch(&clock);
    watch->Start();
    clock.ticks += 36000000; // 1.5 s at 125 / 3 ns per tick
    // 36000000 * 125 / 3 is 1500000000 ns, which is 1500 ms.
    EXPECT_DOUBLE_EQ(watch->GetElapsed(), 1500.0);
    watch->Stop();
    clock.ticks += 1;
    EXPECT_DOUBLE_EQ(watch->GetElapsed(), 1500.0);
    watch->AddRef();
    watch->Release();
    EXPECT_EQ(watch->refCount, 1);
    watch->Release();
}

TEST(CASStopWatch, ReadsTheMachinesMonotonicClockWithoutOne)
{
    CASStopWatch watch(nullptr);
    EXPECT_EQ(watch.GetElapsed(), 0.0);
    watch.Start();
    const double first = watch.GetElapsed();
    const double second = watch.GetElapsed();
    EXPECT_GE(first, 0.0);
    EXPECT_GE(second, first) << "a running watch reads up to now";
    watch.Stop();
    const double stopped = watch.GetElapsed();
    EXPECT_EQ(watch.GetElapsed(), stopped);
}

} // namespace
} // namespace Corvel::AngelScriptEngine
