/*
 * Applies markup font attributes to an inherited font and checks the size, mode, style and face
 * that result. Each case builds a small holder with a font, its size mode and a recording log,
 * passes it a list of attributes with a scale, and reads the holder back. Most of the checks are
 * tables, in which an unknown word or a missing value has to leave the inherited setting alone.
 * The log shows when a size is applied silently and when with a warning.
 */
#include "AppEngine/SkinUI/FontAttributes.h"

#include "Core/CNamedAttributes.h"
#include "Graphics/CFontDescription.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

using Attribute = std::pair<const char*, const char*>;

// An inherited font and its mode, to which an element's attributes are applied (an
// attribute without value is left out).
struct SFont
{
    // The font's own character-size flag and the separate mode start out in agreement: 1 stands
    // for character size, 0 for cell size.
    SFont(int size, std::int32_t mode)
    {
        font.SetName("DejaVu Sans");
        font.SetSize(size, mode == 1);
        sizeMode = mode;
    }
    // A null value means that the attribute is absent, whereas an empty string is passed on as a
    // present but empty one. Returning the holder lets a test read the font in the same
    // expression.
    SFont& Apply(std::initializer_list<Attribute> list, double scale)
    {
        Containers::CNamedAttributes attributes;
        for (const Attribute& a : list)
            if (a.second != nullptr)
                attributes.SetValue(a.first, a.second);
        ApplyFontAttributes(font, sizeMode, attributes, scale, "/skins/main.xml", &log);
        return *this;
    }

    Graphics::CFontDescription font;
    std::int32_t sizeMode = 1;
    Test::CRecordingLog log;
};

TEST(FontAttributes, SizesAreScaledAddedOrTakenAsAPercentOfTheInheritedSize)
{
    struct SCase
    {
        const char* attribute;
        const char* text;
        int inherited;
        double scale;
        int size;
    };
    // Plain and signed numbers are multiplied by the scale, percentages are not, as they refer to
    // the inherited size. "+2" on 24 at scale 2 gives 24 + 4 = 28, and "-30" gives 24 - 60, which
    // is held at 0. "150%" of 13 is 19.5 and is cut to 19, unlike the plain 10.5 that becomes 11.
    // A number too large for an int ends at the largest int.
    const SCase cases[] = {
        {"font_size", "12", 13, 2.0, 24},   {"font_size", "+2", 24, 2.0, 28},
        {"font_size", "-30", 24, 2.0, 0},   {"font_size", "150%", 13, 2.0, 19},
        {"font_size", "-150%", 13, 1.0, 0}, // a sign makes it relative, percent or not
        {"font_size", "+10%", 20, 2.0, 40}, // +10 scaled units, not ten percent
        {"font_size", "  7", 13, 1.5, 11},  // 10.5 rounds away from zero
        {"font_size", "12px", 13, 1.0, 12}, // only the leading digits count
        {"font_size", "big", 13, 2.0, 13},  // no number: unchanged
        {"font_height", "11", 13, 2.0, 22}, {"font_size", "99999999999", 13, 1.0, 2147483647},
    };
    for (const SCase& c : cases)
    {
        SFont applied(c.inherited, 1);
        applied.Apply({{c.attribute, c.text}}, c.scale);
        EXPECT_EQ(applied.font.GetSize(), c.size) << c.attribute << "=" << c.text;
        EXPECT_TRUE(applied.log.messages.empty()) << c.text;
    }
}

TEST(FontAttributes, HeightIsUsedOnlyWhenSizeGivesNoNumber)
{
    struct SCase
    {
        const char* size;
        int expected;
    };
    // A signed size counts as a number too: "-3" gives 13 - 3 = 10 and the height of 11 is
    // ignored. The height is listed first in the attributes, so the size wins by its name and not
    // by its position.
    const SCase cases[] = {{nullptr, 11}, {"large", 11}, {"", 11}, {"14", 14}, {"-3", 10}};
    for (const SCase& c : cases)
    {
        SFont applied(13, 1);
        applied.Apply({{"font_height", "11"}, {"font_size", c.size}}, 1.0);
        EXPECT_EQ(applied.font.GetSize(), c.expected) << (c.size != nullptr ? c.size : "(absent)");
    }
}

