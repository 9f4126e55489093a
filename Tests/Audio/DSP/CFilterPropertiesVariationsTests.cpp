/*
 * Drives a pair of property sets, start and end values, through the steps of an audio block and
 * checks the increments per sample between them. A change is written into the end set and flagged
 * there; PrepareVariations turns flagged entries into increments and shortens parameter ramps that
 * exceed a limit; CopyDirtyValues then carries the end values into the start set and empties the
 * lists. Setup comes before Init, and Init leaves the start set flagged until a commit clears it.
 * A ramp begins at the start value that the previous commit left, so the order of these steps
 * matters.
 */
#include "Audio/DSP/CFilterPropertiesVariations.h"

#include "Tests/Audio/DSP/FilterPropertiesTestFilter.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using TestSupport::CTestFilter;

constexpr double kTolerance = 1e-12;

// Two parameters, one string, two curves, one custom property; the variations set up
// and committed once, so both sets are clean and equal.
class CFilterPropertiesVariationsTest : public ::testing::Test
{
protected:
    CFilterPropertiesVariationsTest()
    {
        m_Filter.AddParam(0.0);
        m_Filter.AddParam(1.0);
        m_Filter.AddString("s");
        m_Filter.AddCurve(0.0);
        m_Filter.AddCurve(1.0);
        m_Filter.AddCustomProperty(&m_Live, 1);
        m_Variations.Setup(m_Filter, 2);
        EXPECT_TRUE(m_Variations.Init(m_Filter, 2));
        m_Variations.CopyDirtyValues(true);
    }

    // A value change as the plug-in core writes it, then the ramp of a later block.
    void RampParam(std::int32_t index, double endValue, std::int32_t blockLength,
                   const Containers::IConstValueVector<double>* rise, const Containers::IConstValueVector<double>* fall)
    {
        CFilterProperties& end = m_Variations.GetEndValues();
        end.GetParamsValues().SetValue(index, endValue);
        // Storing a value doesn't mark it as changed, so the flag is set separately, before
        // PrepareVariations and the commit look at it.
        end.GetDirtyFlags(kParamsKind).GetAt(index).SetDirty();
        m_Variations.GetStartValues().ClearDirty();
        m_Variations.PrepareVariations(blockLength, rise, fall);
    }

    double Variation(std::int32_t kind, std::int32_t index) const
    {
        // Entry 0 is there after PrepareVariations has met a change of this kind. After a commit
        // the list is empty, so the count has to be checked first.
        return m_Variations.GetVariations(kind).GetAt(0).GetValue(index);
    }
    double EndParam(std::int32_t index) const { return m_Variations.GetEndValues().GetParamsValues().GetValue(index); }
    double StartParam(std::int32_t index) const
    {
        return m_Variations.GetStartValues().GetParamsValues().GetValue(index);
    }

    int m_Live = 0;
    CTestFilter m_Filter;
    CFilterPropertiesVariations m_Variations;
};

TEST_F(CFilterPropertiesVariationsTest, InitLeavesDefaultsInBothSetsWithOnlyTheStartFlagged)
{
    CFilterPropertiesVariations fresh;
    fresh.Setup(m_Filter, 2);
    ASSERT_TRUE(fresh.Init(m_Filter, 2));
    // Both sets already hold the defaults, so there is nothing to ramp: the flags sit on the start
    // side and the lists stay empty.
    EXPECT_TRUE(CFilterProperties::AnyDirty(fresh.GetStartValues(), kParamsKind));
    EXPECT_TRUE(CFilterProperties::AnyDirty(fresh.GetStartValues(), kCustomPropertiesKind));
    EXPECT_FALSE(CFilterProperties::AnyDirty(fresh.GetEndValues()));
    EXPECT_EQ(fresh.GetEndValues().GetParamsValues().GetValue(1), 1.0);
    EXPECT_EQ(fresh.GetStartValues().GetParamsValues().GetValue(1), 1.0);
    for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
        EXPECT_EQ(fresh.GetVariations(kind).GetCount(), 0) << kind;
}

struct RampCase
{
    const char* name;
    double start;
    double end;
    std::int32_t blockLength;
    // No value means that a null vector is passed, which is not the same input as a vector holding
    // 0.0, though both come out as no limit.
    std::optional<double> rise;
    std::optional<double> fall;
    // Expected change per sample; endAfter is then start + increment * blockLength. From 0.0 to
    // 1.0 over 100 samples the full step is 0.01; a rise limit of 0.001 cuts it to 0.001, and the
    // end value becomes 0.1. The empty block is the exception: its increment is 0 and the end
    // value stays at 1.0.
    double increment;
    double endAfter;
};

