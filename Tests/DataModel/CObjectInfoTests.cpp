/*
 * Checks how CObjectInfo stores its name, comment and metadata, who owns the metadata, and when a
 * change is announced. Ownership is followed through CFakeMetadata's count of living instances,
 * and notifications through a counter whose Take returns the count since the previous call.
 * Several tests put their objects in an inner block so that the final instance count is read after
 * the destructors have run.
 */
#include "DataModel/CObjectInfo.h"

#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/FakeMetadata.h"

#include <gtest/gtest.h>

using Corvel::DataModel::CObjectInfo;
using Corvel::Test::CFakeMetadata;
using Corvel::Test::CNotificationCounter;

namespace {

// Gives null both when there is no metadata and when it is of another type, so tests assert on the
// result before using it.
const CFakeMetadata* MetadataOf(const CObjectInfo& info)
{
    return dynamic_cast<const CFakeMetadata*>(info.GetMetadata());
}

TEST(CObjectInfo, TextsAreCopiedAndNeverNull)
{
    char name[] = "Gain";
    CObjectInfo info(name, nullptr);
    // Changing the caller's buffer afterwards shows whether the text was copied or only pointed
    // to.
    name[0] = 'X';
    EXPECT_STREQ(info.GetName(), "Gain");
    EXPECT_STREQ(info.GetComment(), "");
    EXPECT_EQ(info.GetMetadata(), nullptr);

    CNotificationCounter changes(info.GetEventProvider());
    info.SetName("Gain");
    info.SetName("Gain");
    info.SetComment(nullptr);
    // Each setter call notifies, even when the name stays the same: two SetName calls and one
    // SetComment make three.
    EXPECT_EQ(changes.Take(), 3);
    // The argument points into the very text being replaced, so it must be copied before the old
    // storage is released.
    info.SetName(info.GetName());
    EXPECT_STREQ(info.GetName(), "Gain");
    EXPECT_EQ(changes.Take(), 1);
}

TEST(CObjectInfo, StoresClonesOfMetadata)
{
    {
        CFakeMetadata given("Level");
        CObjectInfo info("a", "b", &given);
        ASSERT_NE(MetadataOf(info), nullptr);
        EXPECT_NE(MetadataOf(info), &given);
        // One instance is the caller's and one is the stored clone. Copying the info raises this
        // to 3, and setting null metadata brings it back to 2.
        EXPECT_EQ(CFakeMetadata::Alive(), 2);

        CObjectInfo copy(info);
        EXPECT_NE(copy.GetMetadata(), info.GetMetadata());
        EXPECT_EQ(CFakeMetadata::Alive(), 3);

        CNotificationCounter changes(info.GetEventProvider());
        info.SetMetadata(nullptr);
        EXPECT_EQ(info.GetMetadata(), nullptr);
        EXPECT_EQ(CFakeMetadata::Alive(), 2);
        EXPECT_EQ(changes.Take(), 1);
    }
    EXPECT_EQ(CFakeMetadata::Alive(), 0);
}

TEST(CObjectInfo, SetMetadataWithItsOwnMetadataKeepsAWorkingClone)
{
    {
        CFakeMetadata given("Drive");
        CObjectInfo info("a", nullptr, &given);
        // The argument is the object about to be replaced. It has to be cloned before the old one
        // is deleted, or the clone would read freed memory.
        info.SetMetadata(info.GetMetadata());
        ASSERT_NE(MetadataOf(info), nullptr);
        EXPECT_EQ(MetadataOf(info)->GetDisplayName(), "Drive");
        EXPECT_EQ(CFakeMetadata::Alive(), 2);

        info.CopyFrom(info);
        ASSERT_NE(MetadataOf(info), nullptr);
        EXPECT_EQ(MetadataOf(info)->GetDisplayName(), "Drive");
        EXPECT_EQ(CFakeMetadata::Alive(), 2);
    }
    EXPECT_EQ(CFakeMetadata::Alive(), 0);
}

TEST(CObjectInfo, AttachedMetadataFollowsItsOwnedFlag)
{
    // Declared outside the block so that it outlives the info that borrows it.
    CFakeMetadata borrowed("b");
    {
        CObjectInfo info;
        CNotificationCounter changes(info.GetEventProvider());
        info.AttachMetadata(&borrowed, false);
        EXPECT_EQ(info.GetMetadata(), &borrowed);
        EXPECT_EQ(changes.Take(), 1);
        info.AttachMetadata(new CFakeMetadata("owned"), true);
        // The borrowed object and the owned one are alive here. After the block only the borrowed
        // one remains, since false left its ownership with the caller.
        EXPECT_EQ(CFakeMetadata::Alive(), 2);
    }
    EXPECT_EQ(CFakeMetadata::Alive(), 1);
    EXPECT_EQ(borrowed.GetDisplayName(), "b");
}

TEST(CObjectInfo, CopiesNotifyOnce)
{
    CFakeMetadata metadata("m");
    const CObjectInfo source("Name", "Comment", &metadata);
    CObjectInfo target("Old", "Older");
    CNotificationCounter changes(target.GetEventProvider());

    target.CopyPropertiesFrom(source);
    EXPECT_STREQ(target.GetName(), "Name");
    EXPECT_STREQ(target.GetComment(), "Comment");
    // CopyPropertiesFrom transfers the texts only; the assignment below brings the metadata along
    // as well.
    EXPECT_EQ(target.GetMetadata(), nullptr);
    EXPECT_EQ(changes.Take(), 1);

    target = source;
    ASSERT_NE(MetadataOf(target), nullptr);
    EXPECT_EQ(changes.Take(), 1);

    // The cast picks the constructor that takes the interface instead of the copy constructor.
    const CObjectInfo fromInterface(static_cast<const Corvel::DataModel::IConstObjectInfo&>(source));
    EXPECT_STREQ(fromInterface.GetName(), "Name");
    EXPECT_NE(fromInterface.GetMetadata(), nullptr);
}

TEST(CObjectInfo, IsEqualComparesStoredTexts)
{
    const CObjectInfo unnamed1;
    const CObjectInfo unnamed2;
    // Unset and empty texts differ on the object being asked: with unset texts it does not even
    // equal another unset one. An unset argument, however, matches empty texts, as the check on
    // empty1 and unnamed1 shows.
    EXPECT_FALSE(unnamed1.IsEqual(unnamed2));
    const CObjectInfo empty1("", "");
    const CObjectInfo empty2("", "");
    EXPECT_TRUE(empty1.IsEqual(empty2));
    EXPECT_TRUE(empty1.IsEqual(unnamed1));
    const CObjectInfo other("", "x");
    EXPECT_FALSE(empty1.IsEqual(other));
}

} // namespace
