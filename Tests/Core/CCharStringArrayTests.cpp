/*
 * Checks that CCharStringArray keeps its surviving texts when resized and gives new slots the fill
 * text, with null giving an empty one.
 */
#include "Core/CCharStringArray.h"

#include <gtest/gtest.h>

using Corvel::Core::CCharStringArray;

namespace {

TEST(CCharStringArray, ResizeFillsOnlyTheNewSlots)
{
    CCharStringArray list;
    list.Resize(2, "x");
    list[1] = "kept";
    list.Resize(4, "y");
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list[0], "x");
    EXPECT_STREQ(list[1], "kept");
    EXPECT_STREQ(list[2], "y");
    EXPECT_STREQ(list[3], "y");

    list.Resize(1, "z");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_STREQ(list[0], "x");
    list.Resize(2, nullptr);
    EXPECT_STREQ(list[1], "");
}

TEST(CCharStringArray, FillMayComeFromTheListItself)
{
    CCharStringArray list;
    list.Resize(1, "/presets/rock");
    // The fill text lives in slot 0 of the list being resized, so it must stay readable while the
    // storage grows.
    list.Resize(3, list[0]);
    EXPECT_STREQ(list[1], "/presets/rock");
    EXPECT_STREQ(list[2], "/presets/rock");
}

} // namespace
