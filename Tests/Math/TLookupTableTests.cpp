/*
 * Checks tables that interpolate evenly spaced samples between a min and a max, and the serializer
 * and deserializer that store them. Nearest, linear and spline tables run the same cases in float
 * and double. Beside the samples the storage holds guard slots that repeat the end samples; they
 * are not written to a stream, so a reader has to rebuild them. A reader treats an absent entry
 * according to the stream kind, but a document with impossible contents must leave the table
 * exactly as it was.
 */
#include "Math/LookupTableFunctions.h"
#include "Math/TLookupTableDeSerializer.h"
#include "Math/TLookupTableSerializer.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Math/LookupTableSamples.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Corvel;
using namespace Corvel::Math;
using Corvel::Serialization::TLookupTableDeSerializer;
using Corvel::Serialization::TLookupTableSerializer;
using Corvel::Test::CTestTreeStream;
using Corvel::Test::MakeTable;

namespace {

// Copies the raw slots, guards included, which GetValue would not show. A linear table has one
// guard behind its samples; a spline table has one in front and two behind, so {1, 2, 3} is held
// as {1, 1, 2, 3, 3, 3}. Floats widen to double without loss, so both value types compare exactly.
template <class Table>
std::vector<double> Storage(const Table& table)
{
    std::vector<double> slots;
    for (std::int32_t i = 0; i < table.GetCount() + Table::kGuards; ++i)
        slots.push_back(table.GetData()[i]);
    return slots;
}

struct SCase
{
    std::vector<double> samples;
    double min;
    double max;
    double x;
    double expected;
};

template <class Table>
void ExpectCases(const std::vector<SCase>& cases, double tolerance)
{
    for (const SCase& c : cases)
    {
        const Table table = MakeTable<Table>(c.samples, c.min, c.max);
        // The explicit cast lets float tables share the double cases. A tolerance of 0 demands the
        // exact value.
        EXPECT_NEAR(table.Evaluate(static_cast<typename Table::ValueType>(c.x)), c.expected, tolerance)
            << "x = " << c.x << " over " << c.samples.size() << " samples";
    }
}

// Three samples over [0, 1] give a scale of 2. So 0.24 lies at position 0.48 and takes sample 0,
// while 0.25 lies at 0.5 and takes sample 1. Arguments outside the bounds take the nearer end
// sample.
const std::vector<SCase> kNearestCases = {
    {{10, 20, 30}, 0, 1, 0.24, 10}, {{10, 20, 30}, 0, 1, 0.25, 20}, // halfway goes up
    {{10, 20, 30}, 0, 1, -5, 10},   {{10, 20, 30}, 0, 1, 7, 30},
};

// 0.25 lies at position 0.5, midway between 10 and 20, hence 15.
const std::vector<SCase> kLinearCases = {
    {{10, 20, 30}, 0, 1, 0.25, 15}, {{10, 20, 30}, 0, 1, 1, 30}, {{10, 20, 30}, 0, 1, -1, 10},
};

const std::vector<SCase> kSplineCases = {
    {{0, 1, 2}, 0, 2, 0.5, 0.375},   {{0, 1, 2}, 0, 2, 1, 1},        {{0, 1, 2}, 0, 2, 1.5, 1.625},
    {{0, 10, 10, 0}, 0, 3, 1.5, 10}, {{0, 10, 10, 0}, 0, 3, 0.5, 5}, {{0, 1, 4, 9}, 0, 3, 1.5, 2.21875},
    // Written sample by sample, a table away from 0 is still flat at both ends.
    {{5, 6, 7}, 0, 2, 0.5, 5.375},   {{5, 6, 7}, 0, 2, 1.5, 6.625},
};

} // namespace

TEST(TLookupTable, InterpolatorsGiveTheWorkedFigures)
{
    // Nearest returns a stored sample unchanged, so it is held to exact equality; the other two
    // compute, and float gets the wider tolerance.
    ExpectCases<CDoubleNearestTable>(kNearestCases, 0.0);
    ExpectCases<CFloatNearestTable>(kNearestCases, 0.0);
    ExpectCases<CDoubleLinearTable>(kLinearCases, 1e-12);
    ExpectCases<CFloatLinearTable>(kLinearCases, 1e-5);
    ExpectCases<CDoubleSplineTable>(kSplineCases, 1e-12);
    ExpectCases<CFloatSplineTable>(kSplineCases, 1e-5);
}

