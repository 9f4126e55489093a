/*
 * Tests the curves backed by sample tables: plain, circular and deprecated circular, in float and
 * double with nearest, linear and spline reading. Plain curves are constructed from a table,
 * whereas MakeCircular and MakeDeprecated write a document to a tree stream and let the object
 * read it, so these tests exercise DeSerialize too. The evaluation tests pin how an argument
 * becomes a ring position, when it wraps and what is returned outside the window. The
 * hostile-document tests spoil one entry of a valid document and demand that a previously loaded
 * function stays exactly as it was. Others cover factory creation, round trips, cloning, shrinking
 * and allocations.
 */
#include "Math/LookupTableFunctions.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Math/LookupTableSamples.h"
#include "Tests/Serialization/TestTreeStream.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::Math;
using Corvel::Test::CTestTreeStream;
using Corvel::Test::MakeTable;

namespace {

// Where a circular function reads in its ring of samples. `offset` is added to the scaled
// argument, and the readable window runs from `currentIndex` up to but excluding `limit`. Equal
// ends mean that the whole ring is readable, and a start above the end means that the window
// wraps. With six samples, an offset or start of 6 and a limit of 7 are refused.
struct SRing
{
    std::int32_t offset;
    std::int32_t currentIndex;
    std::int32_t limit;
};

// Circular functions take their samples and window only from documents.
template <class Function>
void WriteCircular(CTestTreeStream& stream, const std::vector<double>& samples, double min, double max,
                   const SRing& ring)
{
    using Table = typename Function::TableType;
    const TLUTFunction<Table> function(MakeTable<Table>(samples, min, max));
    stream.WriteObject("function", function);
    // The hostile-document test writes some of these names a second time and relies on the later
    // value replacing the earlier one.
    stream.WriteInt32("offset", ring.offset);
    stream.WriteInt32("currentIndex", ring.currentIndex);
    // Repeats the size of the nested table; a document in which the two disagree is refused.
    stream.WriteInt32("count", static_cast<std::int32_t>(samples.size()));
    stream.WriteInt32("limit", ring.limit);
}

template <class Function>
std::unique_ptr<Function> MakeCircular(const std::vector<double>& samples, double min, double max, const SRing& ring)
{
    CTestTreeStream stream;
    WriteCircular<Function>(stream, samples, min, max, ring);
    auto function = std::make_unique<Function>();
    // A refused document only records a failure, and the function is still returned, so the
    // calling test goes on. The stream dies here, hence the function must not depend on it
    // afterwards.
    EXPECT_TRUE(function->DeSerialize(stream));
    return function;
}

std::unique_ptr<CFloatSplineDeprecatedCircularLUTFunction> MakeDeprecated(const std::vector<double>& samples,
                                                                          double min, double max, float offsetValue)
{
    CTestTreeStream stream;
    const CFloatSplineTable table = MakeTable<CFloatSplineTable>(samples, min, max);
    // Here the table sits directly in the document, without the enclosing "function" object of the
    // circular kind. The serializer is given the table's address, so the table has to be a named
    // local.
    stream.WriteObject("table", Serialization::TLookupTableSerializer<CFloatSplineTable>(&table));
    stream.WriteFloat("offsetValue", offsetValue);
    auto function = std::make_unique<CFloatSplineDeprecatedCircularLUTFunction>();
    EXPECT_TRUE(function->DeSerialize(stream));
    return function;
}

std::vector<double> Sample(const IFunction& function, double low, double high)
{
    std::vector<double> values;
    // 33 evenly spaced values including both ends. Callers compare two such vectors with ==, so a
    // match means bit-for-bit equal results apart from the sign of zero.
    for (int i = 0; i <= 32; ++i)
        values.push_back(function.Evaluate(low + (high - low) * i / 32));
    return values;
}

::testing::AssertionResult RoundTrips(const IFunction& function)
{
    // Naming IFunction keeps the concrete class from being deduced, so the factory is asked for
    // the general interface. The range passes the -3 to 3 tables by one on each side and so
    // compares the behaviour beyond the ends as well.
    return Corvel::Test::SurvivesRoundTrip<IFunction>(function, -4.0, 4.0);
}

const char* const kFunctionID = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";

// One entry for each of the eleven classes that the round trip test goes through.
const char* const kClassIDs[] = {
    "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}", "{1AB22102-22F5-45b9-BDAF-54B85C61968F}",
    "{CBE364D9-829B-4dd4-91B0-69DE39D28923}", "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}",
    "{1591F27D-516A-4D26-806D-BCAF5444EE31}", "{AAC13163-0B6E-4a60-A1BE-257878A0B336}",
    "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}", "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}",
    "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}", "{629B2D7F-DC01-4b8f-807A-404F3C396155}",
    "{F659F5AF-E3E2-455d-82B7-F07A47473B31}",
};

} // namespace