TEST_F(CFilterPropertiesVariationsTest, RampsFollowTheLimitsOfTheirDirection)
{
    // Limits count by size, not by sign, and each applies to its own direction. A fall from 1.0
    // limited to 0.002 reaches 1.0 - 0.002 * 100 = 0.8, whether the limit is given as 0.002 or
    // -0.002. A limit of 0.5 is larger than the step of 0.01 and changes nothing.
    const RampCase cases[] = {
        {"rise without limits", 0.0, 1.0, 100, std::nullopt, std::nullopt, 0.01, 1.0},
        {"rise limited", 0.0, 1.0, 100, 0.001, std::nullopt, 0.001, 0.1},
        {"fall limited", 1.0, 0.0, 100, std::nullopt, 0.002, -0.002, 0.8},
        // A fall limit handed over with a sign still slows the fall; it never turns it round.
        {"fall limit given negative", 1.0, 0.0, 100, std::nullopt, -0.002, -0.002, 0.8},
        {"rise limit given negative", 0.0, 1.0, 100, -0.001, std::nullopt, 0.001, 0.1},
        {"limit 0 is none", 0.0, 1.0, 100, 0.0, 0.0, 0.01, 1.0},
        {"rise limit ignores a fall", 1.0, 0.0, 100, 0.001, std::nullopt, -0.01, 0.0},
        {"fall limit ignores a rise", 0.0, 1.0, 100, std::nullopt, 0.001, 0.01, 1.0},
        {"limit above the ramp", 0.0, 1.0, 100, 0.5, 0.5, 0.01, 1.0},
        {"empty block", 0.0, 1.0, 0, 0.001, 0.001, 0.0, 1.0},
    };
    for (const RampCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The start set is moved to the case's start value by way of a flagged end value and a
        // commit.
        m_Variations.GetEndValues().GetParamsValues().SetValue(0, c.start);
        m_Variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
        m_Variations.CopyDirtyValues(true);
        ASSERT_EQ(StartParam(0), c.start);

        CDynamicParamsValues rise(2);
        CDynamicParamsValues fall(2);
        rise.SetValue(0, c.rise.value_or(0.0));
        fall.SetValue(0, c.fall.value_or(0.0));
        RampParam(0, c.end, c.blockLength, c.rise ? &rise : nullptr, c.fall ? &fall : nullptr);

        ASSERT_EQ(m_Variations.GetVariations(kParamsKind).GetCount(), 1);
        EXPECT_NEAR(Variation(kParamsKind, 0), c.increment, kTolerance);
        EXPECT_EQ(Variation(kParamsKind, 1), 0.0);
        EXPECT_NEAR(EndParam(0), c.endAfter, kTolerance);
        // Preparing may pull the end value back but leaves the start value alone until the commit.
        EXPECT_EQ(StartParam(0), c.start);
        EXPECT_EQ(m_Variations.GetVariations(kStringsKind).GetCount(), 0);
        EXPECT_EQ(m_Variations.GetVariations(kCurvesKind).GetCount(), 0);
        m_Variations.CopyDirtyValues(true);
    }
}

TEST_F(CFilterPropertiesVariationsTest, LimitedRampContinuesFromWhereTheBlockEnded)
{
    CDynamicParamsValues rise(2);
    rise.SetValue(0, 0.001);
    RampParam(0, 1.0, 100, &rise, nullptr);
    m_Variations.CopyDirtyValues(true);
    EXPECT_NEAR(StartParam(0), 0.1, kTolerance);

    // The first block replaced the wanted 1.0 with the 0.1 it could reach, so the target has to be
    // written again. The second ramp then runs from 0.1 to 0.1 + 0.001 * 100 = 0.2.
    RampParam(0, 1.0, 100, &rise, nullptr);
    EXPECT_NEAR(Variation(kParamsKind, 0), 0.001, kTolerance);
    EXPECT_NEAR(EndParam(0), 0.2, kTolerance);
}

