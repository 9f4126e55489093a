/*
 * Checks a ring of timed curves that is read as a function of a time offset and x. The offset
 * counts from the newest curve: a read blends the two curves around that time, and before the
 * oldest one it gives the default curve. A ring needs a size before it accepts curves, and their
 * times must increase strictly. The tests cover interpolation, ownership of the stored copies,
 * storage through a tree stream, rejection of spoiled documents and reads without allocation. A
 * counting line curve, a history builder and a sampling grid serve them as shared tools.
 */
#include "Math/CConstantFunction.h"
#include "Math/CSweptCurvesFunction.h"
#include "Math/CSweptValues.h"
#include "Math/LookupTableFunctions.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::Math;
using Corvel::Test::CTestTreeStream;

namespace {

// A straight line that counts its live copies, so that the history's ownership
// of its curves can be seen.
class CCountedLine : public virtual IFunction
{
public:
    explicit CCountedLine(double slope)
        : m_Slope(slope)
    {
        ++s_Live;
    }
    // Copies must be counted by hand: an implicit copy constructor would skip the increment while
    // the destructor still decrements, and the count would drift below zero.
    CCountedLine(const CCountedLine& other)
        : m_Slope(other.m_Slope)
    {
        ++s_Live;
    }
    ~CCountedLine() override { --s_Live; }

    // This curve cannot be stored, so the serialization tests use constant and table curves
    // instead.
    bool Serialize(Serialization::IWriteDataStream&) const override { return false; }
    const char* GetTypeID() const override { return nullptr; }
    double Evaluate(double x) const override { return m_Slope * x; }
    // The clone goes through the copy constructor and is therefore counted. The caller owns it,
    // and a failed allocation gives null.
    IFunction* Clone() const override { return new (std::nothrow) CCountedLine(*this); }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return false; }

    static int s_Live;

private:
    double m_Slope;
};

int CCountedLine::s_Live = 0;

struct SCurvePoint
{
    double time;
    double value;
};

// Builds a history in the order the ring needs: the size first, because sizing drops recorded
// curves and an unsized ring refuses them, then the default, then the points. Point times must
// increase strictly, or the expectation inside fails.
std::unique_ptr<CSweptCurvesFunction>
MakeCurvesHistory(std::uint32_t ringSize, const std::vector<SCurvePoint>& points, double defaultValue = -1.0)
{
    auto history = std::make_unique<CSweptCurvesFunction>();
    history->SetPointsCount(ringSize);
    history->SetDefaultCurve(CConstantFunction(defaultValue));
    for (const SCurvePoint& point : points)
        EXPECT_TRUE(history->AddCurve(CConstantFunction(point.value), point.time));
    return history;
}

// Reads the function on a fixed grid of 29 offsets and 3 x values, so two histories can be
// compared as whole vectors. The step of 0.25 is exact in binary, so the offsets carry no rounding
// error. The range includes offsets above 0.
std::vector<double> Sample(const IBinaryFunction& function)
{
    std::vector<double> values;
    for (double t = -6.0; t <= 1.0; t += 0.25)
        for (const double x : {-1.0, 0.5, 3.0})
            values.push_back(function.Evaluate(t, x));
    return values;
}

} // namespace

TEST(CSweptCurvesFunction, InterpolatesRecordedCurvesInTime)
{
    auto history = std::make_unique<CSweptCurvesFunction>();
    EXPECT_EQ(history->Evaluate(0.0, 5.0), 0.0) << "the default curve is the constant 0";
    history->SetPointsCount(4);
    EXPECT_TRUE(history->AddCurve(CConstantFunction(0.0), 0.0));
    EXPECT_TRUE(history->AddCurve(CConstantFunction(1.0), 1.0));
    // The newest curve is at time 1, so offset -0.25 means time 0.75, three quarters of the way
    // from 0 to 1.
    for (const double x : {-3.0, 0.0, 7.5})
        EXPECT_EQ(history->Evaluate(-0.25, x), 0.75) << x;

    CSweptCurvesFunction lines;
    lines.SetPointsCount(2);
    lines.SetDefaultCurve(CCountedLine(-1.0));
    lines.AddCurve(CCountedLine(1.0), 10.0);
    lines.AddCurve(CCountedLine(3.0), 12.0);
    // With x = 2 the two lines give 2 at time 10 and 6 at time 12. Offset 0 reads the newest, 6;
    // offset -1 is time 11, halfway, so 4; offset -3 is time 9, where the default slope -1 gives
    // -2.
    EXPECT_EQ(lines.Evaluate(0.0, 2.0), 6.0);
    EXPECT_EQ(lines.Evaluate(-1.0, 2.0), 4.0);
    EXPECT_EQ(lines.Evaluate(-3.0, 2.0), -2.0) << "before the oldest curve: the default curve";
    EXPECT_FALSE(lines.AddCurve(CCountedLine(5.0), 12.0));
}

