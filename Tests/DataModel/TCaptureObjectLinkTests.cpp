#include "DataModel/TCaptureObjectLink.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureCurveLink.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CCaptureStringLink.h"
#include "Math/CConstantFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::CEventLogger;

// The template's behaviour, seen through the string link: its transfer is a
// plain copy, so every difference comes from the base.
class CaptureObjectLinkTest : public ::testing::Test
{
protected:
    CaptureObjectLinkTest()
        : m_Source("source")
        , m_Target("target")
        , m_Enable('E', m_Log)
        , m_Changed('c', m_Log)
        , m_Begun('b', m_Log)
        , m_Ended('e', m_Log)
    {
        m_Target.GetValueChangedEvent().Connect(m_Changed);
        m_Target.GetCaptureBegunEvent().Connect(m_Begun);
        m_Target.GetCaptureEndedEvent().Connect(m_Ended);
        m_Link.GetEnableChangedEvent().Connect(m_Enable);
    }

    ~CaptureObjectLinkTest() override
    {
        m_Target.GetValueChangedEvent().DisconnectAll(&m_Changed);
        m_Target.GetCaptureBegunEvent().DisconnectAll(&m_Begun);
        m_Target.GetCaptureEndedEvent().DisconnectAll(&m_Ended);
        m_Link.GetEnableChangedEvent().DisconnectAll(&m_Enable);
    }

    std::string TakeLog()
    {
        std::string log;
        log.swap(m_Log);
        return log;
    }

    CCaptureString m_Source;
    CCaptureString m_Target;
    CCaptureStringLink m_Link{&m_Source, &m_Target};
    std::string m_Log;
    CEventLogger m_Enable;
    CEventLogger m_Changed;
    CEventLogger m_Begun;
    CEventLogger m_Ended;
};

TEST_F(CaptureObjectLinkTest, CopiesNothingUntilEnabledThenSynchronisesAtOnce)
{
    EXPECT_FALSE(m_Link.IsEnabled());
    m_Source.SetValue("first");
    EXPECT_STREQ(m_Target.GetValue(), "target");
    EXPECT_EQ(TakeLog(), "");

    m_Link.SetEnabled(true);
    EXPECT_STREQ(m_Target.GetValue(), "first");
    EXPECT_EQ(TakeLog(), "cE");

    m_Link.SetEnabled(true);
    EXPECT_EQ(TakeLog(), "");

    m_Source.SetValue("second");
    EXPECT_STREQ(m_Target.GetValue(), "second");
    m_Link.SetEnabled(false);
    m_Source.SetValue("third");
    EXPECT_STREQ(m_Target.GetValue(), "second");
}

TEST_F(CaptureObjectLinkTest, OnModificationOnlyCopiesOnlyRealChanges)
{
    m_Link.SetOnModificationOnly(true);
    m_Link.SetEnabled(true);
    EXPECT_STREQ(m_Target.GetValue(), "target");
    m_Source.SetValue("changed");
    EXPECT_STREQ(m_Target.GetValue(), "changed");
}

TEST_F(CaptureObjectLinkTest, MirrorsGesturesAndDisablingEndsTheTargetsCapture)
{
    m_Link.SetEnabled(true);
    TakeLog();
    m_Source.BeginCapture();
    EXPECT_TRUE(m_Target.IsCaptured());
    m_Source.EndCapture();
    EXPECT_FALSE(m_Target.IsCaptured());
    EXPECT_EQ(TakeLog(), "be");

    m_Source.BeginCapture();
    m_Link.SetEnabled(false);
    EXPECT_FALSE(m_Target.IsCaptured());
    EXPECT_TRUE(m_Source.IsCaptured());
    EXPECT_EQ(TakeLog(), "beE");
    m_Source.EndCapture();
    EXPECT_EQ(TakeLog(), "");
}

