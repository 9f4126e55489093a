/*
 * Runs the Base64 functions over known vectors, malformed text and pseudo-random bytes. Encoders
 * and the allocating decoders return arrays that the caller frees with delete[], and null means
 * failure. Base64DecodeInto writes to the caller's buffer and returns the byte count, so a result
 * of 0 can mean either failure or empty text. The identifier form is checked for encoding only.
 */
#include "Core/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace Core = Corvel::Core;

namespace {

struct Vector
{
    const char* bytes;
    const char* text;
};

// RFC 4648, section 10.
const Vector kRfcVectors[] = {
    {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesTheRfcVectors)
{
    for (const Vector& v : kRfcVectors)
    {
        char* text = Core::Base64Encode(v.bytes, std::strlen(v.bytes));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, v.text);
        delete[] text;
    }
}

TEST(Base64, DecodesTheRfcVectors)
{
    for (const Vector& v : kRfcVectors)
    {
        const std::size_t n = std::strlen(v.bytes);
        // A start value that no vector produces, so a size that was not written would show.
        std::uint64_t size = 777;
        char* bytes = Core::Base64Decode(v.text, size);
        ASSERT_NE(bytes, nullptr) << v.text;
        EXPECT_EQ(size, n);
        EXPECT_EQ(std::memcmp(bytes, v.bytes, n), 0) << v.text;
        delete[] bytes;

        EXPECT_EQ(Core::Base64DecodedSize(v.text, std::strlen(v.text)), n);
        // One byte more than the text decodes to; the 0xAA at the end must survive the call.
        std::vector<unsigned char> buffer(n + 1, 0xAA);
        EXPECT_EQ(Core::Base64DecodeInto(buffer.data(), v.text), n);
        EXPECT_EQ(std::memcmp(buffer.data(), v.bytes, n), 0);
        EXPECT_EQ(buffer[n], 0xAA) << "wrote past the decoded size";

        std::int32_t size32 = -1;
        char* bytes32 = Core::Base64DecodeToInt(v.text, size32);
        ASSERT_NE(bytes32, nullptr);
        EXPECT_EQ(size32, static_cast<std::int32_t>(n));
        delete[] bytes32;
    }
}

TEST(Base64, IdentifierFormHasNoPaddingAndNoPlusOrSlash)
{
    // The 16 bits split into 111110, 111111 and 1111 padded with two zero bits, which is 62, 63
    // and 60. Those give '+', '/' and '8', so both characters that differ between the two forms
    // appear.
    const unsigned char high[] = {0xFB, 0xFF};
    char* standard = Core::Base64Encode(high, 2);
    char* identifier = Core::Base64EncodeIdentifier(high, 2);
    EXPECT_STREQ(standard, "+/8=");
    EXPECT_STREQ(identifier, "._8");
    delete[] standard;
    delete[] identifier;

    // Without padding, n bytes take 8n/6 characters rounded up: 1 byte gives 2, 3 bytes give 4 and
    // 4 bytes give 6.
    const std::size_t lengths[] = {0, 2, 3, 4, 6};
    for (std::size_t count = 0; count <= 4; ++count)
    {
        char* text = Core::Base64EncodeIdentifier("foob", count);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::strlen(text), lengths[count]) << count;
        delete[] text;
    }
    EXPECT_EQ(Core::Base64Encode(nullptr, 3), nullptr);
}

TEST(Base64, DecodedSizeCountsPadding)
{
    EXPECT_EQ(Core::Base64DecodedSize("Zg==", 4), 1u);
    EXPECT_EQ(Core::Base64DecodedSize("Zm8=", 4), 2u);
    EXPECT_EQ(Core::Base64DecodedSize("Zm9v", 4), 3u);
    EXPECT_EQ(Core::Base64DecodedSize("Zm9vYg==", 4), 3u);
    EXPECT_EQ(Core::Base64DecodedSize("Zm9", 3), 0u);
    EXPECT_EQ(Core::Base64DecodedSize(nullptr, 4), 0u);
    EXPECT_EQ(Core::Base64DecodedSize("Zm9v", 0), 0u);
    // The terminator falls inside the stated four characters, so the text counts as malformed.
    EXPECT_EQ(Core::Base64DecodedSize("Zm", 4), 0u);
}

TEST(Base64, MalformedTextDecodesAsFailure)
{
    // Covers wrong lengths, misplaced or excess padding, white space, bytes above 0x7F and
    // characters of other alphabets. "Zm9." shows that the standard decoder does not accept the
    // identifier form's dot.
    const char* hostile[] = {
        "Zm9",        "Zg=",      "Zg=a",     "Z===",     "====",      "Zm9v====", "Zm=v",
        "Zg==Zm9v",   "Zm9v\n",   "Zm 9v",    "Zm9-",     "Zm9_",      "Zm9.",     "\xff\xff\xff\xff",
        "Zm9v\x80" "AAA", "Zm9v\tAAA", "=Zm9", "A", "AB=C",
    };
    for (const char* text : hostile)
    {
        std::uint64_t size = 777;
        EXPECT_EQ(Core::Base64Decode(text, size), nullptr) << text;
        // The two decoders differ on failure: this one leaves the size untouched, while
        // Base64DecodeToInt sets it to 0.
        EXPECT_EQ(size, 777u);
        std::int32_t size32 = 777;
        EXPECT_EQ(Core::Base64DecodeToInt(text, size32), nullptr) << text;
        EXPECT_EQ(size32, 0);
        EXPECT_EQ(Core::Base64DecodedSize(text, std::strlen(text)), 0u) << text;
        unsigned char buffer[16] = {};
        EXPECT_EQ(Core::Base64DecodeInto(buffer, text), 0u) << text;
    }
    std::uint64_t size = 777;
    EXPECT_EQ(Core::Base64Decode(nullptr, size), nullptr);
    EXPECT_EQ(size, 777u);
    EXPECT_EQ(Core::Base64DecodeInto(nullptr, "Zm9v"), 0u);
}

TEST(Base64, EmptyTextDecodesToAnEmptyArray)
{
    std::uint64_t size = 777;
    char* bytes = Core::Base64Decode("", size);
    // Empty text is a success, so the result is a real array that must be freed; null would read
    // as failure.
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] bytes;
    unsigned char buffer[1] = {0xAA};
    EXPECT_EQ(Core::Base64DecodeInto(buffer, ""), 0u);
    EXPECT_EQ(buffer[0], 0xAA);
}

TEST(Base64, EveryByteSurvivesARoundTrip)
{
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(4648u);
    for (std::size_t count = 0; count < 70; ++count)
    {
        std::vector<char> bytes(count);
        for (char& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        char* text = Core::Base64Encode(bytes.data(), count);
        ASSERT_NE(text, nullptr);
        // Each started group of three bytes becomes four characters: 4 bytes give (4 + 2) / 3 * 4
        // = 8.
        EXPECT_EQ(std::strlen(text), (count + 2) / 3 * 4);
        std::uint64_t size = 0;
        char* decoded = Core::Base64Decode(text, size);
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(size, count);
        // An empty vector may return null from data(), which memcmp must not be given.
        if (count > 0)
        {
            EXPECT_EQ(std::memcmp(decoded, bytes.data(), count), 0);
        }
        delete[] decoded;
        delete[] text;
    }
}

} // namespace