TEST(FontAttributes, ARelativeSizeInAnotherModeIsAppliedWithAWarning)
{
    SFont mixed(20, 1);
    // The percentage is taken from the 20 inherited in the other mode, 20 * 0.8 = 16, and the
    // scale of 2 plays no part. The new mode is stored both in the font and beside it.
    mixed.Apply({{"font_size_mode", "cell"}, {"font_size", "80%"}}, 2.0);
    EXPECT_EQ(mixed.font.GetSize(), 16);
    EXPECT_FALSE(mixed.font.IsCharacterSize());
    EXPECT_EQ(mixed.sizeMode, 0);
    EXPECT_EQ(
        mixed.log.messages,
        std::vector<std::string>{
            "1:/skins/main.xml font_size=80%: mixing font size modes may result in unexpected font size"});

    // A plain size changes mode without a word, and so does a relative one in the same mode.
    SFont plain(20, 1);
    plain.Apply({{"font_size_mode", "cell"}, {"font_size", "14"}}, 2.0);
    EXPECT_EQ(plain.font.GetSize(), 28);
    EXPECT_FALSE(plain.font.IsCharacterSize());
    EXPECT_TRUE(plain.log.messages.empty());
    SFont same(20, 0);
    // The mode is named but equals the inherited one, so nothing is mixed and no warning is due.
    same.Apply({{"font_size_mode", "cell"}, {"font_size", "+1"}}, 1.0);
    EXPECT_EQ(same.font.GetSize(), 21);
    EXPECT_TRUE(same.log.messages.empty());
}

TEST(FontAttributes, TheModeIsStoredAlsoWithoutASize)
{
    struct SCase
    {
        std::int32_t inherited;
        const char* text;
        std::int32_t mode;
    };
    // A missing attribute keeps the inherited mode, and so does an unknown word such as "pixels".
    const SCase cases[] = {
        {1, "cell", 0}, {0, "character", 1}, {0, "Cell", 0}, {1, nullptr, 1}, {0, "pixels", 0}};
    for (const SCase& c : cases)
    {
        SFont applied(13, c.inherited);
        applied.Apply({{"font_size_mode", c.text}}, 2.0);
        EXPECT_EQ(applied.sizeMode, c.mode) << (c.text != nullptr ? c.text : "(absent)");
        // Without a size attribute the inherited size is not scaled again, even at scale 2.
        EXPECT_EQ(applied.font.GetSize(), 13);
    }
}

TEST(FontAttributes, StyleAttributesChangeOnlyForTheirKnownWords)
{
    struct SCase
    {
        const char* attribute;
        const char* text;
        int weight;
        bool italic;
        bool underline;
        int quality;
    };
    // The inherited font: weight 700, italic, underlined, quality 2.
    const SCase cases[] = {
        {"font_weight", "bold", 700, true, true, 2},
        {"font_weight", "normal", 400, true, true, 2},
        {"font_weight", "600", 700, true, true, 2},
        {"font_style", "normal", 700, false, true, 2},
        {"font_style", "oblique", 700, true, true, 2},
        {"text_decoration", "none", 700, true, false, 2},
        {"text_decoration", "overline", 700, true, true, 2},
        {"font_quality", "default", 700, true, true, 0},
        {"font_quality", "anti_alias", 700, true, true, 1},
        {"font_quality", "no_anti_alias", 700, true, true, 3},
        {"font_quality", "best", 700, true, true, 2},
    };
    for (const SCase& c : cases)
    {
        SFont applied(13, 1);
        // These starting values let the words that switch something off show an effect, and let
        // unknown words such as "600" or "best" show that nothing was reset.
        applied.font.SetWeight(700);
        applied.font.SetItalic(true);
        applied.font.SetUnderline(true);
        applied.font.SetQuality(2);
        // The reference points into the local holder, which lives until the end of this pass of
        // the loop.
        const Graphics::CFontDescription& font = applied.Apply({{c.attribute, c.text}}, 1.0).font;
        EXPECT_EQ(font.GetWeight(), c.weight) << c.attribute << "=" << c.text;
        EXPECT_EQ(font.IsItalic(), c.italic) << c.attribute << "=" << c.text;
        EXPECT_EQ(font.IsUnderline(), c.underline) << c.attribute << "=" << c.text;
        EXPECT_EQ(font.GetQuality(), c.quality) << c.attribute << "=" << c.text;
    }

    // The words that switch a style on need a font that starts without it, since the table's font
    // is already italic and underlined.
    SFont plain(13, 1);
    plain.Apply({{"font_style", "italic"}, {"text_decoration", "underline"}, {"font_quality", "cleartype"}},
                1.0);
    EXPECT_TRUE(plain.font.IsItalic());
    EXPECT_TRUE(plain.font.IsUnderline());
    EXPECT_EQ(plain.font.GetQuality(), 2);
}

TEST(FontAttributes, AFaceIsTakenOnlyWhenNotEmpty)
{
    // The temporary holder lives until the comparison is finished, so the name may be read from it
    // here but not kept for later.
    EXPECT_STREQ(SFont(13, 1).Apply({{"font_face", "DejaVu Serif"}}, 1.0).font.GetName(), "DejaVu Serif");
    EXPECT_STREQ(SFont(13, 1).Apply({{"font_face", ""}}, 1.0).font.GetName(), "DejaVu Sans");
}

} // namespace
} // namespace Corvel::AppEngine
