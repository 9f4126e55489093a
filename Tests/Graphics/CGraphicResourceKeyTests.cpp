/*
 * Checks that the cache key's hash, equality and name test agree with each other. Keys are looked
 * up by name bytes and scale, either as an owning key or as a view. Keys that compare equal must
 * hash equally, which is why both zeros of a double are tried for each.
 */
#include "Graphics/CGraphicResourceKey.h"
#include "Graphics/CGraphicResourcesManagerBase.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Corvel::Graphics;

namespace
{

// The key hash computed step by step from its definition.
std::uint64_t ReferenceHash(const char* name, double scale)
{
    std::uint64_t h = 14695981039346656037ULL;
    // Bytes are taken as unsigned, so characters above 0x7F do not turn into negative values
    // before the xor.
    for (const char* p = name; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ULL;
    h ^= h >> 32;
    std::uint64_t bits = 0;
    // Both 0.0 and -0.0 compare equal to 0 and leave the bits at zero, although their stored bits
    // differ.
    if (scale != 0)
        std::memcpy(&bits, &scale, 8);
    return h ^ ((h >> 2) + (h << 6) + bits + 2654435769ULL);
}

} // namespace

TEST(CGraphicResourceKey, HashFollowsTheTextHashAndTheScalesBits)
{
    for (const char* name : {"", "a.png", "/skins/knob.png:alpha", "x<+>y"})
        for (double scale : {1.0, 0.5, 2.0, 1.0 / 3})
            EXPECT_EQ(CGraphicResourceKeyHash::Hash(name, scale), ReferenceHash(name, scale)) << name << scale;
    EXPECT_EQ(CGraphicResourceKeyHash::Hash("a", 0.0), CGraphicResourceKeyHash::Hash("a", -0.0));
}

TEST(CGraphicResourceKey, KeysAreEqualByScaleAndBytes)
{
    const CGraphicResourceKeyEquals equals;
    EXPECT_TRUE(equals(CGraphicResourceKey("a.png", 0.0), CGraphicResourceKeyView{"a.png", -0.0}));
    EXPECT_FALSE(equals(CGraphicResourceKey("a.png", 1.0), CGraphicResourceKeyView{"A.png", 1.0}));
    // Scales are compared exactly, without a tolerance, so tiny differences give separate entries.
    EXPECT_FALSE(equals(CGraphicResourceKey("a.png", 1.0), CGraphicResourceKey("a.png", 1.0000001)));
}

TEST(CGraphicResourceKey, OnlyALowerCaseSvgExtensionIsSVG)
{
    struct NameCase
    {
        const char* name;
        bool svg;
    };
    // Only the end of the name counts, and the dot is needed: ".svg" alone passes, "svg" and a
    // folder called "dir.svg" do not.
    const NameCase cases[] = {{"a.svg", true},     {"a.SVG", false},   {"a.svg.png", false}, {"a.png.svg", true},
                              {"svg", false},      {".svg", true},     {"dir.svg/a", false}, {"a.svgz", false},
                              {nullptr, false}};
    for (const NameCase& c : cases)
        EXPECT_EQ(IsSVGName(c.name), c.svg) << (c.name ? c.name : "null");
}