TEST(LookupTableFunctions, EveryInstanceIsCreatedByItsClassIdentifierOnly)
{
    for (const char* classID : kClassIDs)
    {
        std::unique_ptr<IFunction> function(static_cast<IFunction*>(Runtime::CreateObject(classID, kFunctionID)));
        ASSERT_NE(function, nullptr) << classID;
        EXPECT_STREQ(function->GetTypeID(), classID);
        // Without a document or a table there is nothing to read, and the curve must answer 0
        // instead of touching an empty table.
        EXPECT_EQ(function->Evaluate(0.5), 0.0) << "a factory-made curve has no samples";

        EXPECT_EQ(Runtime::CreateObject(classID, IBinaryFunction::kInterfaceID), nullptr) << classID;
        std::string lower(classID);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // An identifier without capital letters would be unchanged by lowering and rightly be
        // created, so it is skipped.
        if (lower != classID) {
            EXPECT_EQ(Runtime::CreateObject(lower.c_str(), kFunctionID), nullptr) << lower;
        }
    }
    std::unique_ptr<IFunction> deprecated(
        static_cast<IFunction*>(Runtime::CreateObject("{C2D27847-1FD3-461e-9E92-922EAE3D07E2}", kFunctionID)));
    // The loop compares identifiers only; this ties one of them to the actual C++ class.
    EXPECT_NE(dynamic_cast<CFloatSplineDeprecatedCircularLUTFunction*>(deprecated.get()), nullptr);
}

TEST(LookupTableFunctions, EveryInstanceSurvivesTheRoundTrip)
{
    const std::vector<double> samples = {0.5, -1, 4, 9, 2.25, 3, -7, 1};
    EXPECT_TRUE(RoundTrips(CFloatNearestLUTFunction(MakeTable<CFloatNearestTable>(samples, -3, 3))));
    EXPECT_TRUE(RoundTrips(CFloatLinearLUTFunction(MakeTable<CFloatLinearTable>(samples, -3, 3))));
    EXPECT_TRUE(RoundTrips(CFloatSplineLUTFunction(MakeTable<CFloatSplineTable>(samples, -3, 3))));
    EXPECT_TRUE(RoundTrips(CDoubleNearestLUTFunction(MakeTable<CDoubleNearestTable>(samples, -3, 3))));
    EXPECT_TRUE(RoundTrips(CDoubleLinearLUTFunction(MakeTable<CDoubleLinearTable>(samples, -3, 3))));
    EXPECT_TRUE(RoundTrips(CDoubleSplineLUTFunction(MakeTable<CDoubleSplineTable>(samples, -3, 3))));

    // The window starts at 6 and ends before 2, so with eight samples it runs across the end of
    // the ring.
    const SRing ring{3, 6, 2};
    EXPECT_TRUE(RoundTrips(*MakeCircular<CFloatNearestCircularLUTFunction>(samples, -3, 3, ring)));
    EXPECT_TRUE(RoundTrips(*MakeCircular<CFloatLinearCircularLUTFunction>(samples, -3, 3, ring)));
    EXPECT_TRUE(RoundTrips(*MakeCircular<CFloatSplineCircularLUTFunction>(samples, -3, 3, ring)));
    EXPECT_TRUE(RoundTrips(*MakeCircular<CDoubleSplineCircularLUTFunction>(samples, -3, 3, ring)));
    EXPECT_TRUE(RoundTrips(*MakeDeprecated(samples, -3, 3, 1.25f)));
}

