#include "GUI/OSXSystemVersion.h"

#include "Platform/NativeUI/NativeApplication.h"

#include <gtest/gtest.h>

namespace {

// Puts the stand-in's release back whatever a case set.
class OSXSystemVersionTest : public ::testing::Test
{
protected:
    ~OSXSystemVersionTest() override { NativeUI::NSAppKitVersionNumber = m_Saved; }

private:
    double m_Saved = NativeUI::NSAppKitVersionNumber;
};

TEST_F(OSXSystemVersionTest, CountsTheThresholdsTheFlooredReleaseReaches)
{
    struct Case
    {
        double release;
        int index;
    };
    const Case cases[] = {{0.0, 0},    {823.0, 0},    {823.99, 0},  {824.0, 1},   {948.5, 1},
                          {949.0, 2},  {1037.9, 2},   {1038.0, 3},  {1138.0, 4},  {1187.0, 5},
                          {1265.0, 6}, {1342.0, 6},   {1342.99, 6}, {1343.0, 7},  {1388.9, 7},
                          {1389.0, 8}, {2299.0, 8}};
    for (const Case& c : cases)
    {
        NativeUI::NSAppKitVersionNumber = c.release;
        EXPECT_EQ(Corvel::GUI::OSXGetSystemVersionIndex(), c.index) << c.release;
    }
}

TEST_F(OSXSystemVersionTest, TheStandInIsAtTheLastLevel)
{
    EXPECT_EQ(Corvel::GUI::OSXGetSystemVersionIndex(), 8);
}

} // namespace
