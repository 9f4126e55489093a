/*
 * Exercises a set of filter property values: parameters as plain numbers, and strings, curves,
 * surfaces and custom properties as reference-counted items, with a dirty flag per entry. A test
 * filter supplies counts and defaults; InitFromFilter clones the defaults into a set, and
 * CopyDirtyValuesFrom or assignment passes items on to other sets by sharing them. Ownership is
 * checked through reference counts and through a counter of live custom values. Further tests
 * cover resizing, working without allocation and releasing from two threads.
 */
#include "Audio/DSP/CFilterProperties.h"

#include "Tests/Audio/DSP/FilterPropertiesTestFilter.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace Corvel::Audio::DSP {
namespace {

using TestSupport::CCountedPropertyValue;
using TestSupport::CTestFilter;

// Two parameters, one string, one curve, one surface, one custom property.
class CFilterPropertiesTest : public ::testing::Test
{
protected:
    CFilterPropertiesTest()
    {
        m_Filter.AddParam(0.25);
        m_Filter.AddParam(3.0);
        m_Filter.AddString("abc");
        m_Filter.AddCurve(2.5);
        m_Filter.AddSurface(-1.5);
        m_Filter.AddCustomProperty(&m_Live, 7);
    }

    // Declared before the filter and so destroyed after it, because the filter's custom value
    // counts itself through this address. With no set alive it reads 1.
    int m_Live = 0;
    CTestFilter m_Filter;
};

// Walks the flags of one kind and adds up the dirty ones, where AnyDirty tells only whether there
// is one.
std::int32_t FlagCount(const IConstFilterProperties& set, std::int32_t kind)
{
    std::int32_t count = 0;
    const auto& flags = set.GetDirtyFlags(kind);
    for (std::int32_t i = 0; i < flags.GetCount(); ++i)
        count += flags.GetAt(i).IsDirty() ? 1 : 0;
    return count;
}

TEST(CFilterPropertiesEmptyTest, DefaultSetHasNoValuesAndNoFlags)
{
    CFilterProperties set;
    EXPECT_EQ(set.GetParamsValues().GetCount(), 0);
    EXPECT_EQ(set.GetStrings().GetCount(), 0);
    EXPECT_EQ(set.GetCurves().GetCount(), 0);
    EXPECT_EQ(set.GetSurfaces().GetCount(), 0);
    EXPECT_EQ(set.GetCustomProperties().GetCount(), 0);
    for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
    {
        EXPECT_EQ(set.GetDirtyFlags(kind).GetCount(), 0) << kind;
        EXPECT_FALSE(CFilterProperties::AnyDirty(set, kind)) << kind;
    }
    EXPECT_FALSE(CFilterProperties::AnyDirty(set));
    // Kinds just outside the valid range of 0 to kPropertyKindCount - 1 are accepted and answer
    // false.
    EXPECT_FALSE(CFilterProperties::AnyDirty(set, -1));
    EXPECT_FALSE(CFilterProperties::AnyDirty(set, kPropertyKindCount));
}

TEST_F(CFilterPropertiesTest, InitFromFilterTakesClonesOfEveryDefaultAndFlagsThem)
{
    {
        CFilterProperties set;
        ASSERT_TRUE(set.InitFromFilter(m_Filter));

        ASSERT_EQ(set.GetParamsValues().GetCount(), 2);
        EXPECT_EQ(set.GetParamsValues().GetValue(0), 0.25);
        EXPECT_EQ(set.GetParamsValues().GetValue(1), 3.0);
        EXPECT_STREQ(set.GetStrings().GetValue(0).Get(), "abc");
        // Equal text at a different address shows that the set holds its own copy and doesn't lean
        // on the filter's buffer.
        EXPECT_NE(set.GetStrings().GetValue(0).Get(), m_Filter.GetInputStringsInfo().GetAt(0).GetDefaultText());

        const ICurveItem& curve = set.GetCurves().GetValue(0);
        EXPECT_EQ(curve.GetRefCount(), 1);
        EXPECT_NE(&curve.Get(), &m_Filter.GetInputCurvesInfo().GetAt(0).GetDefaultFunction());
        EXPECT_EQ(curve.Get().Evaluate(100.0), 2.5);
        EXPECT_EQ(set.GetSurfaces().GetValue(0).GetRefCount(), 1);
        EXPECT_EQ(set.GetSurfaces().GetValue(0).Get().Evaluate(1.0, 2.0), -1.5);
        EXPECT_EQ(set.GetCustomProperties().GetValue(0).GetRefCount(), 1);
        EXPECT_EQ(m_Live, 2); // the description's default and the set's clone

        EXPECT_EQ(FlagCount(set, kParamsKind), 2);
        for (std::int32_t kind = kStringsKind; kind < kPropertyKindCount; ++kind)
            EXPECT_EQ(FlagCount(set, kind), 1) << kind;
        EXPECT_TRUE(CFilterProperties::AnyDirty(set));

        set.ClearDirty();
        EXPECT_FALSE(CFilterProperties::AnyDirty(set));

        // A second init replaces every item; the previous ones are released.
        ASSERT_TRUE(set.InitFromFilter(m_Filter));
        // Still 2 and not 3: the first clone went when the second took its place.
        EXPECT_EQ(m_Live, 2);
    }
    EXPECT_EQ(m_Live, 1);
}

TEST_F(CFilterPropertiesTest, SetSizeFromFilterKeepsValuesAndClearsWhatIsNew)
{
    CFilterProperties set;
    ASSERT_TRUE(set.InitFromFilter(m_Filter));
    // Flag 1 is cleared and its value then changed from 3.0 to 9.0. Writing a value doesn't set
    // the flag, and resizing must bring back neither the default nor the flag.
    set.GetDirtyFlags(kParamsKind).GetAt(1).ClearDirty();
    set.GetParamsValues().SetValue(1, 9.0);
    IStringItem* text = &set.GetStrings().GetValue(0);

    set.SetSizeFromFilter(m_Filter);
    EXPECT_EQ(set.GetParamsValues().GetValue(1), 9.0);
    EXPECT_TRUE(set.GetDirtyFlags(kParamsKind).GetAt(0).IsDirty());
    EXPECT_FALSE(set.GetDirtyFlags(kParamsKind).GetAt(1).IsDirty());
    EXPECT_EQ(&set.GetStrings().GetValue(0), text);

    m_Filter.AddParam(5.0);
    m_Filter.AddString("def");
    // Growing doesn't fill new object entries from the filter's defaults: the new string is null
    // until an item is stored. It is read with GetItem, which can return null, since GetValue
    // returns a reference.
    set.SetSizeFromFilter(m_Filter);
    ASSERT_EQ(set.GetParamsValues().GetCount(), 3);
    EXPECT_EQ(set.GetParamsValues().GetValue(1), 9.0);
    EXPECT_FALSE(set.GetDirtyFlags(kParamsKind).GetAt(2).IsDirty());
    ASSERT_EQ(set.GetStrings().GetCount(), 2);
    EXPECT_EQ(set.GetStrings().GetItem(0), text);
    EXPECT_EQ(set.GetStrings().GetItem(1), nullptr);
    EXPECT_FALSE(set.GetDirtyFlags(kStringsKind).GetAt(1).IsDirty());
}

// Shrinking keeps the storage; what comes back within it must start clear and empty,
// not with the states and items the dropped entries had.
TEST_F(CFilterPropertiesTest, EntriesRegainedWithinStorageStartClearAndEmpty)
{
    CFilterProperties set;
    ASSERT_TRUE(set.InitFromFilter(m_Filter));
    EXPECT_EQ(m_Live, 2);

    set.SetCounts(2, 1, 1, 1, 0);
    EXPECT_EQ(m_Live, 1); // the dropped custom value is released at once
    set.SetCounts(2, 1, 1, 1, 1);
    EXPECT_EQ(set.GetCustomProperties().GetItem(0), nullptr);
    EXPECT_FALSE(set.GetDirtyFlags(kCustomPropertiesKind).GetAt(0).IsDirty());

    // One kind resized alone: the kinds whose counts stay keep their entries and flags.
    IStringItem* text = set.GetStrings().GetItem(0);
    set.SetCounts(1, 1, 1, 1, 1);
    set.SetCounts(2, 1, 1, 1, 1);
    // Entry 1 held 3.0 before the shrink and comes back as 0.0, while entry 0 was never dropped
    // and keeps its flag.
    EXPECT_EQ(set.GetParamsValues().GetValue(1), 0.0);
    EXPECT_FALSE(set.GetDirtyFlags(kParamsKind).GetAt(1).IsDirty());
    EXPECT_TRUE(set.GetDirtyFlags(kParamsKind).GetAt(0).IsDirty());
    EXPECT_EQ(set.GetStrings().GetItem(0), text);
    EXPECT_TRUE(set.GetDirtyFlags(kStringsKind).GetAt(0).IsDirty());
}

TEST_F(CFilterPropertiesTest, CopyDirtyValuesFromTakesOnlyFlaggedIndexesThatBothHave)
{
    CFilterProperties source;
    ASSERT_TRUE(source.InitFromFilter(m_Filter));
    source.ClearDirty();
    // Value and flag are set separately, and the copy goes by the flag alone: curve 0 is flagged
    // without being changed and is still taken.
    source.GetParamsValues().SetValue(1, -4.0);
    source.GetDirtyFlags(kParamsKind).GetAt(1).SetDirty();
    source.GetDirtyFlags(kCurvesKind).GetAt(0).SetDirty();
    ICurveItem& sharedCurve = source.GetCurves().GetValue(0);

    CTestFilter smaller;
    smaller.AddParam(1.0);
    smaller.AddCurve(0.0);
    CFilterProperties target;
    ASSERT_TRUE(target.InitFromFilter(smaller));
    target.ClearDirty();

    // The source's parameter 1 lies beyond the target.
    EXPECT_TRUE(target.CopyDirtyValuesFrom(source));
    EXPECT_EQ(target.GetParamsValues().GetValue(0), 1.0);
    EXPECT_FALSE(target.GetDirtyFlags(kParamsKind).GetAt(0).IsDirty());
    // The curve alone makes the result true. Its item is shared, not cloned, so the count becomes
    // 2 here and 3 once the wider set below takes it too.
    EXPECT_EQ(&target.GetCurves().GetValue(0), &sharedCurve);
    EXPECT_EQ(sharedCurve.GetRefCount(), 2);
    EXPECT_TRUE(target.GetDirtyFlags(kCurvesKind).GetAt(0).IsDirty());

    CFilterProperties wide;
    ASSERT_TRUE(wide.InitFromFilter(m_Filter));
    wide.ClearDirty();
    EXPECT_TRUE(wide.CopyDirtyValuesFrom(source));
    EXPECT_EQ(wide.GetParamsValues().GetValue(1), -4.0);
    EXPECT_EQ(FlagCount(wide, kParamsKind), 1);
    EXPECT_EQ(sharedCurve.GetRefCount(), 3);

    source.ClearDirty();
    CFilterProperties untouched;
    ASSERT_TRUE(untouched.InitFromFilter(m_Filter));
    untouched.ClearDirty();
    IStringItem* text = &untouched.GetStrings().GetValue(0);
    // With no flag set nothing is taken and the result is false, so a caller can tell whether
    // anything was copied.
    EXPECT_FALSE(untouched.CopyDirtyValuesFrom(source));
    EXPECT_EQ(&untouched.GetStrings().GetValue(0), text);
    EXPECT_EQ(untouched.GetParamsValues().GetValue(1), 3.0);
    EXPECT_FALSE(CFilterProperties::AnyDirty(untouched));
}

TEST_F(CFilterPropertiesTest, CopyAssignmentSharesItemsAndCopiesFlags)
{
    CFilterProperties source;
    ASSERT_TRUE(source.InitFromFilter(m_Filter));
    // The copy starts with its string flag set, so this cleared flag shows that assignment
    // overwrites flags and doesn't merely add to them.
    source.GetDirtyFlags(kStringsKind).GetAt(0).ClearDirty();

    CFilterProperties copy;
    ASSERT_TRUE(copy.InitFromFilter(m_Filter));
    // One value in the filter's description and one clone in each of the two sets.
    EXPECT_EQ(m_Live, 3);
    copy = source;
    EXPECT_EQ(m_Live, 2); // the copy's own value was released

    EXPECT_EQ(&copy.GetCurves().GetValue(0), &source.GetCurves().GetValue(0));
    EXPECT_EQ(source.GetCurves().GetValue(0).GetRefCount(), 2);
    EXPECT_EQ(source.GetCustomProperties().GetValue(0).GetRefCount(), 2);
    EXPECT_EQ(copy.GetParamsValues().GetValue(1), 3.0);
    for (std::int32_t kind = 0; kind < kPropertyKindCount; ++kind)
        for (std::int32_t i = 0; i < source.GetDirtyFlags(kind).GetCount(); ++i)
            EXPECT_EQ(copy.GetDirtyFlags(kind).GetAt(i).IsDirty(), source.GetDirtyFlags(kind).GetAt(i).IsDirty());
}

TEST_F(CFilterPropertiesTest, StoringTheHeldItemAgainKeepsItAlive)
{
    CFilterProperties set;
    ASSERT_TRUE(set.InitFromFilter(m_Filter));
    ICustomPropertyItem& value = set.GetCustomProperties().GetValue(0);
    // The new reference has to be taken before the old one is dropped. In the other order the
    // count would go from 1 to 0 and free the item being stored.
    set.GetCustomProperties().SetValue(0, value);
    EXPECT_EQ(value.GetRefCount(), 1);
    EXPECT_EQ(m_Live, 2);
}

TEST_F(CFilterPropertiesTest, ReleaseObjectsEmptiesEntriesAndKeepsTheRest)
{
    CFilterProperties set;
    ASSERT_TRUE(set.InitFromFilter(m_Filter));
    set.ReleaseObjects();
    EXPECT_EQ(m_Live, 1);
    EXPECT_EQ(set.GetStrings().GetItem(0), nullptr);
    EXPECT_EQ(set.GetCurves().GetItem(0), nullptr);
    EXPECT_EQ(set.GetSurfaces().GetItem(0), nullptr);
    EXPECT_EQ(set.GetCustomProperties().GetItem(0), nullptr);
    EXPECT_EQ(set.GetStrings().GetCount(), 1);
    EXPECT_EQ(set.GetCustomProperties().GetCount(), 1);
    EXPECT_EQ(set.GetParamsValues().GetValue(0), 0.25);
    // The curve is gone but its flag stays, so a dirty flag doesn't promise that an item is
    // present.
    EXPECT_EQ(FlagCount(set, kCurvesKind), 1);
}

TEST_F(CFilterPropertiesTest, AudioThreadOperationsAllocateNothing)
{
    CFilterProperties source;
    ASSERT_TRUE(source.InitFromFilter(m_Filter));
    CFilterProperties target;
    ASSERT_TRUE(target.InitFromFilter(m_Filter));
    target.ClearDirty();

    // Created after both sets are built, so their allocations don't count. The filter hasn't
    // changed since, so SetSizeFromFilter has nothing to grow.
    Corvel::Test::CAllocationCounter counter;
    target.SetSizeFromFilter(m_Filter);
    EXPECT_TRUE(target.CopyDirtyValuesFrom(source));
    EXPECT_TRUE(CFilterProperties::AnyDirty(target));
    target.ClearDirty();
    target.ReleaseObjects();
    source.ReleaseObjects();
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(m_Live, 1);
}

// The last release frees a shared value on whichever thread makes it.
TEST_F(CFilterPropertiesTest, SetsOnTwoThreadsReleaseSharedItemsOnce)
{
    for (int round = 0; round < 20; ++round)
    {
        CFilterProperties modelSide;
        ASSERT_TRUE(modelSide.InitFromFilter(m_Filter));
        CFilterProperties audioSide;
        // Both sets now hold the same items with one reference each, so whichever thread releases
        // second frees them.
        audioSide = modelSide;
        std::thread audio([&audioSide] { audioSide.ReleaseObjects(); });
        modelSide.ReleaseObjects();
        audio.join();
        // Read after the join, when both releases are finished. A value still held by a set would
        // make it 2.
        EXPECT_EQ(m_Live, 1);
    }
}

TEST(CFilterPropertiesItemsTest, CreatedItemsHoldOneReferenceAndOwnTheirObject)
{
    int live = 0;
    // The item takes over the object passed in and begins with one reference, which its creator
    // must release. Release returns the count that is left, and at 0 the object goes with the
    // item.
    ICustomPropertyItem* value = CFilterProperties::CreateCustomPropertyItem(new CCountedPropertyValue(&live, 3));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetRefCount(), 1);
    EXPECT_TRUE(value->Get().Equals(CCountedPropertyValue(&live, 3)));
    EXPECT_EQ(value->Release(), 0);
    EXPECT_EQ(live, 0);

    // Null is treated differently by kind: no curve item is created at all, while a string item is
    // created and holds an empty text.
    EXPECT_EQ(CFilterProperties::CreateCurveItem(nullptr), nullptr);
    IStringItem* empty = CFilterProperties::CreateStringItem(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->Get(), "");
    empty->Release();
}

} // namespace
} // namespace Corvel::Audio::DSP