TEST(CSweptCurvesFunction, OwnsOneCopyOfEachRecordedCurve)
{
    // The counter is shared by all instances, so the test needs it to start at zero.
    ASSERT_EQ(CCountedLine::s_Live, 0);
    {
        CSweptCurvesFunction history;
        history.SetPointsCount(4);
        history.SetDefaultCurve(CCountedLine(0.5));
        EXPECT_EQ(CCountedLine::s_Live, 1);
        // Each temporary line dies at the end of its statement, so the count shows stored copies
        // alone. Six curves go into four slots: the last four stay, and the default curve makes
        // five.
        for (int i = 0; i < 6; ++i)
            history.AddCurve(CCountedLine(i), i);
        EXPECT_EQ(CCountedLine::s_Live, 5) << "a full ring replaces the oldest curve";
        {
            const std::unique_ptr<IBinaryFunction> clone(history.Clone());
            // The clone copies the four recorded curves and the default instead of sharing them,
            // so 5 becomes 10.
            EXPECT_EQ(CCountedLine::s_Live, 10);
            EXPECT_EQ(Sample(*clone), Sample(history));
        }
        // Resizing frees the recorded curves and keeps the default one.
        history.SetPointsCount(8);
        EXPECT_EQ(CCountedLine::s_Live, 1);
        history.AddCurve(CCountedLine(2.0), 1.0);
        history.Clear();
        EXPECT_EQ(CCountedLine::s_Live, 1);
        EXPECT_FALSE(history.AddCurve(CCountedLine(2.0), 9.0)) << "an empty ring ignores curves";
        // With nothing recorded the default line answers: 0.5 * 4 = 2.
        EXPECT_EQ(history.Evaluate(0.0, 4.0), 2.0);
    }
    EXPECT_EQ(CCountedLine::s_Live, 0);
}

TEST(CSweptCurvesFunction, RegisteredAndSurvivesTheRoundTrip)
{
    // The cast has to name the same interface as the id passed in. The class is a function of two
    // variables, so asking for the one-variable interface below gives null.
    std::unique_ptr<IBinaryFunction> created(static_cast<IBinaryFunction*>(
        Runtime::CreateObject("{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}", IBinaryFunction::kInterfaceID)));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(Runtime::CreateObject(CSweptCurvesFunction::kClassID, IFunction::kInterfaceID), nullptr);

    // A partly filled ring stores its empty slots as null.
    auto history = MakeCurvesHistory(8, {{0, 1}, {0.5, 4}, {2, -2}}, 0.5);
    // Constant curves ignore x, so a table curve is recorded as the newest one to make the
    // comparison depend on x too.
    CDoubleLinearTable table;
    table.SetCount(3);
    table.SetMin(-4.0);
    table.SetMax(4.0);
    table.SetValue(0, 1.0);
    table.SetValue(1, -1.0);
    table.SetValue(2, 5.0);
    EXPECT_TRUE(history->AddCurve(CDoubleLinearLUTFunction(table), 3.0));
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IBinaryFunction>(*history, -4.0, 4.0));

    // Three points in two slots: the newest has overwritten the oldest, so slot order is no longer
    // time order.
    auto wrapped = MakeCurvesHistory(2, {{0, 1}, {1, 2}, {3, 7}}, 0.5);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IBinaryFunction>(*wrapped, -4.0, 4.0));
}

TEST(CSweptCurvesFunction, MissingVersionDoesNotCount)
{
    const auto source = MakeCurvesHistory(4, {{0, 1}, {1, 2}});
    CTestTreeStream stream;
    source->Serialize(stream);
    // The read still succeeds without a version and yields the curves: offset -0.5 is time 0.5,
    // halfway between 1 and 2.
    stream.Remove("version");
    CSweptCurvesFunction read;
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_EQ(read.Evaluate(-0.5, 0.0), 1.5);
}

TEST(CSweptCurvesFunction, AStoredNullDefaultCurveIsAFailedRead)
{
    const auto source = MakeCurvesHistory(4, {{0, 1}, {1, 2}}, 9.0);
    for (const bool partial : {false, true})
    {
        CTestTreeStream stream;
        source->Serialize(stream);
        // Replaces the stored default of 9 with a null object and leaves the recorded curves
        // intact.
        stream.WriteObject("defaultValue", Serialization::CTypeSerializer(nullptr));
        stream.SetPartial(partial);

        auto history = MakeCurvesHistory(4, {}, 5.0);
        EXPECT_EQ(history->DeSerialize(stream), partial);
        // Full: the constant 0 takes over; partial: the current default stays.
        EXPECT_EQ(history->Evaluate(-5.0, 1.0), partial ? 5.0 : 0.0);
        // The recorded curves are taken over in both modes, even when the read reports failure, so
        // the newest value 2 is there.
        EXPECT_EQ(history->Evaluate(0.0, 1.0), 2.0);
    }
}

