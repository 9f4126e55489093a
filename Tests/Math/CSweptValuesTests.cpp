/*
 * Checks a ring of timed values that is read as a function of an offset from the newest time.
 * Reads interpolate linearly between recorded points, give the newest value for offsets of 0 or
 * more, and give the default before the oldest point. A ring must be sized before it takes points;
 * resizing or clearing empties it. Expected results come from hand-made cases and, for uneven
 * spacing, from a plain linear search used as a reference. The rest of the tests fix the stored
 * layout and show which spoiled documents leave the target untouched.
 */
#include "Math/CSweptValues.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::Math;
using Corvel::Test::CTestTreeStream;

namespace {

struct SPoint
{
    double time;
    double value;
};

// Sizes the ring before adding, since sizing empties it and a ring without slots refuses points.
// Times must increase strictly, or the expectation inside fails.
CSweptValues MakeHistory(std::uint32_t ringSize, const std::vector<SPoint>& points, double defaultValue = -1.0)
{
    CSweptValues history;
    history.SetPointsCount(ringSize);
    history.SetDefaultValue(defaultValue);
    history.SetDuration(2.5);
    for (const SPoint& point : points)
        EXPECT_TRUE(history.AddPoint(point.time, point.value));
    return history;
}

// Reads 53 evenly spaced offsets from well before the oldest point to past the newest, so equal
// vectors mean equal behaviour over that grid. The step of 0.25 is exact in binary.
std::vector<double> Sample(const IFunction& function)
{
    std::vector<double> values;
    for (double offset = -12.0; offset <= 1.0; offset += 0.25)
        values.push_back(function.Evaluate(offset));
    return values;
}

// The value a history must give: linear interpolation over the recorded points,
// the default before the oldest one.
double Reference(const std::vector<SPoint>& points, double offset, double defaultValue)
{
    // Needs at least one point. Offsets count from the newest time, so they are negative for the
    // past.
    const double time = points.back().time + offset;
    if (offset >= 0.0)
        return points.back().value;
    // Walks from the newest pair to the oldest, with i as the later point of the pair. A single
    // point forms no pair, so the loop is skipped and the default is returned.
    for (std::size_t i = points.size() - 1; i > 0; --i)
    {
        const SPoint& a = points[i - 1];
        const SPoint& b = points[i];
        // Times increase strictly, so the divisor is not zero. For the points (0, 10) and (1, 20),
        // offset -0.5 is time 0.5 and gives 10 + 10 * 0.5 / 1 = 15.
        if (time >= a.time && time <= b.time)
            return a.value + (b.value - a.value) * (time - a.time) / (b.time - a.time);
    }
    return defaultValue;
}

} // namespace

// A request is rounded up to a power of two, and a power of two stays as it is. Above 0x80000000
// the next power does not fit in 32 bits, and the ring ends up with no slots.
TEST(CSweptValues, RingSizesArePowersOfTwo)
{
    const struct
    {
        std::uint32_t requested;
        std::int32_t size;
    } cases[] = {{3, 4}, {5, 8}, {1000, 1024}, {1024, 1024}, {1, 1}, {0, 0}, {0x80000001u, 0}};
    for (const auto& c : cases)
    {
        // Each case starts with two recorded points. The request for 3 gives the same four slots
        // as before, and the points are dropped all the same.
        CSweptValues history = MakeHistory(4, {{0, 1}, {1, 2}});
        history.SetPointsCount(c.requested);
        EXPECT_EQ(history.GetRingSize(), c.size) << c.requested;
        // The index -1 means that there is no newest slot.
        EXPECT_EQ(history.GetCurrentIndex(), -1) << c.requested;
        EXPECT_EQ(history.GetPointsCount(), 0) << c.requested;
        EXPECT_EQ(history.Evaluate(0.0), -1.0) << "nothing recorded survives " << c.requested;
    }
}

