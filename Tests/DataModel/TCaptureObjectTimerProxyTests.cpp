/*
 * Checks a proxy that thins out the changes of a capture-object factory to the pace of a timer. A
 * change in the source only marks the proxy; the next tick raises at most one change event, and
 * the value is copied from the source when somebody reads it. Gestures are compared at each tick
 * and reported around the value. The writable variant passes edits straight to the source and
 * notifies without waiting for a tick. The tests drive time by calling Tick by hand, and use the
 * fake factory's copy counter and a shared event log to see what the proxy did.
 */
#include "DataModel/TCaptureObjectTimerProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/StringHelpers.h"
#include "DataModel/CCapture.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/TConstCaptureObjectTimerProxy.h"
#include "DataModel/TValueFactory.h"
#include "Math/CConstantFunction.h"
#include "System/CMTEventProvider.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::DataModel {
namespace {

using Math::CConstantFunction;
using Math::IFunction;
using Objects::CCurveInfo;
using Objects::CStringInfo;
using Objects::IConstCurveInfo;
using Objects::IConstStringInfo;
using Test::CEventLogger;
using Test::CManualTimerProvider;

// A capture-object factory of one thread: a value factory, a gesture state and a
// descriptor. It counts the copies it hands out.
template <class IConstXInfo, class CInfo>
class TFakeFactory : public virtual TICaptureObjectFactory<typename TCaptureObjectKind<IConstXInfo>::Value, IConstXInfo>
{
public:
    using Kind = TCaptureObjectKind<IConstXInfo>;
    using T = typename Kind::Value;
    using Copy = typename Core::TValueCopy<T>::Type;

    Core::IEventProvider& GetValueChangedEvent() const override { return m_Value.GetValueChangedEvent(); }
    Copy CreateValue() const override
    {
        // The count shows whether the proxy answered a read from its cache or went back to the
        // source.
        ++m_Copies;
        return m_Value.CreateValue();
    }
    const IConstObjectInfo& GetObjectInfo() const override { return m_Info; }
    const IConstXInfo& GetInfo() const override { return m_Info; }
    // The text is fixed and unrelated to the value, so a test can tell that the proxy passed on
    // the source's own text. The caller owns the array.
    char* GetValueAsText() const override { return Core::DuplicateString("source text"); }
    bool SetValueFromText(const char* text) override { return SetFactoryValueFromText(*this, text); }
    void SetValue(T value) override { m_Value.SetValue(value); }
    Core::IEventProvider& GetCaptureBegunEvent() const override { return m_Capture.GetCaptureBegunEvent(); }
    Core::IEventProvider& GetCaptureEndedEvent() const override { return m_Capture.GetCaptureEndedEvent(); }
    bool IsCaptured() const override { return m_Capture.IsCaptured(); }
    void BeginCapture() override { m_Capture.BeginCapture(); }
    void EndCapture() override { m_Capture.EndCapture(); }

    // Mutable because CreateValue is const and still has to count.
    mutable int m_Copies = 0;
    CInfo m_Info;

private:
    Core::TValueFactory<T, System::CMTEventProvider, typename Kind::Equal> m_Value;
    Core::CCapture m_Capture;
};

using CStringFactory = TFakeFactory<IConstStringInfo, CStringInfo>;
using CCurveFactory = TFakeFactory<IConstCurveInfo, CCurveInfo>;
using CStringProxy = TConstCaptureObjectTimerProxy<const char*, IConstStringInfo>;
using CWritableStringProxy = TCaptureObjectTimerProxy<const char*, IConstStringInfo>;
using CWritableCurveProxy = TCaptureObjectTimerProxy<const IFunction&, IConstCurveInfo>;

// Reads the value on every change, as a skin's widget does.
class CReader : public Core::ICommand
{
public:
    CReader(const CStringProxy& proxy, std::string& log) : m_Proxy(proxy), m_Log(log) {}
    void Execute() override
    {
        // The first pointer is used after the second read, so this relies on both reads returning
        // the same cached copy; a fresh copy could leave it dangling.
        const char* text = m_Proxy.GetValue();
        m_Proxy.GetValue();
        m_Log += std::string("v:") + (text != nullptr ? text : "<null>") + " ";
    }

private:
    const CStringProxy& m_Proxy;
    std::string& m_Log;
};

class ObjectTimerProxyTest : public ::testing::Test
{
protected:
    // Connects the fixture's loggers and never disconnects them. That suits a proxy local to a
    // test body, which is gone before the fixture; a logger reused with several proxies has to be
    // disconnected by the test.
    void Listen(TIConstCaptureObject<const char*, IConstStringInfo>& proxy)
    {
        proxy.GetCaptureBegunEvent().Connect(m_Begun);
        proxy.GetValueChangedEvent().Connect(m_Changed);
        proxy.GetCaptureEndedEvent().Connect(m_Ended);
    }