TEST(TLookupTable, SplineNeverOvershootsBetweenEqualSamples)
{
    const CDoubleSplineTable table = MakeTable<CDoubleSplineTable>({0, 10, 10, 0}, 0, 3);
    // 1/64 is exact in binary, so the loop lands on 2.0 and tests both ends. Slopes taken as plain
    // central differences, 5 and -5, would bulge to 10 + 10/8 = 11.25 at 1.5.
    for (double x = 1.0; x <= 2.0; x += 1.0 / 64)
        EXPECT_EQ(table.Evaluate(x), 10.0) << x;
    const CFloatSplineTable floats = MakeTable<CFloatSplineTable>({0, 10, 10, 0}, 0, 3);
    EXPECT_EQ(floats.Evaluate(1.5f), 10.0f);
}

TEST(TLookupTable, ScaleFollowsCountAndBounds)
{
    CDoubleLinearTable table;
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetScale(), 0.0);
    table.SetCount(5);
    table.SetMin(-1.0);
    table.SetMax(1.0);
    // The scale is (count - 1) / (max - min): 4 / 2 = 2 here, and 8 / 2 = 4 with nine samples.
    EXPECT_EQ(table.GetScale(), 2.0);
    table.SetCount(9);
    EXPECT_EQ(table.GetScale(), 4.0);
    // min = max keeps the last scale; every argument then reads sample 0.
    table.SetValue(0, 7.0);
    table.SetValue(1, 8.0);
    table.SetMax(-1.0);
    EXPECT_EQ(table.GetScale(), 4.0);
    // The argument has to be limited to the bounds before it is scaled: 3.0 taken as it is would
    // be position (3 + 1) * 4 = 16, past the nine samples.
    for (const double x : {-100.0, -1.0, 0.0, 3.0})
        EXPECT_EQ(table.Evaluate(x), 7.0) << x;
}

TEST(TLookupTable, SetCountKeepsSlotsAndZeroesNewStorage)
{
    CDoubleSplineTable table = MakeTable<CDoubleSplineTable>({1, 2, 3}, 0, 2);
    // The storage grows from 3 + 3 to 5 + 3 slots. Samples 0 to 4 now read 1, 2, 3, 3, 3, as an
    // old guard becomes a sample, and the guards behind them hold 0.
    table.SetCount(5);
    // The slots keep their values, the old guards included; only new storage is 0.
    EXPECT_EQ(Storage(table), (std::vector<double>{1, 1, 2, 3, 3, 3, 0, 0}));
    table.SetCount(2);
    EXPECT_EQ(table.GetValue(0), 1.0);
    EXPECT_EQ(table.GetValue(1), 2.0);
    // A negative count is taken as 0.
    table.SetCount(-3);
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(TLookupTable, EmptyTablesAndNaNArgumentsStayInsideTheStorage)
{
    EXPECT_EQ(CDoubleNearestTable().Evaluate(0.5), 0.0);
    EXPECT_EQ(CDoubleLinearTable().Evaluate(0.5), 0.0);
    EXPECT_EQ(CFloatSplineTable().Evaluate(0.5f), 0.0f);
    // Converting NaN to an integer index is undefined in C++, so it must be caught before that. It
    // reads the first sample.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(MakeTable<CDoubleNearestTable>({10, 20, 30}, 0, 1).Evaluate(nan), 10.0);
    EXPECT_EQ(MakeTable<CDoubleSplineTable>({10, 20, 30}, 0, 1).Evaluate(nan), 10.0);
}

TEST(TLookupTable, CopiesAreIndependent)
{
    CDoubleLinearTable original = MakeTable<CDoubleLinearTable>({1, 2, 3}, 0, 2);
    CDoubleLinearTable copy(original);
    CDoubleLinearTable assigned;
    assigned = original;
    // Both changes come after the copies were taken; shared storage would show 100 in them or lose
    // its slots when the original grows.
    original.SetValue(1, 100.0);
    original.SetCount(40);
    EXPECT_EQ(copy.Evaluate(1.0), 2.0);
    EXPECT_EQ(assigned.Evaluate(1.0), 2.0);
    // Halfway between 2 and 3: the bounds and the scale were assigned along with the samples.
    EXPECT_EQ(assigned.Evaluate(1.5), 2.5);
    EXPECT_EQ(Storage(assigned), Storage(copy));
}

TEST(TLookupTableSerializer, WritesLittleEndianSamplesWithoutGuards)
{
    const CFloatSplineTable table = MakeTable<CFloatSplineTable>({1.5, -2, 4}, -1, 3);
    CTestTreeStream stream;
    EXPECT_TRUE(TLookupTableSerializer<CFloatSplineTable>(&table).Serialize(stream));
    float min = 0.0f;
    float max = 0.0f;
    std::int32_t count = 0;
    EXPECT_TRUE(stream.ReadFloat("min", min));
    EXPECT_TRUE(stream.ReadFloat("max", max));
    EXPECT_TRUE(stream.ReadInt32("valuesCount", count));
    EXPECT_EQ(min, -1.0f);
    EXPECT_EQ(max, 3.0f);
    EXPECT_EQ(count, 3);
    void* data = nullptr;
    std::int32_t size = 0;
    ASSERT_TRUE(stream.ReadData("values", data, size));
    // 3 samples of 4 bytes each. With the three guards it would be 24.
    ASSERT_EQ(size, 12);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // 1.5f is 0x3FC00000: its lowest byte comes first.
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[3], 0x3F);
    EXPECT_EQ(bytes[2], 0xC0);
    // ReadData hands over an array that the caller must free.
    delete[] static_cast<unsigned char*>(data);

    CTestTreeStream doubles;
    const CDoubleLinearTable wide = MakeTable<CDoubleLinearTable>({1, 2}, 0, 1);
    EXPECT_TRUE(TLookupTableSerializer<CDoubleLinearTable>(&wide).Serialize(doubles));
    double wideMin = -1.0;
    EXPECT_TRUE(doubles.ReadDouble("min", wideMin));
    // Bounds are stored in the table's own value type, so a double entry cannot be read as a
    // float.
    EXPECT_FALSE(doubles.ReadFloat("min", min));
}

