/*
 * Checks the product descriptor's texts, its short name that falls back to the name, and the
 * notifications sent on assignment. The counter subscribes to the target, and Take gives the
 * number of changes heard.
 */
#include "DataModel/CProductInfo.h"

#include "Tests/DataModel/DescriptorTestHelpers.h"

#include <gtest/gtest.h>

using Corvel::DataModel::Objects::CProductInfo;
using Corvel::Test::CNotificationCounter;

namespace {

TEST(CProductInfo, TextsAndShortName)
{
    const CProductInfo product("Ferrand", "Strumfold", "1.2.0", "(c) Ferrand", "Guitar tone");
    EXPECT_STREQ(product.GetVendor(), "Ferrand");
    EXPECT_STREQ(product.GetName(), "Strumfold");
    EXPECT_STREQ(product.GetShortName(), "Strumfold");
    EXPECT_STREQ(product.GetVersion(), "1.2.0");
    EXPECT_STREQ(product.GetCopyright(), "(c) Ferrand");
    EXPECT_STREQ(product.GetComment(), "Guitar tone");

    const CProductInfo bare;
    EXPECT_EQ(bare.GetVersion(), nullptr);
    EXPECT_EQ(bare.GetCopyright(), nullptr);
    EXPECT_STREQ(bare.GetVendor(), "");
}

TEST(CProductInfo, AssignmentCopiesEveryTextAndNotifiesPerStep)
{
    const CProductInfo source("Ferrand", "Strumfold", "1.2.0", "(c) Ferrand", "Guitar tone");
    CProductInfo target("Ferrand", "Old");
    CNotificationCounter changes(target.GetEventProvider());
    target = source;
    // Comment, copyright, name, short name (new), version and the closing one; the vendor
    // is unchanged.
    EXPECT_EQ(changes.Take(), 6);
    EXPECT_STREQ(target.GetName(), "Strumfold");
    EXPECT_STREQ(target.GetShortName(), "Strumfold");
    EXPECT_STREQ(target.GetVersion(), "1.2.0");
    EXPECT_STREQ(target.GetCopyright(), "(c) Ferrand");
    EXPECT_STREQ(target.GetComment(), "Guitar tone");

    // The short name now stays when the name changes.
    target.SetName("Renamed");
    EXPECT_STREQ(target.GetShortName(), "Strumfold");

    const CProductInfo copy(target);
    EXPECT_STREQ(copy.GetShortName(), "Strumfold");
    EXPECT_STREQ(copy.GetName(), "Renamed");
    // Self-assignment must not release a text before copying it.
    target = target;
    EXPECT_STREQ(target.GetShortName(), "Strumfold");
}

} // namespace