TEST_F(CaptureObjectLinkTest, EnablingDuringASourceGestureCapturesTheTarget)
{
    m_Source.BeginCapture();
    m_Link.SetEnabled(true);
    EXPECT_TRUE(m_Target.IsCaptured());
    m_Source.EndCapture();
    EXPECT_FALSE(m_Target.IsCaptured());
}

TEST_F(CaptureObjectLinkTest, WithoutForwardingDisablingStillEndsTheTargetsCapture)
{
    m_Link.SetForwardCaptures(false);
    m_Link.SetEnabled(true);
    m_Source.BeginCapture();
    EXPECT_FALSE(m_Target.IsCaptured());

    // Someone else grabs the target; the link still owes it an end.
    m_Target.BeginCapture();
    m_Link.SetEnabled(false);
    EXPECT_FALSE(m_Target.IsCaptured());
}

TEST_F(CaptureObjectLinkTest, PausedLinkIgnoresTheSourceAndResumingRecopies)
{
    m_Link.SetEnabled(true);
    m_Link.Pause(true);
    TakeLog();
    m_Source.SetValue("while paused");
    m_Source.BeginCapture();
    EXPECT_STREQ(m_Target.GetValue(), "source");
    EXPECT_FALSE(m_Target.IsCaptured());

    m_Link.Pause(false);
    EXPECT_STREQ(m_Target.GetValue(), "while paused");
    EXPECT_TRUE(m_Target.IsCaptured());
    // Resuming is no change of the enabled state.
    EXPECT_EQ(TakeLog(), "bc");
}

TEST_F(CaptureObjectLinkTest, DisconnectDetachesBothEndsAndEndsAHeldGesture)
{
    m_Link.SetEnabled(true);
    m_Source.BeginCapture();
    ASSERT_TRUE(m_Target.IsCaptured());

    m_Link.Disconnect();
    EXPECT_FALSE(m_Target.IsCaptured());
    EXPECT_EQ(m_Link.GetSource(), nullptr);
    EXPECT_EQ(m_Link.GetTarget(), nullptr);
    EXPECT_TRUE(m_Link.IsEnabled());

    m_Source.SetValue("after");
    m_Source.EndCapture();
    EXPECT_STREQ(m_Target.GetValue(), "source");
}

TEST_F(CaptureObjectLinkTest, ExchangingTheSourceResynchronisesAnEnabledLink)
{
    CCaptureString other("other");
    m_Link.SetEnabled(true);
    m_Link.SetSource(&other);
    EXPECT_TRUE(m_Link.IsEnabled());
    EXPECT_STREQ(m_Target.GetValue(), "other");

    m_Source.SetValue("old source");
    EXPECT_STREQ(m_Target.GetValue(), "other");
    m_Link.SetSource(nullptr);
}

TEST(CaptureObjectLinkLifetimeTest, ADestroyedLinkLeavesItsSourceClean)
{
    CCaptureString source("a");
    CCaptureString target("b");
    {
        CCaptureStringLink link(&source, &target);
        link.SetEnabled(true);
    }
    // The source's events no longer reach the destroyed link (ASan would see it).
    source.SetValue("c");
    source.BeginCapture();
    EXPECT_STREQ(target.GetValue(), "a");
    EXPECT_FALSE(target.IsCaptured());
}

TEST(CaptureCurveLinkTest, TargetHoldsItsOwnCloneOfTheSourceFunction)
{
    CCaptureCurve source;
    CCaptureCurve target;
    CCaptureCurveLink link(&source, &target);
    link.SetEnabled(true);

    Math::CConstantFunction three(3.0);
    source.SetValue(three);
    EXPECT_NE(&target.GetValue(), &source.GetValue());
    EXPECT_EQ(target.GetValue().Evaluate(10.0), 3.0);

    source.BeginCapture();
    EXPECT_TRUE(target.IsCaptured());
    source.EndCapture();
    link.Disconnect();
}

} // namespace
} // namespace Corvel::DataModel::Objects