TEST(LookupTableFunctions, CurveAndCloneEvaluateTheTable)
{
    const CFloatSplineLUTFunction curve(MakeTable<CFloatSplineTable>({0, 1, 4, 9}, 0, 3));
    // Straight interpolation would give 2.5 here and 0.5 for the second curve, so both expected
    // values show that the spline is used. The float table gets a tolerance, while the double
    // result is compared exactly.
    EXPECT_NEAR(curve.Evaluate(1.5), 2.21875, 1e-6);
    const std::unique_ptr<IFunction> clone(curve.Clone());
    // Sampled one unit beyond the table on both sides, so the clone has to agree outside the range
    // too.
    EXPECT_EQ(Sample(*clone, -1, 4), Sample(curve, -1, 4));

    const CDoubleSplineLUTFunction wide(MakeTable<CDoubleSplineTable>({0, 1, 2}, 0, 2));
    EXPECT_EQ(wide.Evaluate(0.5), 0.375);
}

TEST(TCircularLUTFunction, WrapsOnceAndReadsTheWindow)
{
    const std::vector<double> five = {0, 10, 20, 30, 40};
    // currentIndex = limit: everything is inside. x = max lands on 6, wrapped by 4 to 2.
    const auto whole = MakeCircular<CDoubleSplineCircularLUTFunction>(five, 0, 1, {2, 3, 3});
    // x = 0 scales to position 0, plus the offset 2 gives sample 2, which is 20. Both ends of the
    // range therefore read the same sample.
    EXPECT_EQ(whole->Evaluate(0.0), 20.0);
    EXPECT_EQ(whole->Evaluate(1.0), 20.0);

    const std::vector<double> eight = {0, 10, 20, 30, 40, 50, 60, 70};
    // Window [6, 2) wraps: positions 6.5 and 1 are inside, 2 and 3 outside.
    const auto window = MakeCircular<CFloatLinearCircularLUTFunction>(eight, 0, 7, {0, 6, 2});
    EXPECT_FLOAT_EQ(window->Evaluate(6.5), 65.0f);
    EXPECT_EQ(window->Evaluate(1.0), 10.0);
    EXPECT_EQ(window->Evaluate(0.5), 5.0);
    // Outside the window the answer is the sample at the window start: index 6, hence 60,
    // whichever position was asked for.
    EXPECT_EQ(window->Evaluate(2.0), 60.0);
    EXPECT_EQ(window->Evaluate(3.0), 60.0);

    // A window without wrapping, from 2 up to but excluding 5. Position 4.4 rounds to sample 4 and
    // is inside; 5.0 is already outside and returns sample 2, that is 20 and not 50.
    const auto straight = MakeCircular<CFloatNearestCircularLUTFunction>(eight, 0, 7, {0, 2, 5});
    EXPECT_EQ(straight->Evaluate(2.0), 20.0);
    EXPECT_EQ(straight->Evaluate(4.4), 40.0);
    EXPECT_EQ(straight->Evaluate(5.0), 20.0);
    EXPECT_EQ(straight->Evaluate(1.0), 20.0);

    // min = max: every argument lands on the offset.
    const auto flat = MakeCircular<CFloatNearestCircularLUTFunction>(five, 1, 1, {3, 0, 0});
    for (const double x : {-5.0, 1.0, 8.0})
        EXPECT_EQ(flat->Evaluate(x), 30.0) << x;
}

TEST(TCircularLUTFunction, SetCountKeepsTheWindowStartAndOffsetInsideTheRing)
{
    std::vector<double> ten(10);
    for (int i = 0; i < 10; ++i)
        ten[i] = i;
    auto late = MakeCircular<CFloatLinearCircularLUTFunction>(ten, 0, 9, {9, 9, 9});
    // Shrinking to 8 leaves index 9 past the end. Both start and offset go back to 0, not to 7 as
    // clamping would give or to 1 as a remainder would.
    late->SetCount(8);
    EXPECT_EQ(late->GetCount(), 8);
    // The nested table must shrink together with the ring, or positions and samples would no
    // longer match.
    EXPECT_EQ(late->GetFunction().GetTable().GetCount(), 8);
    EXPECT_EQ(late->GetCurrentIndex(), 0);
    EXPECT_EQ(late->GetOffset(), 0);

    auto early = MakeCircular<CFloatLinearCircularLUTFunction>(ten, 0, 9, {4, 5, 5});
    // Start 5 and offset 4 still fit into 8 samples and have to survive unchanged.
    early->SetCount(8);
    EXPECT_EQ(early->GetCurrentIndex(), 5);
    EXPECT_EQ(early->GetOffset(), 4);
    // Covers arguments on both sides of the 0 to 9 range; reading a removed sample could show up
    // as a non-finite value.
    for (double x = -1; x <= 10; x += 0.25)
        EXPECT_TRUE(std::isfinite(early->Evaluate(x))) << x;
}

