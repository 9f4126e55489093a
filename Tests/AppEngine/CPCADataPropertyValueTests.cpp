/*
 * Checks that a PCA property value keeps its analysis and its map in step when it is written,
 * read, cloned, compared or refused. Most tests start from MakeAnalysis over the shared sets, five
 * sets of three variables, and look at the samples through GetAnalysis and at the map through
 * Project or Synthesize. Stored values are built by hand as two counts and a block of doubles, so
 * that counts and data can disagree. After a refusal both the samples and the map have to be gone.
 */
#include "AppEngine/CPCADataPropertyValue.h"

#include "Runtime/CObjectsFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/AppEngine/PCActionsTestSupport.h"
#include "Tests/Support/XmlRoundTrip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::ModelActions::CPCADataPropertyValue;
using AppEngine::Test::kSets;
using AppEngine::Test::MakeAnalysis;
using DataModel::Objects::IDynamicPropertyValue;

TEST(CPCADataPropertyValue, SerializedValueReadsBackEqualWithItsMapRebuilt)
{
    const CPCADataPropertyValue value = MakeAnalysis(kSets);
    CPCADataPropertyValue read;
    ASSERT_TRUE(Corvel::Test::XmlRoundTrip(value, read));
    EXPECT_TRUE(read.Equals(value));
    EXPECT_TRUE(value.Equals(read));
    EXPECT_EQ(read.GetAnalysis().GetVariablesCount(), 3);

    // The read value places the sets where the original does.
    for (const std::vector<double>& set : kSets)
    {
        // Project takes a pointer to non-const data, so both maps get their own copy. The outputs
        // start at different numbers, -1 and -2: a Project that wrote nothing would fail the
        // comparison.
        std::vector<double> a = set, b = set;
        double xa = -1, ya = -1, xb = -2, yb = -2;
        value.GetMap().Project(a.data(), xa, ya);
        read.GetMap().Project(b.data(), xb, yb);
        EXPECT_DOUBLE_EQ(xa, xb);
        EXPECT_DOUBLE_EQ(ya, yb);
    }
}

TEST(CPCADataPropertyValue, CloneHasItsOwnMap)
{
    std::unique_ptr<CPCADataPropertyValue> clone;
    {
        const CPCADataPropertyValue value = MakeAnalysis(kSets);
        // The caller owns what Clone returns, hence the unique_ptr, which outlives the original's
        // scope.
        clone.reset(static_cast<CPCADataPropertyValue*>(value.Clone()));
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->Equals(value));
    }
    // The original is gone: the clone's map must not point into it.
    std::vector<double> values(3, 0.0);
    // Synthesize answers -1 when there is no map, so a result of 0 or more shows that the clone
    // has one.
    EXPECT_GE(clone->GetMap().Synthesize(values.data(), 0.5, 0.5), 0);
}

TEST(CPCADataPropertyValue, EqualsComparesEveryElementAndTheShape)
{
    const CPCADataPropertyValue value = MakeAnalysis(kSets);
    std::vector<std::vector<double>> changed = kSets;
    // A change of 1e-12 in a single element must already make the values unequal: Equals is no
    // approximate comparison.
    changed[4][2] += 1e-12;
    std::vector<std::vector<double>> fewer(kSets.begin(), kSets.end() - 1);
    EXPECT_FALSE(value.Equals(MakeAnalysis(changed)));
    EXPECT_FALSE(value.Equals(MakeAnalysis(fewer)));
    EXPECT_FALSE(value.Equals(MakeAnalysis({})));
    EXPECT_TRUE(MakeAnalysis({}).Equals(CPCADataPropertyValue()));
}