TEST_F(CFilterPropertiesVariationsTest, ObjectChangeGetsOneOverNOnlyAtItsIndex)
{
    CFilterProperties& end = m_Variations.GetEndValues();
    ICurveItem* curve = CFilterProperties::CreateCurveItem(new Math::CConstantFunction(5.0));
    end.GetCurves().SetValue(1, *curve);
    // The set took its own reference in SetValue, so the creator's one is given back here.
    curve->Release();
    end.GetDirtyFlags(kCurvesKind).GetAt(1).SetDirty();
    m_Variations.PrepareVariations(64, nullptr, nullptr);

    EXPECT_EQ(m_Variations.GetVariations(kParamsKind).GetCount(), 0);
    EXPECT_EQ(m_Variations.GetVariations(kStringsKind).GetCount(), 0);
    ASSERT_EQ(m_Variations.GetVariations(kCurvesKind).GetCount(), 1);
    EXPECT_EQ(Variation(kCurvesKind, 0), 0.0);
    // A changed curve gets 1/64 = 0.015625 per sample, which adds up to 1 over the block. The
    // value is exact in binary and needs no tolerance.
    EXPECT_EQ(Variation(kCurvesKind, 1), 1.0 / 64);

    // The flag is still set because nothing was committed. A length of 0 gives an increment of 0
    // instead of a division by zero, and the list again has one entry, not two.
    m_Variations.PrepareVariations(0, nullptr, nullptr);
    ASSERT_EQ(m_Variations.GetVariations(kCurvesKind).GetCount(), 1);
    EXPECT_EQ(Variation(kCurvesKind, 1), 0.0);
}

