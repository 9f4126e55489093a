/*
 * Checks that a one-way link copies a value and mirrors capture gestures from a source object to a
 * target object. CTargetLog attaches loggers to three events of the target; a test drives the
 * source or the link and then compares the letters heard since the previous Take. The two kinds of
 * link differ in what counts as a change: a surface reports a copy of an equal function, while a
 * custom property stays silent when the copied value equals its own.
 */
#include "DataModel/CCaptureSurfaceLink.h"

#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureCustomProperty.h"
#include "DataModel/CCaptureCustomPropertyLink.h"
#include "DataModel/CCaptureSurface.h"
#include "Math/CConstantBinaryFunction.h"
#include "Tests/DataModel/CaptureTestSupport.h"
#include "Tests/DataModel/CustomPropertyTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::AsTestValue;
using Test::CEventLogger;
using Test::CTestPropertyValue;

// Logs the target's value, capture-begun and capture-ended events as c, b, e.
class CTargetLog
{
public:
    // Keeps the addresses of the three event providers instead of the target, so the class itself
    // needs no template parameter. The target must outlive the log, because the destructor goes
    // back through those addresses.
    template <class ITarget>
    explicit CTargetLog(ITarget& target)
        : m_Changed('c', m_Log)
        , m_Begun('b', m_Log)
        , m_Ended('e', m_Log)
        , m_pChangedEvent(&target.GetValueChangedEvent())
        , m_pBegunEvent(&target.GetCaptureBegunEvent())
        , m_pEndedEvent(&target.GetCaptureEndedEvent())
    {
        m_pChangedEvent->Connect(m_Changed);
        m_pBegunEvent->Connect(m_Begun);
        m_pEndedEvent->Connect(m_Ended);
    }
    ~CTargetLog()
    {
        m_pChangedEvent->DisconnectAll(&m_Changed);
        m_pBegunEvent->DisconnectAll(&m_Begun);
        m_pEndedEvent->DisconnectAll(&m_Ended);
    }

    // The swap leaves m_Log empty, so an expectation covers just the events since the previous
    // call.
    std::string Take()
    {
        std::string log;
        log.swap(m_Log);
        return log;
    }

private:
    // Declared before the loggers, which receive it during construction and must not outlive it.
    std::string m_Log;
    CEventLogger m_Changed;
    CEventLogger m_Begun;
    CEventLogger m_Ended;
    Core::IEventProvider* m_pChangedEvent;
    Core::IEventProvider* m_pBegunEvent;
    Core::IEventProvider* m_pEndedEvent;
};

TEST(CCaptureSurfaceLinkTest, EnablingClonesTheSourceFunctionAndEveryCopyIsAChange)
{
    CCaptureSurface source;
    CCaptureSurface target;
    source.SetValue(Math::CConstantBinaryFunction(2.5));
    CTargetLog log(target);
    CCaptureSurfaceLink link(&source, &target);
    // Building the link copies nothing; the first copy comes with SetEnabled(true).
    EXPECT_EQ(log.Take(), "");

    link.SetEnabled(true);
    // Different addresses: the target holds its own function, so the two objects never share one.
    EXPECT_NE(&target.GetValue(), &source.GetValue());
    EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(0.3, 0.7), 2.5);
    EXPECT_EQ(log.Take(), "c");

    // The target already holds an equal function: the copy still counts.
    link.Pause(true);
    link.Pause(false);
    EXPECT_EQ(log.Take(), "c");

    source.SetValue(Math::CConstantBinaryFunction(-1.0));
    EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(0.0, 0.0), -1.0);
    EXPECT_EQ(log.Take(), "c");
}

TEST(CCaptureSurfaceLinkTest, DisablingDuringTheSourceGestureEndsTheTargetGesture)
{
    CCaptureSurface source;
    CCaptureSurface target;
    CTargetLog log(target);
    CCaptureSurfaceLink link(&source, &target);
    link.SetEnabled(true);
    log.Take();

    source.BeginCapture();
    EXPECT_TRUE(target.IsCaptured());
    // The source is still captured here, so the link itself has to end the gesture it began on the
    // target.
    link.SetEnabled(false);
    EXPECT_FALSE(target.IsCaptured());
    EXPECT_EQ(log.Take(), "be");

    // The gesture ending later has no link left to forward it.
    source.EndCapture();
    EXPECT_EQ(log.Take(), "");

    // Enabling inside a gesture begins the target's before copying the value.
    source.BeginCapture();
    link.SetEnabled(true);
    EXPECT_EQ(log.Take(), "bc");
    source.EndCapture();
    EXPECT_EQ(log.Take(), "e");
}

TEST(CCaptureSurfaceLinkTest, AfterDisconnectTheFormerSourceReachesNoTarget)
{
    CCaptureSurface source;
    CCaptureSurface target;
    CTargetLog log(target);
    CCaptureSurfaceLink link(&source, &target);
    link.SetEnabled(true);
    log.Take();

    link.Disconnect();
    EXPECT_EQ(link.GetSource(), nullptr);
    EXPECT_EQ(link.GetTarget(), nullptr);
    // Disconnect clears both ends but leaves the enabled flag set, so the silence below comes from
    // the missing ends.
    EXPECT_TRUE(link.IsEnabled());
    source.SetValue(Math::CConstantBinaryFunction(7.0));
    source.BeginCapture();
    source.EndCapture();
    EXPECT_EQ(log.Take(), "");
    // Still the value copied on enabling; the 7.0 set afterwards did not arrive.
    EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(0.0, 0.0), 0.0);
}

TEST(CCaptureCustomPropertyLinkTest, CopiesByTheValuesOwnComparisonAndMirrorsGestures)
{
    CCaptureCustomProperty source;
    CCaptureCustomProperty target;
    source.SetValue(CTestPropertyValue(1, 2));
    CTargetLog log(target);
    CCaptureCustomPropertyLink link(&source, &target);

    link.SetEnabled(true);
    // Fatal on failure, because the lines below dereference the converted pointer.
    ASSERT_NE(AsTestValue(target.GetValue()), nullptr);
    EXPECT_NE(&target.GetValue(), &source.GetValue());
    EXPECT_EQ(AsTestValue(target.GetValue())->m_A, 1);
    EXPECT_EQ(AsTestValue(target.GetValue())->m_B, 2);
    EXPECT_EQ(log.Take(), "c");

    // An equal value is no change of the target.
    link.Pause(true);
    link.Pause(false);
    EXPECT_EQ(log.Take(), "");

    source.BeginCapture();
    source.SetValue(CTestPropertyValue(3, 4));
    source.EndCapture();
    EXPECT_EQ(AsTestValue(target.GetValue())->m_A, 3);
    // The value set inside the gesture reaches the target between its begin and its end.
    EXPECT_EQ(log.Take(), "bce");

    // While paused nothing passes; resuming catches up.
    link.Pause(true);
    source.SetValue(CTestPropertyValue(5, 6));
    EXPECT_EQ(AsTestValue(target.GetValue())->m_A, 3);
    link.Pause(false);
    EXPECT_EQ(AsTestValue(target.GetValue())->m_A, 5);
    EXPECT_EQ(log.Take(), "c");
}

} // namespace
} // namespace Corvel::DataModel::Objects