TEST(CPCADataPropertyValue, RuntimeFactoryMakesItOnlyForItsTwoIdentifiers)
{
    void* made = Runtime::CreateObject(CPCADataPropertyValue::kClassID, IDynamicPropertyValue::kInterfaceID);
    ASSERT_NE(made, nullptr);
    // The pointer is cast to the interface that was asked for, not to the concrete class. The
    // unique_ptr then owns the object.
    std::unique_ptr<IDynamicPropertyValue> value(static_cast<IDynamicPropertyValue*>(made));
    EXPECT_STREQ(value->GetTypeID(), "{8A0BC79F-ADAB-4435-9537-FBEF9CBB138C}");
    EXPECT_NE(CPCADataPropertyValue::Cast(*value), nullptr);
    EXPECT_EQ(Runtime::CreateObject(CPCADataPropertyValue::kClassID, "{00000000-0000-0000-0000-000000000000}"),
              nullptr);
    EXPECT_EQ(value->GetInterface(IDynamicPropertyValue::kInterfaceID), nullptr) << "cast by its type name only";
}

// Stored values come from presets and the clipboard: counts that do not fit the data, or
// no memory could hold, are refused whole and leave an empty value.
struct SHostileValueCase
{
    const char* what;
    std::int64_t variables;
    std::int64_t values;
    std::int64_t storedDoubles; // -1: no "binary_data"
};

class CPCADataPropertyValueHostile : public ::testing::TestWithParam<SHostileValueCase>
{
};

// The fitting block for 3 variables and 5 values is 15 doubles, or 120 bytes. With 14 it is too
// short and with 16 too long: the size must match exactly, not merely suffice.
TEST_P(CPCADataPropertyValueHostile, IsRefusedAndEmptiesTheValue)
{
    const SHostileValueCase& c = GetParam();
    Serialization::CXmlDataObject stream("Value");
    stream.WriteInt64("variables_count", c.variables);
    stream.WriteInt64("values_count", c.values);
    if (c.storedDoubles >= 0)
    {
        const std::vector<double> data(static_cast<std::size_t>(c.storedDoubles), 0.5);
        stream.WriteData("binary_data", data.data(), data.size() * sizeof(double));
    }
    // Starting from a filled value shows that the refusal itself empties it.
    CPCADataPropertyValue value = MakeAnalysis(kSets);
    EXPECT_FALSE(value.DeSerialize(stream)) << c.what;
    EXPECT_EQ(value.GetAnalysis().GetSamples().size(), 0) << c.what;
    EXPECT_TRUE(value.Equals(CPCADataPropertyValue())) << c.what;
    std::vector<double> values(3, 0.0);
    EXPECT_EQ(value.GetMap().Synthesize(values.data(), 0.5, 0.5), -1) << c.what << ": no map is left";
}

INSTANTIATE_TEST_SUITE_P(Counts, CPCADataPropertyValueHostile,
                         ::testing::Values(SHostileValueCase{"negative variables", -3, 5, 15},
                                           SHostileValueCase{"negative values", 3, -5, 15},
                                           SHostileValueCase{"huge values", 3, std::int64_t{1} << 40, 15},
                                           SHostileValueCase{"product beyond the bound", 1000, 100000, 15},
                                           SHostileValueCase{"too many variables", 100000, 1, 15},
                                           SHostileValueCase{"short data", 3, 5, 14},
                                           SHostileValueCase{"long data", 3, 5, 16},
                                           SHostileValueCase{"no data", 3, 5, -1}));

TEST(CPCADataPropertyValue, ZeroCountsClearTheValue)
{
    const struct
    {
        // A zero in either count is a valid empty value, even beside a nonzero count and without
        // "binary_data". DeSerialize therefore returns true here, unlike for the refused counts
        // above, but the old samples go all the same.
        std::int64_t variables, values;
    } cases[] = {{0, 5}, {3, 0}, {0, 0}};
    for (const auto& c : cases)
    {
        Serialization::CXmlDataObject stream("Value");
        stream.WriteInt64("variables_count", c.variables);
        stream.WriteInt64("values_count", c.values);
        CPCADataPropertyValue value = MakeAnalysis(kSets);
        EXPECT_TRUE(value.DeSerialize(stream));
        EXPECT_EQ(value.GetAnalysis().GetSamples().size(), 0);
    }
}

} // namespace