    CManualTimerProvider m_Timer;
    CStringFactory m_Source;
    // Declared before the loggers, which take it by reference while they are constructed.
    std::string m_Log;
    CEventLogger m_Begun{'b', m_Log};
    CEventLogger m_Changed{'v', m_Log};
    CEventLogger m_Ended{'e', m_Log};
};

TEST_F(ObjectTimerProxyTest, AThousandChangesBetweenTicksGiveOneNotificationAndOneCopy)
{
    CStringProxy proxy(&m_Source, &m_Timer);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 50);
    std::string reads;
    CReader reader(proxy, reads);
    proxy.GetValueChangedEvent().Connect(reader);
    // The temporary string dies at the end of each statement, so the source has to keep its own
    // copy of the text. The last one written is "999".
    for (int i = 0; i < 1000; ++i)
        m_Source.SetValue(std::to_string(i).c_str());
    EXPECT_EQ(m_Source.m_Copies, 0) << "changes only set a flag";
    // The tick raises the event, the reader asks for the value from inside it, and only then is
    // the source copied for the first time.
    m_Timer.Tick();
    EXPECT_EQ(reads, "v:999 ");
    EXPECT_EQ(m_Source.m_Copies, 1) << "the listener's two reads share one copy";
    m_Timer.Tick();
    EXPECT_EQ(reads, "v:999 ") << "a quiet tick notifies nobody";
    EXPECT_STREQ(proxy.GetValue(), "999");
    EXPECT_EQ(m_Source.m_Copies, 1);
}

// The three orders of a gesture against the ticks: one between two ticks is not seen
// (its value is); one spanning ticks shows begun before its first value and ended
// after its last.
TEST_F(ObjectTimerProxyTest, CaptureOrderingAgainstTicks)
{
    struct Step
    {
        const char* actions; // b begin, s set a new value, e end, t tick
        const char* expected;
    };
    // In "bset" the gesture is over before the tick, so only v remains. In "bstset" the first tick
    // gives b and v, and the second gives v and then e. In "btstet" each tick has a single thing
    // to report.
    const Step cases[] = {
        {"bset", "v"},
        {"bst", "bv"},
        {"bstset", "bvve"},
        {"btstet", "bve"},
    };
    for (const Step& c : cases)
    {
        // Fresh objects for each case, because "bst" ends with the gesture still open and would
        // otherwise affect the next one.
        CManualTimerProvider timer;
        CStringFactory source;
        CStringProxy proxy(&source, &timer);
        m_Log.clear();
        Listen(proxy);
        int values = 0;
        for (const char* action = c.actions; *action != '\0'; ++action)
        {
            switch (*action)
            {
            case 'b': source.BeginCapture(); break;
            case 'e': source.EndCapture(); break;
            case 's': source.SetValue(std::to_string(++values).c_str()); break;
            case 't': timer.Tick(); break;
            }
        }
        EXPECT_EQ(m_Log, c.expected) << c.actions;
        // Holds for both outcomes: still captured after "bst", released after the other three.
        EXPECT_EQ(proxy.IsCaptured(), source.IsCaptured()) << c.actions;
        // The loggers belong to the fixture and are connected again in the next round, so they let
        // go of this proxy before it is destroyed.
        proxy.GetCaptureBegunEvent().DisconnectAll(&m_Begun);
        proxy.GetValueChangedEvent().DisconnectAll(&m_Changed);
        proxy.GetCaptureEndedEvent().DisconnectAll(&m_Ended);
    }
}

TEST_F(ObjectTimerProxyTest, StartsWithTheSourcesGestureState)
{
    m_Source.BeginCapture();
    // The state is taken over at construction, so the first tick sees no difference and only the
    // end is reported.
    CStringProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    EXPECT_TRUE(proxy.IsCaptured());
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "") << "a gesture already running is not begun again";
    m_Source.EndCapture();
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "e");
}

TEST_F(ObjectTimerProxyTest, PausedDeliversNothingThenOneChangeAfterResuming)
{
    CStringProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    proxy.SetPaused(true);
    EXPECT_TRUE(proxy.IsPaused());
    // The whole gesture falls within the pause. By the time the proxy resumes, the source is
    // released again as before, so no b or e appears.
    m_Source.BeginCapture();
    for (int i = 0; i < 5; ++i)
    {
        m_Source.SetValue(std::to_string(i).c_str());
        m_Timer.Tick();
    }
    m_Source.EndCapture();
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "");
    proxy.SetPaused(false);
    EXPECT_FALSE(proxy.IsPaused());
    // The five paused changes were remembered as one pending change, which this tick delivers; the
    // next tick has nothing left.
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "v");
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "v");
}

TEST_F(ObjectTimerProxyTest, DisabledUpdatesStillMoveTheGestureAndKeepTheChange)
{
    CStringProxy proxy(&m_Source, &m_Timer);
    Listen(proxy);
    // Unlike a pause, this holds back the value only: the ticks below still report b and e, and
    // the change to "a" waits until updates are enabled.
    proxy.EnableUpdates(false);
    m_Source.BeginCapture();
    m_Source.SetValue("a");
    m_Timer.Tick();
    m_Source.EndCapture();
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "be");
    proxy.EnableUpdates(true);
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "bev");
}