TEST(TCircularLUTFunction, HostileDocumentsAreRejectedAndTheFunctionKept)
{
    using Function = CFloatSplineCircularLUTFunction;
    const std::vector<double> samples = {1, 2, 3, 4, 5, 6};
    struct SHostile
    {
        const char* what;
        // Changes one entry of an otherwise valid document. The lambdas capture nothing, so a
        // plain function pointer is enough.
        void (*spoil)(CTestTreeStream&);
    };
    const SHostile cases[] = {
        {"count above the table's", [](CTestTreeStream& s) { s.WriteInt32("count", 7); }},
        {"count below the table's", [](CTestTreeStream& s) { s.WriteInt32("count", 2); }},
        {"negative offset", [](CTestTreeStream& s) { s.WriteInt32("offset", -1); }},
        {"offset past the ring", [](CTestTreeStream& s) { s.WriteInt32("offset", 6); }},
        {"huge offset", [](CTestTreeStream& s) { s.WriteInt32("offset", INT32_MAX); }},
        {"window start past the ring", [](CTestTreeStream& s) { s.WriteInt32("currentIndex", 6); }},
        {"negative window start", [](CTestTreeStream& s) { s.WriteInt32("currentIndex", -1); }},
        {"window end past the ring", [](CTestTreeStream& s) { s.WriteInt32("limit", 7); }},
        {"negative window end", [](CTestTreeStream& s) { s.WriteInt32("limit", -2); }},
        {"table with short samples",
         [](CTestTreeStream& s) { s.GetChild("function")->GetChild("table")->WriteData("values", "abcd", 4); }},
        {"table with NaN bounds",
         [](CTestTreeStream& s) {
             // NaN makes every ordered comparison false, so a range check must be written to
             // refuse it and not merely to look for max below min.
             s.GetChild("function")->GetChild("table")->WriteFloat("max", std::numeric_limits<float>::quiet_NaN());
         }},
    };

    for (const SHostile& c : cases)
    {
        // Each document is offered with both settings of SetPartial, and neither may turn the
        // refusal into a partial load.
        for (const bool partial : {false, true})
        {
            // A new stream for each pass, because spoiling alters it for good.
            CTestTreeStream stream;
            WriteCircular<Function>(stream, samples, 0, 5, {1, 2, 4});
            c.spoil(stream);
            stream.SetPartial(partial);

            // Differs from the document in count, range, samples, window start and limit, so
            // values taken over before the refusal would show.
            const auto function = MakeCircular<Function>({8, 6, 4, 2}, -1, 1, {1, 1, 3});
            // Has to be recorded before the load. The span -2 to 2 goes beyond the function's own
            // range of -1 to 1.
            const std::vector<double> before = Sample(*function, -2, 2);
            EXPECT_FALSE(function->DeSerialize(stream)) << c.what;
            EXPECT_EQ(function->GetCount(), 4) << c.what;
            EXPECT_EQ(function->GetOffset(), 1) << c.what;
            EXPECT_EQ(function->GetCurrentIndex(), 1) << c.what;
            EXPECT_EQ(function->GetLimit(), 3) << c.what;
            EXPECT_EQ(Sample(*function, -2, 2), before) << c.what;
        }
    }
}

