/*
 * Checks that a captured text is never null, that it announces repeated sets of the same text, and
 * that its gestures do not nest. The gesture check is a template, run on the text and on the plain
 * capture state alike.
 */
#include "DataModel/CCaptureText.h"

#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCapture.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel {
namespace {

using Test::CEventLogger;

TEST(CCaptureText, EverySetNotifiesAndTheTextIsNeverNull)
{
    CCaptureText text(nullptr);
    ASSERT_NE(text.GetValue(), nullptr);
    EXPECT_STREQ(text.GetValue(), "");

    std::string log;
    CEventLogger changed('c', log);
    text.GetValueChangedEvent().Connect(changed);
    text.SetValue("skin.xml");
    text.SetValue("skin.xml");
    EXPECT_STREQ(text.GetValue(), "skin.xml");
    text.SetValue(nullptr);
    ASSERT_NE(text.GetValue(), nullptr);
    EXPECT_STREQ(text.GetValue(), "");
    // Three sets give three events, although the second one repeats the text already held.
    EXPECT_EQ(log, "ccc");
}

TEST(CCaptureText, SetFromItsOwnTextKeepsIt)
{
    CCaptureText text("preset");
    // The argument points at the text the object currently returns, so the setter has to read it
    // before letting the old text go.
    text.SetValue(text.GetValue());
    EXPECT_STREQ(text.GetValue(), "preset");
}

// The text and the bare capture state follow the same gesture rules.
template <class Capture>
void ExpectGesturesDoNotNest(Capture& capture)
{
    std::string log;
    CEventLogger begun('b', log);
    CEventLogger ended('e', log);
    capture.GetCaptureBegunEvent().Connect(begun);
    capture.GetCaptureEndedEvent().Connect(ended);

    // An end with no open gesture comes first, to show that it neither logs an event nor disturbs
    // the begin that follows.
    capture.EndCapture();
    EXPECT_FALSE(capture.IsCaptured());
    capture.BeginCapture();
    capture.BeginCapture();
    EXPECT_TRUE(capture.IsCaptured());
    capture.EndCapture();
    EXPECT_FALSE(capture.IsCaptured());
    capture.EndCapture();
    EXPECT_EQ(log, "be");
}

TEST(CCaptureText, CaptureGesturesDoNotNest)
{
    CCaptureText text;
    ExpectGesturesDoNotNest(text);
}

TEST(CCapture, CaptureGesturesDoNotNest)
{
    Core::CCapture capture;
    ExpectGesturesDoNotNest(capture);
}

} // namespace
} // namespace Corvel::DataModel