TEST(TLookupTableDeSerializer, ReadBackRebuildsSamplesAndGuards)
{
    const CFloatSplineTable written = MakeTable<CFloatSplineTable>({3, 1, 4, 1, 5}, -2, 2);
    Serialization::CMemDataObject stream;
    ASSERT_TRUE(TLookupTableSerializer<CFloatSplineTable>(&written).Serialize(stream));

    // Starts with another count and other bounds, so anything the read failed to replace would
    // show.
    CFloatSplineTable read = MakeTable<CFloatSplineTable>({9, 9}, 0, 1);
    TLookupTableDeSerializer<CFloatSplineTable> reader(&read);
    EXPECT_TRUE(reader.DeSerialize(stream));
    EXPECT_FALSE(reader.IsRejected());
    // Five samples with the guards rebuilt around them: 3 in front, 5 twice behind.
    EXPECT_EQ(Storage(read), (std::vector<double>{3, 3, 1, 4, 1, 5, 5, 5}));
    EXPECT_EQ(read.GetMin(), -2.0f);
    // (5 - 1) / (2 - -2) = 1, recomputed from what was read.
    EXPECT_EQ(read.GetScale(), 1.0f);

    CDoubleLinearTable linear;
    const CDoubleLinearTable linearWritten = MakeTable<CDoubleLinearTable>({2, 4, 8}, 0, 1);
    Serialization::CMemDataObject linearStream;
    TLookupTableSerializer<CDoubleLinearTable>(&linearWritten).Serialize(linearStream);
    EXPECT_TRUE(TLookupTableDeSerializer<CDoubleLinearTable>(&linear).DeSerialize(linearStream));
    EXPECT_EQ(Storage(linear), (std::vector<double>{2, 4, 8, 8}));
}

TEST(TLookupTableDeSerializer, AbsentEntriesFollowTheStreamKind)
{
    const CDoubleLinearTable written = MakeTable<CDoubleLinearTable>({1, 2, 3}, 5, 7);
    for (const bool partial : {false, true})
    {
        CTestTreeStream stream(partial);
        TLookupTableSerializer<CDoubleLinearTable>(&written).Serialize(stream);
        stream.Remove("min");
        CDoubleLinearTable table = MakeTable<CDoubleLinearTable>({0, 0, 0}, 6, 9);
        const bool result = TLookupTableDeSerializer<CDoubleLinearTable>(&table).DeSerialize(stream);
        // A missing bound fails a full read, but the rest is still taken over: max and samples
        // come from the stream either way. The min becomes 0, or stays 6 in a partial read. This
        // differs from a rejected document, which changes nothing.
        EXPECT_EQ(result, partial);
        EXPECT_EQ(table.GetMin(), partial ? 6.0 : 0.0);
        EXPECT_EQ(table.GetMax(), 7.0);
        EXPECT_EQ(table.GetValue(2), 3.0);
    }

    // A full stream that names no count and no samples empties the table.
    CTestTreeStream empty;
    CDoubleLinearTable table = MakeTable<CDoubleLinearTable>({1, 2}, 0, 1);
    EXPECT_FALSE(TLookupTableDeSerializer<CDoubleLinearTable>(&table).DeSerialize(empty));
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Evaluate(0.5), 0.0);
}