TEST(CSweptCurvesFunction, HostileDocumentsAreRejectedAndTheHistoryKept)
{
    struct SHostile
    {
        const char* what;
        void (*spoil)(CTestTreeStream&);
    };
    // The document these entries spoil has 4 slots and 3 points: mask 3, newest slot 2, times 0, 1
    // and 2. A mask must be a power of two less one, which 2 and 5 are not. Slot 4 lies one past
    // the last slot, 5 points exceed 4 slots, and a third time of 0.5 falls before the second time
    // of 1.
    const SHostile cases[] = {
        {"null curve at a recorded point",
         [](CTestTreeStream& s) { s.GetChild("values")->WriteObject("value1", Serialization::CTypeSerializer(nullptr)); }},
        {"fewer curves than the mask",
         [](CTestTreeStream& s) { s.GetChild("values")->WriteInt32("valueCount", 2); }},
        {"no curves at all",
         [](CTestTreeStream& s) {
             s.AddChild("values").WriteInt32("valueCount", 0);
         }},
        {"mask of no power of two", [](CTestTreeStream& s) { s.WriteInt32("mask", 2); }},
        {"newest slot past the ring", [](CTestTreeStream& s) { s.WriteInt32("currentIndex", 4); }},
        {"more points than slots", [](CTestTreeStream& s) { s.WriteInt32("pointsCount", 5); }},
        {"times out of order", [](CTestTreeStream& s) { s.GetChild("times")->WriteDouble("time2", 0.5); }},
        {"no times", [](CTestTreeStream& s) { s.Remove("times"); }},
        {"unknown curve class and a bad mask",
         [](CTestTreeStream& s) {
             s.GetChild("values")->GetChild("value0")->WriteString("type", "{00000000-0000-0000-0000-000000000000}");
             s.WriteInt32("mask", 5);
         }},
    };

    const auto document = MakeCurvesHistory(4, {{0, 10}, {1, 20}, {2, 30}}, 5.0);
    for (const SHostile& c : cases)
    {
        CTestTreeStream stream;
        document->Serialize(stream);
        c.spoil(stream);

        // The target differs from the document in ring size, values and default, so a partly
        // applied read would show. It has also wrapped, so the kept state includes a ring whose
        // slots are out of time order.
        auto history = MakeCurvesHistory(2, {{0, -1}, {3, -4}, {4, -8}}, 6.0);
        const std::vector<double> before = Sample(*history);
        EXPECT_FALSE(history->DeSerialize(stream)) << c.what;
        EXPECT_EQ(history->GetRingSize(), 2) << c.what;
        EXPECT_EQ(history->GetPointsCount(), 2) << c.what;
        EXPECT_EQ(Sample(*history), before) << c.what;
        // A rejected read must leave the history usable: time 5 follows the kept newest time 4.
        EXPECT_TRUE(history->AddCurve(CConstantFunction(1.0), 5.0)) << c.what;
    }

    // Stopping at the first missing curve, a forged count reads nothing more.
    CTestTreeStream forged;
    document->Serialize(forged);
    forged.GetChild("values")->WriteInt32("valueCount", INT32_MAX);
    auto history = MakeCurvesHistory(4, {{0, 3}}, 6.0);
    EXPECT_FALSE(history->DeSerialize(forged));
    EXPECT_EQ(history->GetRingSize(), 4);
}

TEST(CSweptCurvesFunction, ReadingHistoriesAllocatesNothing)
{
    // Both histories have wrapped. The kept curves reach back 2.5 from the newest and the kept
    // values 1.5, so the offsets below cover the default, the interpolated range and the times
    // past the newest point.
    const auto curves = MakeCurvesHistory(4, {{0, 1}, {0.5, 2}, {1, 4}, {2, 8}, {3, 16}}, 0.5);
    CSweptValues values;
    values.SetPointsCount(4);
    for (int i = 0; i < 6; ++i)
        values.AddPoint(i * 0.5, i);

    double sum = 0.0;
    // Counting starts after both histories are built, because filling them may allocate.
    Corvel::Test::CAllocationCounter counter;
    for (double t = -5.0; t <= 1.0; t += 0.125)
        sum += curves->Evaluate(t, 2.0) + values.Evaluate(t);
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_TRUE(std::isfinite(sum));
}
