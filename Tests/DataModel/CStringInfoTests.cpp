/*
 * Checks the string descriptor's default text, its notifications and its copies. Metadata is
 * cloned with each descriptor, so the fake counts live instances to show that the clones are
 * freed.
 */
#include "DataModel/CStringInfo.h"

#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/DataModel/FakeMetadata.h"

#include <gtest/gtest.h>

using Corvel::DataModel::Objects::CStringInfo;
using Corvel::Test::CFakeMetadata;
using Corvel::Test::CNotificationCounter;

namespace {

TEST(CStringInfo, DefaultTextAndCopies)
{
    CFakeMetadata metadata;
    {
        CStringInfo source("Preset", "Name of the preset", "Init", &metadata);
        EXPECT_STREQ(source.GetDefaultText(), "Init");
        CNotificationCounter sourceChanges(source.GetEventProvider());
        source.SetDefaultText("Init");
        source.SetDefaultText(nullptr);
        // Setting the same text again still notifies, and null is stored as an empty text.
        EXPECT_EQ(sourceChanges.Take(), 2);
        EXPECT_STREQ(source.GetDefaultText(), "");
        source.SetDefaultText("Clean");

        CStringInfo target;
        CNotificationCounter changes(target.GetEventProvider());
        target = source;
        EXPECT_EQ(changes.Take(), 1);
        EXPECT_STREQ(target.GetName(), "Preset");
        EXPECT_STREQ(target.GetDefaultText(), "Clean");
        EXPECT_NE(target.GetMetadata(), nullptr);

        const CStringInfo copy(target);
        EXPECT_STREQ(copy.GetDefaultText(), "Clean");
        // Each copy holds its own metadata clone, so destroying one leaves the other intact.
        EXPECT_NE(copy.GetMetadata(), target.GetMetadata());
        target = target;
        EXPECT_STREQ(target.GetDefaultText(), "Clean");
    }
    // Only the local original remains once the descriptors are gone.
    EXPECT_EQ(CFakeMetadata::Alive(), 1);
}

} // namespace