TEST(CSweptValues, AFullRingOverwritesTheOldestPoint)
{
    // The fifth point takes the slot of the one at time 0, which leaves times 1 to 4. Offset -3 is
    // time 1, the oldest kept; offset -3.5 is time 0.5, already before it; offset -0.5 is time
    // 3.5, halfway between 103 and 104.
    CSweptValues history = MakeHistory(4, {{0, 100}, {1, 101}, {2, 102}, {3, 103}, {4, 104}});
    EXPECT_EQ(history.GetPointsCount(), 4);
    // This agrees with three intervals over the three seconds from time 1 to 4. Four points over
    // the set duration of 2.5 would give 1.6.
    EXPECT_EQ(history.GetPointsPerSecond(), 1.0);
    EXPECT_EQ(history.Evaluate(-3.0), 101.0) << "the oldest valid point is at time 1";
    EXPECT_EQ(history.Evaluate(-3.5), -1.0);
    EXPECT_EQ(history.Evaluate(-0.5), 103.5);
}

TEST(CSweptValues, TimesMustIncreaseStrictly)
{
    CSweptValues history = MakeHistory(4, {{0, 10}, {1, 20}});
    const std::vector<double> before = Sample(history);
    EXPECT_FALSE(history.AddPoint(1.0, 99.0));
    EXPECT_FALSE(history.AddPoint(0.5, 99.0));
    // NaN compares false with everything, while infinity does come after time 1. An ordering test
    // alone would therefore let infinity in, and no later time could follow it.
    EXPECT_FALSE(history.AddPoint(std::numeric_limits<double>::quiet_NaN(), 99.0));
    EXPECT_FALSE(history.AddPoint(std::numeric_limits<double>::infinity(), 99.0));
    EXPECT_EQ(history.GetPointsCount(), 2);
    EXPECT_EQ(Sample(history), before);
}

TEST(CSweptValues, ReadsByTimeOffset)
{
    const CSweptValues two = MakeHistory(4, {{0, 10}, {1, 20}}, 7.0);
    // The newest time is 1. Offset 0.5 lies past it and holds the newest value; offset -1 hits the
    // oldest point exactly, which still counts as recorded; offset -1.5 lies before it and gives
    // the default.
    const struct
    {
        double offset;
        double expected;
    } cases[] = {{0.0, 20}, {0.5, 20}, {-0.5, 15}, {-1.0, 10}, {-1.5, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(two.Evaluate(c.offset), c.expected) << c.offset;

    // One point has no interval behind it, so the smallest step back already gives the default.
    const CSweptValues one = MakeHistory(4, {{3, 42}}, 7.0);
    EXPECT_EQ(one.Evaluate(0.0), 42.0);
    EXPECT_EQ(one.Evaluate(-0.001), 7.0);
    EXPECT_EQ(one.Evaluate(-5.0), 7.0);

    const CSweptValues none = MakeHistory(4, {}, 7.0);
    EXPECT_EQ(none.Evaluate(0.0), 7.0);
    EXPECT_EQ(none.Evaluate(-1.0), 7.0);
}

TEST(CSweptValues, SearchIsExactWhateverTheSpacing)
{
    // A wrapped ring of 8 with steady, then bursty, then sparse points.
    const std::vector<double> times = {0, 0.1, 0.2, 0.3, 0.4, 0.41, 0.42, 0.43, 2.0, 2.05, 5.0, 5.001, 9.0};
    std::vector<SPoint> points;
    CSweptValues history = MakeHistory(8, {}, -3.0);
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        // Squares as values give each interval its own rise, so a read from the wrong interval
        // shows up as a wrong number.
        points.push_back({times[i], static_cast<double>(i * i)});
        ASSERT_TRUE(history.AddPoint(times[i], points.back().value));
    }
    // The ring holds 8 of the 13 points, from time 0.41 to 9, and the reference must search the
    // same ones.
    const std::vector<SPoint> kept(points.end() - 8, points.end());
    // The step of 1/128 is exact in binary. The tolerance allows for rounding, which matters most
    // between 5 and 5.001, where the value climbs from 100 to 121.
    for (double offset = -10.0; offset <= 0.5; offset += 1.0 / 128)
        EXPECT_NEAR(history.Evaluate(offset), Reference(kept, offset, -3.0), 1e-9) << offset;
}

TEST(CSweptValues, AnEmptyRingIgnoresPoints)
{
    CSweptValues unsized;
    // A new history has no slots, so it refuses points and answers with its initial default of 0.
    EXPECT_FALSE(unsized.AddPoint(1.0, 5.0));
    EXPECT_EQ(unsized.Evaluate(0.0), 0.0);

    CSweptValues zero = MakeHistory(0, {}, 3.0);
    EXPECT_FALSE(zero.AddPoint(1.0, 5.0));
    EXPECT_EQ(zero.Evaluate(0.0), 3.0);

    // Clear keeps the point count but releases the slots.
    CSweptValues cleared = MakeHistory(4, {{0, 1}, {1, 2}}, 3.0);
    cleared.Clear();
    EXPECT_FALSE(cleared.AddPoint(5.0, 5.0));
    EXPECT_EQ(cleared.Evaluate(0.0), 3.0);
    EXPECT_EQ(cleared.Evaluate(-0.5), 3.0);
    // Setting a count allots slots again, and the earlier times no longer restrict what can be
    // added.
    cleared.SetPointsCount(2);
    EXPECT_TRUE(cleared.AddPoint(5.0, 5.0));
    EXPECT_EQ(cleared.Evaluate(0.0), 5.0);
}

TEST(CSweptValues, RegisteredAndSurvivesTheRoundTrip)
{
    std::unique_ptr<IFunction> created(
        static_cast<IFunction*>(Runtime::CreateObject(CSweptValues::kClassID, IFunction::kInterfaceID)));
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetTypeID(), "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}");
    EXPECT_EQ(created->Evaluate(-1.0), 0.0);
    EXPECT_EQ(Runtime::CreateObject(CSweptValues::kClassID, IBinaryFunction::kInterfaceID), nullptr);

    // Six points in four slots wrap the ring, so the stored slot order differs from the time
    // order. The second history covers the other form, with slots that were never filled.
    const CSweptValues wrapped = MakeHistory(4, {{0, 5}, {0.5, -1}, {1.25, 8}, {2, 3}, {3.5, 0.25}, {4, 9}}, 2.0);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IFunction>(wrapped, -4.0, 1.0));
    const CSweptValues partlyFilled = MakeHistory(8, {{1, 5}, {2, 6}, {2.5, -6}}, 2.0);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IFunction>(partlyFilled, -4.0, 1.0));
    // The clone must match the original over the whole grid; the caller owns it.
    const std::unique_ptr<IFunction> clone(wrapped.Clone());
    EXPECT_EQ(Sample(*clone), Sample(wrapped));
}