TEST_F(CFilterPropertiesVariationsTest, CommitLeavesEqualCleanSetsAndEmptyLists)
{
    CFilterProperties& end = m_Variations.GetEndValues();
    ICurveItem* curve = CFilterProperties::CreateCurveItem(new Math::CConstantFunction(5.0));
    end.GetCurves().SetValue(0, *curve);
    curve->Release();
    end.GetDirtyFlags(kCurvesKind).GetAt(0).SetDirty();
    // RampParam clears flags in the start set only, so the curve change above is still pending and
    // one commit takes both.
    RampParam(1, 3.0, 10, nullptr, nullptr);

    m_Variations.CopyDirtyValues(true);
    const IConstFilterProperties& start = m_Variations.GetStartValues();
    const IConstFilterProperties& after = m_Variations.GetEndValues();
    EXPECT_FALSE(CFilterProperties::AnyDirty(start));
    EXPECT_FALSE(CFilterProperties::AnyDirty(after));
    for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
        EXPECT_EQ(m_Variations.GetVariations(kind).GetCount(), 0) << kind;
    for (std::int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(start.GetParamsValues().GetValue(i), after.GetParamsValues().GetValue(i));
    EXPECT_EQ(start.GetParamsValues().GetValue(1), 3.0);
    EXPECT_EQ(&start.GetCurves().GetValue(0), &after.GetCurves().GetValue(0));
    EXPECT_EQ(start.GetCurves().GetValue(0).Get().Evaluate(0.0), 5.0);
    EXPECT_EQ(start.GetCurves().GetValue(0).GetRefCount(), 2);
    // Untouched since Init: each set holds its own clone of the default.
    EXPECT_TRUE(start.GetCustomProperties().GetValue(0).Get().Equals(after.GetCustomProperties().GetValue(0).Get()));
}

TEST_F(CFilterPropertiesVariationsTest, CommitWithoutClearingAppliesTheChangeAtOnce)
{
    m_Variations.GetEndValues().GetParamsValues().SetValue(0, 0.5);
    m_Variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
    // Without PrepareVariations there is no ramp: the start value jumps from 0.0 to 0.5. Passing
    // false leaves the flag on the start set, where the change can still be seen, while the end
    // set is clean.
    m_Variations.CopyDirtyValues(false);

    const IConstFilterProperties& start = m_Variations.GetStartValues();
    EXPECT_TRUE(start.GetDirtyFlags(kParamsKind).GetAt(0).IsDirty());
    EXPECT_FALSE(start.GetDirtyFlags(kParamsKind).GetAt(1).IsDirty());
    EXPECT_FALSE(CFilterProperties::AnyDirty(m_Variations.GetEndValues()));
    EXPECT_EQ(StartParam(0), 0.5);
    EXPECT_EQ(EndParam(0), 0.5);
    EXPECT_EQ(m_Variations.GetVariations(kParamsKind).GetCount(), 0);
}

TEST_F(CFilterPropertiesVariationsTest, TrimDropsTrailingZeroEntriesOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TrimCase
    {
        std::vector<std::vector<double>> entries;
        std::int32_t kept;
    };
    // Trimming drops entries from the back until one holds a non-zero value, so a zero entry in
    // front of that one stays: the third case keeps 2. NaN doesn't count as non-zero, so an entry
    // of NaN and 0.0 is dropped.
    const TrimCase cases[] = {
        {{{0.0, 0.0}}, 0},
        {{{0.5, 0.0}, {0.0, 0.0}}, 1},
        {{{0.0, 0.0}, {0.0, -0.25}}, 2},
        {{{nan, 0.0}}, 0},
        {{{0.0, 0.0}, {0.0, 0.0}}, 0},
    };
    CVariationList& list = m_Variations.GetVariations(kParamsKind);
    for (const TrimCase& c : cases)
    {
        list.GetVector().SetSize(static_cast<std::int32_t>(c.entries.size()));
        for (std::size_t e = 0; e < c.entries.size(); ++e)
            for (std::size_t i = 0; i < c.entries[e].size(); ++i)
                list.GetVector()[static_cast<std::int32_t>(e)].SetValue(static_cast<std::int32_t>(i), c.entries[e][i]);
        // Trimming lowers the count but must keep the storage, or a later block would have to
        // allocate again.
        const std::int32_t capacity = list.GetVector().GetCapacity();
        CFilterPropertiesVariations::TrimTrailingZeroVariations(list);
        EXPECT_EQ(list.GetCount(), c.kept);
        EXPECT_EQ(list.GetVector().GetCapacity(), capacity);
    }
}

TEST_F(CFilterPropertiesVariationsTest, ReleaseObjectsDropsBothSetsItems)
{
    m_Variations.ReleaseObjects();
    EXPECT_EQ(m_Live, 1);
    EXPECT_EQ(m_Variations.GetStartValues().GetCustomProperties().GetItem(0), nullptr);
    EXPECT_EQ(m_Variations.GetEndValues().GetCustomProperties().GetItem(0), nullptr);
    EXPECT_EQ(m_Variations.GetStartValues().GetCustomProperties().GetCount(), 1);
    EXPECT_EQ(StartParam(1), 1.0);
}

TEST_F(CFilterPropertiesVariationsTest, BlockOperationsAllocateNothingOnceSetUp)
{
    // Set up for no entries at all: the block operations still find entry 0 in place.
    CFilterPropertiesVariations variations;
    variations.Setup(m_Filter, 0);
    ASSERT_TRUE(variations.Init(m_Filter, 0));
    CDynamicParamsValues rise(2, nullptr);
    rise.SetValue(0, 0.001);
    // The test keeps its own reference, so no release inside the counted part is the last one for
    // this curve.
    ICurveItem* curve = CFilterProperties::CreateCurveItem(new Math::CConstantFunction(5.0));

    {
        Corvel::Test::CAllocationCounter counter;
        variations.CopyDirtyValues(false);
        for (int block = 0; block < 3; ++block)
        {
            CFilterProperties& end = variations.GetEndValues();
            // The wanted values are 1, 2 and 3, but the rise limit allows 0.001 * 128 = 0.128 per
            // block, so parameter 0 reaches about 0.128, 0.256 and 0.384.
            end.GetParamsValues().SetValue(0, 1.0 + block);
            end.GetDirtyFlags(kParamsKind).GetAt(0).SetDirty();
            // The index runs 0, 1, 0, so the third block stores the curve over itself in entry 0.
            end.GetCurves().SetValue(block % 2, *curve);
            end.GetDirtyFlags(kCurvesKind).GetAt(block % 2).SetDirty();
            variations.GetStartValues().ClearDirty();
            variations.PrepareVariations(128, &rise, nullptr);
            CFilterPropertiesVariations::TrimTrailingZeroVariations(variations.GetVariations(kParamsKind));
            variations.CopyDirtyValues(true);
        }
        variations.ReleaseObjects();
        EXPECT_EQ(counter.GetCount(), 0u);
    }
    // Just the creator's reference is left, so both sets have given up theirs.
    EXPECT_EQ(curve->GetRefCount(), 1);
    curve->Release();
}

} // namespace
} // namespace Corvel::Audio::DSP
