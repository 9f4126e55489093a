/*
 * Exercises numbers and booleans: values are created at a given width, read back as the same or
 * another type, and checked for type, size and exactness. The two larger tests run over tables
 * whose rows hold the input and the expected result, so a new conversion is one more row.
 */
#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace CFTest;

namespace {

TEST(CFNumber, KeepsEveryWidthAndSign)
{
    const std::int8_t s8 = -128;
    const std::int16_t s16 = -32768;
    const std::int32_t s32 = std::numeric_limits<std::int32_t>::min();
    const std::int64_t s64 = std::numeric_limits<std::int64_t>::min();
    struct SCase
    {
        // Must match the width of the variable that value points to, because CFNumberCreate reads
        // that many bytes through an untyped pointer.
        CFNumberType type;
        const void* value;
        std::int64_t expected;
        CFIndex size;
    } cases[] = {
        {kCFNumberSInt8Type, &s8, -128, 1},
        {kCFNumberSInt16Type, &s16, -32768, 2},
        {kCFNumberSInt32Type, &s32, std::numeric_limits<std::int32_t>::min(), 4},
        {kCFNumberSInt64Type, &s64, std::numeric_limits<std::int64_t>::min(), 8},
    };
    for (const SCase& c : cases)
    {
        CHeld<CFNumberRef> number(CFNumberCreate(nullptr, c.type, c.value));
        ASSERT_TRUE(number);
        EXPECT_EQ(CFNumberGetType(number.Get()), c.type);
        EXPECT_EQ(CFNumberGetByteSize(number.Get()), c.size);
        EXPECT_FALSE(CFNumberIsFloatType(number.Get()));
        std::int64_t out = 0;
        // Reading at 64 bits widens with the sign: the byte 0x80 has to arrive as -128, not 128.
        EXPECT_TRUE(CFNumberGetValue(number.Get(), kCFNumberSInt64Type, &out));
        EXPECT_EQ(out, c.expected);
    }
}

// Reading a number as another type tells whether it lost anything.
TEST(CFNumber, ConversionsReportLoss)
{
    struct SCase
    {
        const char* what;
        double real;
        // Picks the source: real when true, integer otherwise. The other field is ignored.
        bool isReal;
        std::int64_t integer;
        CFNumberType asType;
        // True when the value survives unchanged. 2^53 fits the 53-bit precision of a double while
        // 2^53+1 would round, and 0.5 is a power of two while 0.1 has no finite binary form.
        bool exact;
    } cases[] = {
        {"small integer as SInt8", 0, false, 100, kCFNumberSInt8Type, true},
        {"300 as SInt8", 0, false, 300, kCFNumberSInt8Type, false},
        {"-40000 as SInt16", 0, false, -40000, kCFNumberSInt16Type, false},
        {"2^31 as SInt32", 0, false, 2147483648LL, kCFNumberSInt32Type, false},
        {"2^53+1 as Float64", 0, false, 9007199254740993LL, kCFNumberFloat64Type, false},
        {"2^53 as Float64", 0, false, 9007199254740992LL, kCFNumberFloat64Type, true},
        {"1.5 as SInt32", 1.5, true, 0, kCFNumberSInt32Type, false},
        {"-2 as SInt32", -2.0, true, 0, kCFNumberSInt32Type, true},
        {"1e300 as SInt64", 1e300, true, 0, kCFNumberSInt64Type, false},
        {"0.1 as Float32", 0.1, true, 0, kCFNumberFloat32Type, false},
        {"0.5 as Float32", 0.5, true, 0, kCFNumberFloat32Type, true},
        {"nan as SInt32", std::nan(""), true, 0, kCFNumberSInt32Type, false},
    };
    for (const SCase& c : cases)
    {
        CHeld<CFNumberRef> number(c.isReal ? Real(c.real) : Integer(c.integer));
        // Eight bytes hold the widest types read here, SInt64 and Float64.
        std::uint8_t out[8] = {};
        EXPECT_EQ(static_cast<bool>(CFNumberGetValue(number.Get(), c.asType, out)), c.exact) << c.what;
    }
    // A lossy read still stores the nearest value it can.
    CHeld<CFNumberRef> big(Real(1e300));
    std::int32_t clamped = 0;
    CFNumberGetValue(big.Get(), kCFNumberSInt32Type, &clamped);
    EXPECT_EQ(clamped, std::numeric_limits<std::int32_t>::max());
}

TEST(CFNumber, RealsKeepTheirWidth)
{
    // 5/32 is exact in single precision, so the widened double can be compared for equality.
    const float single = 0.15625f;
    CHeld<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloatType, &single));
    EXPECT_EQ(CFNumberGetType(number.Get()), kCFNumberFloat32Type);
    EXPECT_TRUE(CFNumberIsFloatType(number.Get()));
    double out = 0;
    EXPECT_TRUE(CFNumberGetValue(number.Get(), kCFNumberDoubleType, &out));
    EXPECT_EQ(out, 0.15625);
}

TEST(CFNumber, RefusesUnknownTypes)
{
    const int value = 1;
    // Both refusals give null, so there is no object to release.
    EXPECT_EQ(CFNumberCreate(nullptr, static_cast<CFNumberType>(99), &value), nullptr);
    EXPECT_EQ(CFNumberCreate(nullptr, kCFNumberIntType, nullptr), nullptr);
}

TEST(CFBoolean, TwoConstants)
{
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    // A null boolean reads as false.
    EXPECT_FALSE(CFBooleanGetValue(nullptr));
}

} // namespace