TEST_F(ObjectTimerProxyTest, AbsentSourceTextReadsAsNoneAndIsAskedForAgain)
{
    CStringProxy proxy(&m_Source, &m_Timer);
    EXPECT_EQ(proxy.GetValue(), nullptr);
    EXPECT_EQ(proxy.GetValue(), nullptr);
    // A null result is not kept as a cached value, so each of the two reads asked the source
    // again.
    EXPECT_EQ(m_Source.m_Copies, 2);
    m_Source.SetValue("");
    EXPECT_STREQ(proxy.GetValue(), "") << "the empty text is a value";
    EXPECT_EQ(m_Source.m_Copies, 3);
    // The returned array belongs to the caller; the array form of unique_ptr frees it with
    // delete[].
    std::unique_ptr<char[]> text(proxy.GetValueAsText());
    EXPECT_STREQ(text.get(), "source text");
    // Comparing addresses shows that the descriptor is the source's own and not a copy.
    EXPECT_EQ(&proxy.GetInfo(), &m_Source.m_Info);
}

TEST_F(ObjectTimerProxyTest, RefreshTimeReplacesTheTimer)
{
    CStringProxy proxy(&m_Source, &m_Timer);
    proxy.SetRefreshTime(100);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 100);
    EXPECT_EQ(proxy.GetRefreshTime(), 100u);
    // Zero is raised to the shortest period, 1.
    proxy.SetRefreshTime(0);
    EXPECT_EQ(m_Timer.GetOnlyPeriod(), 1) << "a zero period would tick without pause";
    proxy.SetRefreshTime(100);
    m_Source.SetValue("x");
    m_Timer.Tick();
    EXPECT_STREQ(proxy.GetValue(), "x") << "the new timer drives the proxy";
}

TEST_F(ObjectTimerProxyTest, DestructionLetsGoOfSourceAndTimer)
{
    {
        // The writable proxy is given the same factory twice, where the read-only one takes it
        // once.
        CWritableStringProxy proxy(&m_Source, &m_Timer, &m_Source);
        proxy.SetValue("held");
        EXPECT_STREQ(proxy.GetValue(), "held");
    }
    // Counted after the scope has closed, so this shows that the proxy gave its timer back.
    EXPECT_EQ(m_Timer.GetTimerCount(), 0u);
    // A listener left behind would be a use after free under ASan.
    m_Source.BeginCapture();
    m_Source.SetValue("after");
    m_Source.EndCapture();
}

TEST_F(ObjectTimerProxyTest, WritableProxyNotifiesAtOnceAndTheEchoIsAbsorbed)
{
    CWritableStringProxy proxy(&m_Source, &m_Timer, &m_Source);
    Listen(proxy);
    proxy.BeginCapture();
    EXPECT_TRUE(m_Source.IsCaptured());
    proxy.SetValue("edit");
    EXPECT_STREQ(proxy.GetValue(), "edit");
    // One copy covers both the write and the read after it: the value fetched on writing stays
    // cached.
    EXPECT_EQ(m_Source.m_Copies, 1) << "the write reads back what the source kept";
    proxy.SetValue("edit");
    proxy.EndCapture();
    // No tick has run yet, so all four letters came directly from the calls: begin, two writes of
    // the same text, end.
    EXPECT_EQ(m_Log, "bvve") << "a write that changes nothing is still announced";
    // The source raised its own events for these edits; this tick would repeat them if the proxy
    // had left them pending.
    m_Timer.Tick();
    EXPECT_EQ(m_Log, "bvve") << "neither the source's echo nor its gesture is reported again";
    EXPECT_TRUE(proxy.SetValueFromText("typed"));
    EXPECT_STREQ(proxy.GetValue(), "typed");
}

TEST(ObjectTimerProxyCurve, TextLeavesACurveAloneAndStillNotifiesOnce)
{
    CManualTimerProvider timer;
    CCurveFactory source;
    CConstantFunction line(4.0);
    source.SetValue(line);
    CWritableCurveProxy proxy(&source, &timer, &source);
    std::string log;
    CEventLogger changed('v', log);
    proxy.GetValueChangedEvent().Connect(changed);
    // This refers to the proxy's cached copy. It is used only before the write below, which may
    // replace that copy; afterwards the value is asked for again.
    const IFunction& before = proxy.GetValue();
    EXPECT_NE(&before, &line) << "the proxy shows its own copy";
    EXPECT_EQ(before.Evaluate(0.0), 4.0);

    // Text cannot become a curve here, so the call returns false and the constant 4 stays, yet the
    // attempt is announced once and the tick adds nothing.
    EXPECT_FALSE(proxy.SetValueFromText("2"));
    EXPECT_EQ(log, "v");
    EXPECT_EQ(proxy.GetValue().Evaluate(0.0), 4.0);
    timer.Tick();
    EXPECT_EQ(log, "v");

    // A source without a function shows the descriptor's default.
    CCurveFactory empty;
    CWritableCurveProxy emptyProxy(&empty, &timer, &empty);
    // Equal addresses mean that the proxy hands out the descriptor's function itself, so the
    // reference depends on the source staying alive.
    EXPECT_EQ(&emptyProxy.GetValue(), &empty.m_Info.GetDefaultFunction());
}

} // namespace
} // namespace Corvel::DataModel