TEST(TDeprecatedCircularLUTFunction, ShiftsTheArgumentAndWrapsOnce)
{
    const std::vector<double> samples = {0, 3, 1, 5, 2};
    const auto function = MakeDeprecated(samples, 0, 1, 0.25f);
    const CFloatSplineTable table = MakeTable<CFloatSplineTable>(samples, 0, 1);
    // 0.9 plus 0.25 is 1.15, past the maximum of 1, and wraps by the range length to 0.15. The
    // next case, 0.5, reaches 0.75 and needs no wrap. The tolerance covers float rounding of the
    // shifted argument.
    EXPECT_NEAR(function->Evaluate(0.9), table.Evaluate(0.15f), 1e-5);
    EXPECT_NEAR(function->Evaluate(0.5), table.Evaluate(0.75f), 1e-5);
    EXPECT_EQ(function->GetOffsetValue(), 0.25f);

    const std::unique_ptr<IFunction> clone(function->Clone());
    EXPECT_EQ(Sample(*clone, -1, 2), Sample(*function, -1, 2));
}

TEST(TDeprecatedCircularLUTFunction, HostileDocumentsAreRejectedAndTheFunctionKept)
{
    struct SHostile
    {
        const char* what;
        void (*spoil)(CTestTreeStream&);
    };
    // The offset is a float added to each argument, so a NaN or infinite one would spoil all later
    // evaluations. The last case shows that a refusal by the nested table also refuses the whole
    // document.
    const SHostile cases[] = {
        {"NaN offset", [](CTestTreeStream& s) { s.WriteFloat("offsetValue", std::numeric_limits<float>::quiet_NaN()); }},
        {"infinite offset",
         [](CTestTreeStream& s) { s.WriteFloat("offsetValue", -std::numeric_limits<float>::infinity()); }},
        {"negative count", [](CTestTreeStream& s) { s.GetChild("table")->WriteInt32("valuesCount", -3); }},
    };
    for (const SHostile& c : cases)
    {
        CTestTreeStream stream;
        const CFloatSplineTable table = MakeTable<CFloatSplineTable>({1, 2, 3}, 0, 2);
        stream.WriteObject("table", Serialization::TLookupTableSerializer<CFloatSplineTable>(&table));
        stream.WriteFloat("offsetValue", 0.5f);
        c.spoil(stream);

        // Four samples and an offset of 0.125 against three and 0.5 in the document, so either
        // half being replaced alone would be noticed.
        const auto function = MakeDeprecated({4, 5, 6, 7}, -1, 1, 0.125f);
        const std::vector<double> before = Sample(*function, -2, 2);
        EXPECT_FALSE(function->DeSerialize(stream)) << c.what;
        EXPECT_EQ(function->GetOffsetValue(), 0.125f) << c.what;
        EXPECT_EQ(function->GetTable().GetCount(), 4) << c.what;
        EXPECT_EQ(Sample(*function, -2, 2), before) << c.what;
    }
}

TEST(LookupTableFunctions, EvaluateAllocatesNothing)
{
    const std::vector<double> samples = {0, 1, 4, 9, 16};
    const CFloatNearestLUTFunction nearest(MakeTable<CFloatNearestTable>(samples, 0, 4));
    const CDoubleLinearLUTFunction linear(MakeTable<CDoubleLinearTable>(samples, 0, 4));
    const CDoubleSplineLUTFunction spline(MakeTable<CDoubleSplineTable>(samples, 0, 4));
    // The window from 3 to 1 wraps around the five samples, so the counted calls include the
    // wrapping branch.
    const auto circular = MakeCircular<CFloatSplineCircularLUTFunction>(samples, 0, 4, {2, 3, 1});
    const auto deprecated = MakeDeprecated(samples, 0, 4, 0.5f);
    // Plain pointers into the locals above, which stay alive to the end of the test.
    const IFunction* functions[] = {&nearest, &linear, &spline, circular.get(), deprecated.get()};

    double sum = 0.0;
    // Created after all tables and functions, whose construction allocates.
    Corvel::Test::CAllocationCounter counter;
    for (const IFunction* function : functions)
        for (double x = -1.0; x <= 5.0; x += 0.125)
            sum += function->Evaluate(x);
    EXPECT_EQ(counter.GetCount(), 0u);
    // Needs the sum, so the calls cannot be dropped, and fails if any curve returned NaN or
    // infinity.
    EXPECT_TRUE(std::isfinite(sum));
}