// Fixes the names and shapes that stored documents rely on. The mask is the ring size less one, so
// two slots give 1, and entries are numbered from 0, so time1 is the second slot.
TEST(CSweptValues, DocumentLayout)
{
    const CSweptValues history = MakeHistory(2, {{1, 5}, {2, 6}}, 2.0);
    CTestTreeStream stream;
    EXPECT_TRUE(history.Serialize(stream));
    // The variables start at values other than the expected ones, so a read that leaves them
    // untouched fails the comparison.
    std::int32_t version = 0;
    std::int32_t mask = 0;
    std::int32_t count = 0;
    double time1 = 0.0;
    double defaultValue = 0.0;
    EXPECT_TRUE(stream.ReadInt32("version", version));
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(stream.ReadInt32("mask", mask));
    EXPECT_EQ(mask, 1);
    ASSERT_NE(stream.GetChild("values"), nullptr);
    EXPECT_TRUE(stream.GetChild("values")->ReadInt32("valueCount", count));
    EXPECT_EQ(count, 2);
    ASSERT_NE(stream.GetChild("times"), nullptr);
    EXPECT_TRUE(stream.GetChild("times")->ReadDouble("time1", time1));
    EXPECT_EQ(time1, 2.0);
    EXPECT_TRUE(stream.ReadDouble("defaultValue", defaultValue));
    EXPECT_EQ(defaultValue, 2.0);
}

TEST(CSweptValues, MissingVersionReadsAsThePartialFlag)
{
    const CSweptValues source = MakeHistory(4, {{0, 1}, {1, 2}});
    for (const bool partial : {false, true})
    {
        CTestTreeStream stream;
        source.Serialize(stream);
        stream.Remove("version");
        stream.SetPartial(partial);
        CSweptValues read;
        // Without a version a full read reports failure and a partial one success. The points are
        // taken over either way: offset -0.5 is time 0.5, halfway between 1 and 2.
        EXPECT_EQ(read.DeSerialize(stream), partial);
        EXPECT_EQ(read.Evaluate(-0.5), 1.5);
    }
}

