/*
 * Checks two links that merge several sources into their targets: one joins texts with a
 * separator, the other combines curves through an operation. Both tests of the main path enable
 * the link first and then change a source or a setting, expecting the targets to follow at once.
 * Objects that are source and target together show where the two differ: a string that was changed
 * is itself rewritten with the joined text, while a changed curve is left as it is.
 */
#include "DataModel/CMultipleCaptureStringLink.h"

#include <string>

#include <gtest/gtest.h>

#include "DataModel/CCaptureCurve.h"
#include "DataModel/CCaptureString.h"
#include "DataModel/CMultipleCaptureCurveLink.h"
#include "Math/BinaryFunctionsLibrary.h"
#include "Math/CConstantFunction.h"
#include "Math/TFunctionsOperation.h"
#include "Tests/DataModel/CaptureTestSupport.h"

namespace Corvel::DataModel::Objects {
namespace {

using Test::CEventLogger;

TEST(CMultipleCaptureStringLinkTest, JoinsTheSourceTextsWithTheSeparator)
{
    CCaptureString a("a"), b("b"), c("c"), first("x"), second("y");
    CMultipleCaptureStringLink link;
    link.SetSeparator(",");
    // The order of adding is the order of the parts in the joined text.
    for (CCaptureString* source : {&a, &b, &c})
        link.AddSource(source);
    link.AddTarget(&first);
    link.AddTarget(&second);
    EXPECT_STREQ(first.GetValue(), "x");

    link.SetEnabled(true);
    EXPECT_STREQ(first.GetValue(), "a,b,c");
    EXPECT_STREQ(second.GetValue(), "a,b,c");

    // Null is stored as an empty separator, and the targets are joined anew at once.
    link.SetSeparator(nullptr);
    EXPECT_STREQ(link.GetSeparator(), "");
    EXPECT_STREQ(first.GetValue(), "abc");

    // An empty source adds no characters but is not an error: "a", "" and "c" give "ac".
    b.SetValue("");
    EXPECT_STREQ(second.GetValue(), "ac");
}

TEST(CMultipleCaptureStringLinkTest, ASourceThatIsATargetTakesTheJoinedTextOnce)
{
    CCaptureString a("a"), b("b");
    std::string log;
    CEventLogger changed('c', log);
    a.GetValueChangedEvent().Connect(changed);
    CMultipleCaptureStringLink link;
    link.SetSeparator("+");
    link.AddSource(&a);
    link.AddSource(&b);
    link.AddTarget(&a);
    link.SetEnabled(true);
    // The write into a changes a source. Were it to start another join, the text would grow to
    // "a+b+b"; the single "c" in the log shows that it does not.
    EXPECT_STREQ(a.GetValue(), "a+b");
    EXPECT_EQ(log, "c");

    // The origin is written too, and its echo goes no further.
    a.SetValue("q");
    EXPECT_STREQ(a.GetValue(), "q+b");
    // Two events join the earlier one: the test's own change to "q" and the link's write of "q+b".
    EXPECT_EQ(log, "ccc");
    a.GetValueChangedEvent().DisconnectAll(&changed);
}

TEST(CMultipleCaptureStringLinkTest, WithoutSourcesNothingIsWritten)
{
    CCaptureString target("kept");
    CMultipleCaptureStringLink link;
    link.AddTarget(&target);
    link.SetEnabled(true);
    // A new separator updates the targets only when there is a source; joining nothing would
    // otherwise replace "kept" with an empty text.
    link.SetSeparator(";");
    EXPECT_STREQ(target.GetValue(), "kept");
}

TEST(CMultipleCaptureCurveLinkTest, SetsTheOperationOverTheSourceCurvesIntoEveryOtherTarget)
{
    CCaptureCurve one(new Math::CConstantFunction(1.0));
    CCaptureCurve two(new Math::CConstantFunction(2.0));
    CCaptureCurve target;
    CMultipleCaptureCurveLink link;
    link.AddSource(&one);
    link.AddSource(&two);
    link.AddTarget(&target);
    link.AddTarget(&two);
    link.SetEnabled(true);
    // The targets are written in order: two already holds the sum when the update
    // it starts by changing is stopped as an echo.
    EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(0.0), 3.0);
    EXPECT_DOUBLE_EQ(two.GetValue().Evaluate(0.0), 3.0);
    ASSERT_NE(link.GetOperation(), nullptr);
    // The link's own operation holds no operands after an update; the combined curve lives in the
    // targets.
    EXPECT_EQ(link.GetOperation()->GetCount(), 0);

    // Changing a source that is also a target leaves that source alone.
    two.SetValue(Math::CConstantFunction(5.0));
    // 1 + 5 = 6 for the target. Writing the sum into two as well would make it a different source
    // for the next update.
    EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(0.0), 6.0);
    EXPECT_DOUBLE_EQ(two.GetValue().Evaluate(0.0), 5.0);

    link.SetOperation(Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>());
    // 1 * 5 = 5 in both targets. The type check below tells a real product curve from a constant
    // with the same value.
    EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(0.0), 5.0);
    EXPECT_DOUBLE_EQ(two.GetValue().Evaluate(0.0), 5.0);
    EXPECT_STREQ(target.GetValue().GetTypeID(),
                 Math::TFunctionsOperation<&Math::FunctionsLibrary::Product>::kClassID);
    EXPECT_EQ(link.GetOperation()->GetCount(), 0);
}

TEST(CMultipleCaptureCurveLinkTest, AGivenOperationsOperandsAreNotKept)
{
    Math::TFunctionsOperation<&Math::FunctionsLibrary::Difference> operation(true);
    operation.SetCount(1);
    operation.SetAt(0, new Math::CConstantFunction(100.0));
    CCaptureCurve source(new Math::CConstantFunction(4.0));
    CCaptureCurve target;
    CMultipleCaptureCurveLink link;
    link.SetOperation(operation);
    link.AddSource(&source);
    link.AddTarget(&target);
    link.SetEnabled(true);
    // The operand 100 plays no part: with one source the difference is that source's 4. The
    // operation passed in still has its own operand afterwards.
    EXPECT_DOUBLE_EQ(target.GetValue().Evaluate(0.0), 4.0);
    EXPECT_EQ(operation.GetCount(), 1);
}

} // namespace
} // namespace Corvel::DataModel::Objects