TEST(TLookupTableDeSerializer, HostileDocumentsAreRejectedAndTheTableKept)
{
    using Table = CFloatSplineTable;
    // spoil damages a valid document in place. The lambdas below capture nothing, so they convert
    // to a plain function pointer.
    struct SHostile
    {
        const char* what;
        void (*spoil)(CTestTreeStream&);
        bool partial;
    };
    // Twelve bytes hold three floats, one short of the stored count. INT32_MAX / 4 + 1 is 2^29,
    // which at 4 bytes each makes 2^31, one more than int32 can hold, so a size computed in 32
    // bits would overflow and could match by accident.
    const SHostile cases[] = {
        {"12 bytes for 4 samples", [](CTestTreeStream& s) { s.WriteData("values", "abcdefghijkl", 12); }, false},
        {"no bytes for 4 samples", [](CTestTreeStream& s) { s.WriteData("values", "", 0); }, false},
        {"negative count", [](CTestTreeStream& s) { s.WriteInt32("valuesCount", -1); }, false},
        {"negative count, no samples",
         [](CTestTreeStream& s) {
             s.WriteInt32("valuesCount", -4);
             s.Remove("values");
         },
         false},
        {"forged count without samples",
         [](CTestTreeStream& s) {
             // Storage sized by this count alone would take about 8.6 GB of floats, so it must be
             // refused before any allocation.
             s.WriteInt32("valuesCount", INT32_MAX);
             s.Remove("values");
         },
         false},
        {"forged count with 4 samples", [](CTestTreeStream& s) { s.WriteInt32("valuesCount", INT32_MAX / 4 + 1); },
         false},
        {"count change without samples",
         [](CTestTreeStream& s) {
             // The table holds 3 samples. Even a partial read cannot accept a count of 5 without
             // values for the added ones.
             s.WriteInt32("valuesCount", 5);
             s.Remove("values");
         },
         true},
        {"NaN min", [](CTestTreeStream& s) { s.WriteFloat("min", std::numeric_limits<float>::quiet_NaN()); }, false},
        {"infinite max", [](CTestTreeStream& s) { s.WriteFloat("max", std::numeric_limits<float>::infinity()); },
         false},
        {"span past the float range",
         [](CTestTreeStream& s) {
             // Both bounds are finite, but max - min overflows to infinity in float.
             s.WriteFloat("min", -FLT_MAX);
             s.WriteFloat("max", FLT_MAX);
         },
         false},
        {"span too small for a finite scale",
         [](CTestTreeStream& s) {
             s.WriteFloat("min", 0.0f);
             // Finite and above min, yet the scale 3 / 1e-44 exceeds the float range.
             s.WriteFloat("max", 1e-44f);
         },
         false},
    };

    const Table document = MakeTable<Table>({0, 1, 4, 9}, 0, 3);
    for (const SHostile& c : cases)
    {
        CTestTreeStream stream;
        TLookupTableSerializer<Table>(&document).Serialize(stream);
        c.spoil(stream);
        // Set after writing and spoiling, so it affects the read alone.
        stream.SetPartial(c.partial);

        Table table = MakeTable<Table>({2, 3, 5}, -1, 1);
        const std::vector<double> before = Storage(table);
        TLookupTableDeSerializer<Table> reader(&table);
        EXPECT_FALSE(reader.DeSerialize(stream)) << c.what;
        EXPECT_TRUE(reader.IsRejected()) << c.what;
        EXPECT_EQ(table.GetCount(), 3) << c.what;
        EXPECT_EQ(table.GetMin(), -1.0f) << c.what;
        EXPECT_EQ(table.GetMax(), 1.0f) << c.what;
        EXPECT_EQ(Storage(table), before) << c.what;
        // Samples {2, 3, 5} over [-1, 1] put 0 at position 1, so the old table still answers 3.
        EXPECT_FLOAT_EQ(table.Evaluate(0.0f), 3.0f) << c.what;
    }
}