TEST(CSweptValues, HostileDocumentsAreRejectedAndTheHistoryKept)
{
    struct SHostile
    {
        const char* what;
        void (*spoil)(CTestTreeStream&);
    };
    // The document these entries spoil has 4 slots and 3 points: mask 3, newest slot 2, times 0, 1
    // and 2. Masks 0 and INT32_MAX are both a power of two less one, so the form alone does not
    // rule them out; they disagree with the four stored values. Newest slot -1 is valid for an
    // empty ring but contradicts 3 points. A second time of 9 comes after the third time of 2.
    const SHostile cases[] = {
        {"8 values for mask 3",
         [](CTestTreeStream& s) {
             CTestTreeStream& values = s.AddChild("values");
             values.WriteInt32("valueCount", 8);
             for (int i = 0; i < 8; ++i)
                 values.WriteDouble(("value" + std::to_string(i)).c_str(), i);
         }},
        {"mask of no power of two", [](CTestTreeStream& s) { s.WriteInt32("mask", 2); }},
        {"mask 0", [](CTestTreeStream& s) { s.WriteInt32("mask", 0); }},
        {"negative mask", [](CTestTreeStream& s) { s.WriteInt32("mask", -1); }},
        {"huge mask", [](CTestTreeStream& s) { s.WriteInt32("mask", INT32_MAX); }},
        {"no mask", [](CTestTreeStream& s) { s.Remove("mask"); }},
        {"newest slot past the ring", [](CTestTreeStream& s) { s.WriteInt32("currentIndex", 4); }},
        {"newest slot below -1", [](CTestTreeStream& s) { s.WriteInt32("currentIndex", -7); }},
        {"points but no newest slot", [](CTestTreeStream& s) { s.WriteInt32("currentIndex", -1); }},
        {"more points than slots", [](CTestTreeStream& s) { s.WriteInt32("pointsCount", 5); }},
        {"negative point count", [](CTestTreeStream& s) { s.WriteInt32("pointsCount", -1); }},
        {"times out of order", [](CTestTreeStream& s) { s.GetChild("times")->WriteDouble("time1", 9.0); }},
        {"equal times", [](CTestTreeStream& s) { s.GetChild("times")->WriteDouble("time2", 1.0); }},
        {"NaN time", [](CTestTreeStream& s) {
             // An ordering check written as "reject if earlier" would miss this, since comparisons
             // with NaN are false.
             s.GetChild("times")->WriteDouble("time0", std::numeric_limits<double>::quiet_NaN());
         }},
        {"negative time count", [](CTestTreeStream& s) { s.GetChild("times")->WriteInt32("timeCount", -4); }},
        {"fewer times than values", [](CTestTreeStream& s) { s.GetChild("times")->WriteInt32("timeCount", 2); }},
    };

    const CSweptValues document = MakeHistory(4, {{0, 10}, {1, 20}, {2, 30}}, 5.0);
    for (const SHostile& c : cases)
    {
        CTestTreeStream stream;
        document.Serialize(stream);
        c.spoil(stream);

        // Ring size, values and default all differ from the document, so a partly applied read
        // would show.
        CSweptValues history = MakeHistory(2, {{0, -1}, {3, -4}, {4, -8}}, 6.0);
        const std::vector<double> before = Sample(history);
        EXPECT_FALSE(history.DeSerialize(stream)) << c.what;
        EXPECT_EQ(history.GetRingSize(), 2) << c.what;
        EXPECT_EQ(history.GetPointsCount(), 2) << c.what;
        // Three points in two slots went to slots 0, 1 and 0 again, so the newest is in slot 0.
        EXPECT_EQ(history.GetCurrentIndex(), 0) << c.what;
        EXPECT_EQ(history.GetDefaultValue(), 6.0) << c.what;
        EXPECT_EQ(Sample(history), before) << c.what;
        // The kept history must still take points: time 5 follows its newest time 4.
        EXPECT_TRUE(history.AddPoint(5.0, 1.0)) << c.what;
    }

    // A forged count claims no memory: the ring holds what the document backs,
    // and the short collection reads as a failure.
    CTestTreeStream forged;
    document.Serialize(forged);
    forged.GetChild("values")->WriteInt32("valueCount", INT32_MAX);
    CSweptValues history;
    EXPECT_FALSE(history.DeSerialize(forged));
    EXPECT_EQ(history.GetRingSize(), 4);
    // The stored points are there although the read reports failure: offset -0.5 is time 1.5,
    // halfway between 20 and 30.
    EXPECT_EQ(history.Evaluate(-0.5), 25.0);
}
