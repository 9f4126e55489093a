/*
 * Exercises FontWrapper over two kinds of host, then the skin model objects that ExposeFontObjects
 * builds for a host's font. A read takes the host's font description and divides its size by the
 * factor. A write changes one property on a copy of the font and gives that copy to the host
 * through SetFont. The first tests call the wrapper directly. The later ones name objects in an
 * SModel, expose them for an element, and check that values travel from the object to the host's
 * font and back.
 */
#include "AppEngine/SkinUI/FontWrapper.h"

#include "Core/CNamedAttributes.h"
#include "DataModel/CCaptureText.h"
#include "DataModel/IParamValueToText.h"
#include "Graphics/CFontDescription.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CSharedFont.h"
#include "Graphics/CTextDrawer.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace Corvel::AppEngine
{
namespace
{

using Graphics::CFontDescription;
using Graphics::CSharedFont;
using Graphics::CTextDrawer;
using Graphics::IFont;

// The caller owns the result. Tests mostly pass it on as a temporary that dies at the end of the
// declaration, so a host has to keep its own copy of the font. With characterSize false the size
// is in pixels instead of the character unit.
std::unique_ptr<IFont> MakeFont(int size, bool characterSize = true, int weight = 400, bool italic = false,
                                const char* face = "DejaVu Sans")
{
    CFontDescription description;
    description.SetName(face);
    description.SetSize(size, characterSize);
    description.SetWeight(weight);
    description.SetItalic(italic);
    return std::make_unique<CSharedFont>(Graphics::GetGlobalFontManager(), description);
}

// A text drawer with its text source, the host most elements expose.
struct SDrawer
{
    // Runs after both members are built, so the drawer already has its text when it receives the
    // font.
    explicit SDrawer(const IFont& font) { drawer.SetFont(font); }
    const Graphics::IFontDescription& Font() const { return drawer.GetFont().GetDescription(); }

    // Declared before the drawer, which is built from it and is destroyed first. Swapping the two
    // members would hand the drawer a text that is not yet constructed.
    DataModel::CCaptureText text{"Gain"};
    CTextDrawer drawer{text, false};
};

// A host that hands its font out by pointer and may have none, as an edit box before
// its native field exists; it records the fonts it is given.
struct SPointerHost
{
    IFont* GetFont() { return font.get(); }
    void SetFont(const IFont& given)
    {
        // Counts calls, not changes, so a test can tell a skipped write from one that stored the
        // same values.
        ++writes;
        // Kept only to compare addresses. The font behind it belongs to the caller and may be gone
        // once this call returns.
        lastGiven = &given;
        // The clone is made before reset destroys the old font, so even a reference to the font
        // held here could be passed in.
        font.reset(given.Clone());
    }

    // Null until a test fills it or the first SetFont arrives, which is how the case without a
    // font is set up.
    std::unique_ptr<IFont> font;
    int writes = 0;
    const IFont* lastGiven = nullptr;
};

TEST(FontWrapper, ReadsTheSizeInSkinUnitsRoundingHalfAwayFromZero)
{
    struct SCase
    {
        int size;
        double factor;
        double read;
    };
    // 13 / 2 is 6.5 and reads 7, while -13 / 2 reads -7. 10 / 0.75 is 13.33 and reads 13. A factor
    // of zero or NaN leaves the size undivided, and 1000 / 1e-300 is far beyond an int, so it
    // stops at the largest one.
    const SCase cases[] = {
        {13, 2.0, 7.0},   {24, 2.0, 12.0},
        {13, 0.0, 13.0},  {13, std::numeric_limits<double>::quiet_NaN(), 13.0},
        {10, 0.75, 13.0}, {30, 3.0, 10.0},
        {-13, 2.0, -7.0}, {1000, 1e-300, 2147483647.0},
    };
    for (const SCase& c : cases)
    {
        SDrawer host(*MakeFont(c.size));
        const FontWrapper<CTextDrawer> fonts{&host.drawer, c.factor};
        EXPECT_EQ(fonts.GetSize(), c.read) << c.size << " / " << c.factor;
    }
}

TEST(FontWrapper, WritesTheSizeTimesTheFactorRoundedAndKeepsTheSizeUnit)
{
    struct SCase
    {
        double written;
        double factor;
        bool characterSize;
        int stored;
        double readBack;
    };
    // 12.5 stores 13 and -0.5 stores -1, so halves move away from zero here too. 13 x 0.75 is
    // 9.75, stored as 10, and 10 / 0.75 reads back as 13. A zero factor is not skipped as it is on
    // reading: 9 x 0 stores 0.
    const SCase cases[] = {
        {12.4, 1.0, true, 12, 12.0}, {12.5, 1.0, true, 13, 13.0},  {-0.5, 1.0, true, -1, -1.0},
        {11.0, 2.0, true, 22, 11.0}, {10.0, 3.0, false, 30, 10.0}, {13.0, 0.75, false, 10, 13.0},
        {10.0, 2.0, true, 20, 10.0}, {9.0, 0.0, true, 0, 0.0},
    };
    for (const SCase& c : cases)
    {
        // The starting size 16 is none of the stored results below, so a write that did nothing
        // would fail each case.
        SDrawer host(*MakeFont(16, c.characterSize));
        FontWrapper<CTextDrawer> fonts{&host.drawer, c.factor};
        fonts.SetSize(c.written);
        EXPECT_EQ(host.Font().GetSize(), c.stored) << c.written << " x " << c.factor;
        EXPECT_EQ(host.Font().IsCharacterSize(), c.characterSize) << c.written;
        EXPECT_EQ(fonts.GetSize(), c.readBack) << c.written;
    }
}

TEST(FontWrapper, ANotANumberSizeLeavesTheFontAlone)
{
    SPointerHost host;
    host.font = MakeFont(14);
    FontWrapper<SPointerHost> fonts{&host, 1.0};
    fonts.SetSize(std::numeric_limits<double>::quiet_NaN());
    // No write at all: the wrapper gives up before calling SetFont, rather than handing back a
    // font of the old size.
    EXPECT_EQ(host.writes, 0);
    EXPECT_EQ(host.font->GetDescription().GetSize(), 14);
}

TEST(FontWrapper, BoldMeansAWeightAbove699AndWritesGive700Or400)
{
    struct SCase
    {
        int weight;
        int readBold;
        int written;
        int storedWeight;
    };
    // 699 and 700 stand on either side of the limit. Any nonzero value written means bold, so 7
    // and -1 both store 700. Writing 0 to the weight 650, which already reads as not bold, still
    // moves it to 400.
    const SCase cases[] = {
        {700, 1, 0, 400}, {699, 0, 1, 700}, {650, 0, 0, 400}, {900, 1, 7, 700}, {400, 0, -1, 700}};
    for (const SCase& c : cases)
    {
        SDrawer host(*MakeFont(12, true, c.weight));
        FontWrapper<CTextDrawer> fonts{&host.drawer, 1.0};
        EXPECT_EQ(fonts.GetBold(), c.readBold) << c.weight;
        fonts.SetBold(c.written);
        EXPECT_EQ(host.Font().GetWeight(), c.storedWeight) << c.weight;
    }
}

TEST(FontWrapper, StyleAndFaceReadAndWriteTheirOwnPropertyOnly)
{
    SDrawer host(*MakeFont(18, false, 700, false, "DejaVu Sans"));
    // The factor 2 is there to expose a style or face write that also rescales the size: 18 would
    // become 36 or 9.
    FontWrapper<CTextDrawer> fonts{&host.drawer, 2.0};
    EXPECT_EQ(fonts.GetItalic(), 0);
    fonts.SetItalic(3);
    // Written as 3 but read as 1, because the font keeps only a yes or no.
    EXPECT_EQ(fonts.GetItalic(), 1);
    EXPECT_TRUE(host.Font().IsItalic());
    fonts.SetFaceName("DejaVu Serif");
    EXPECT_STREQ(fonts.GetFaceName(), "DejaVu Serif");
    fonts.SetItalic(0);
    EXPECT_FALSE(host.Font().IsItalic());
    // Nothing else moved, the pixel unit included.
    EXPECT_EQ(host.Font().GetSize(), 18);
    EXPECT_FALSE(host.Font().IsCharacterSize());
    EXPECT_EQ(host.Font().GetWeight(), 700);
    EXPECT_STREQ(host.Font().GetName(), "DejaVu Serif");
}

TEST(FontWrapper, EveryWriteHandsTheHostACopyOfItsFont)
{
    SPointerHost host;
    host.font = MakeFont(12);
    const IFont* before = host.font.get();
    FontWrapper<SPointerHost> fonts{&host, 1.0};
    fonts.SetBold(0); // unchanged value: still a whole new font
    EXPECT_EQ(host.writes, 1);
    // The font passed in existed while the host still held its old one, so different addresses
    // prove that the wrapper did not hand the host its own object.
    EXPECT_NE(host.lastGiven, before);
    EXPECT_EQ(host.font->GetDescription().GetWeight(), 400);
}

TEST(FontWrapper, AHostWithoutAFontReadsAndChangesTheDefaultFont)
{
    SPointerHost host;
    FontWrapper<SPointerHost> fonts{&host, 1.0};
    // A reference into the shared default font itself, so a write that changed that font in place
    // would show in the last check.
    const Graphics::IFontDescription& standard = Graphics::CFontManager::GetDefaultFont().GetDescription();
    EXPECT_EQ(fonts.GetSize(), standard.GetSize());
    EXPECT_STREQ(fonts.GetFaceName(), standard.GetName());
    // With no font to copy, the write starts from the default one. The host ends up with a font of
    // its own that differs in weight and keeps the default size.
    fonts.SetBold(1);
    ASSERT_NE(host.font, nullptr);
    EXPECT_EQ(host.font->GetDescription().GetWeight(), 700);
    EXPECT_EQ(host.font->GetDescription().GetSize(), standard.GetSize());
    // The default font itself is untouched.
    EXPECT_NE(standard.GetWeight(), 700);
}

// ---- The font objects of an element ----

using SModel = Test::SModelTagsModel;

std::string Text(const ISkinModel::IConstCaptureParam& param)
{
    // The text arrives in an array the caller must free with delete[], so it is copied into the
    // string first. A null result becomes a visible word, and delete[] accepts null.
    char* text = param.GetValueAsText();
    std::string result = text != nullptr ? text : "(null)";
    delete[] text;
    return result;
}

TEST(FontObjects, OnlyTheObjectsTheSkinNamesAreMade)
{
    SModel f("t.font_weight;t.font_face");
    SDrawer host(*MakeFont(24, true, 700));
    Containers::CNamedAttributes attributes;
    // True even though two of the four objects are left out: an object the skin does not name is
    // no failure.
    EXPECT_TRUE(ExposeFontObjects(f.factory, "t", attributes, &host.drawer, 2.0));
    EXPECT_EQ(f.Param("t.font_size"), nullptr);
    EXPECT_EQ(f.Param("t.font_style"), nullptr);
    ASSERT_NE(f.Param("t.font_weight"), nullptr);
    ASSERT_NE(f.String("t.font_face"), nullptr);
    EXPECT_EQ(f.Value("t.font_weight"), 1.0);
}

TEST(FontObjects, WithoutAnIdentifierNothingIsMade)
{
    SModel f;
    SDrawer host(*MakeFont(24));
    Containers::CNamedAttributes attributes;
    EXPECT_TRUE(ExposeFontObjects(f.factory, "", attributes, &host.drawer, 2.0));
    EXPECT_TRUE(ExposeFontObjects(f.factory, nullptr, attributes, &host.drawer, 2.0));
    // The two names that joining an empty identifier to the suffix could give, with and without
    // the dot.
    EXPECT_EQ(f.model.GetObjects().GetObject(".font_size"), nullptr);
    EXPECT_EQ(f.model.GetObjects().GetObject("font_size"), nullptr);
}

TEST(FontObjects, DescriptorsGiveNamesRangesDefaultsAndTexts)
{
    SModel f("t.font_size;t.font_style;t.font_weight;t.font_face");
    SDrawer host(*MakeFont(24, true, 400, true, "DejaVu Sans"));
    Containers::CNamedAttributes attributes;
    ASSERT_TRUE(ExposeFontObjects(f.factory, "t", attributes, &host.drawer, 2.0));

    struct SCase
    {
        const char* path;
        const char* name;
        double min;
        double max;
        double value;
        const char* text;
    };
    // Minimum and maximum are in skin units. The value column serves as both default and current
    // value, since the default is taken from the font at exposure: 24 / 2 gives 12.
    const SCase cases[] = {
        {"t.font_size", "Font Size", 0.0, 1638.0, 12.0, "12"},
        {"t.font_style", "Font Style", 0.0, 1.0, 1.0, "Italic"},
        {"t.font_weight", "Font Weight", 0.0, 1.0, 0.0, "Normal"},
    };
    for (const SCase& c : cases)
    {
        ISkinModel::ICaptureParam* param = f.Param(c.path);
        ASSERT_NE(param, nullptr) << c.path;
        const auto& info = param->GetInfo();
        EXPECT_STREQ(info.GetName(), c.name);
        EXPECT_EQ(info.GetMinValue(), c.min) << c.path;
        EXPECT_EQ(info.GetMaxValue(), c.max) << c.path;
        EXPECT_EQ(info.GetDefaultValue(), c.value) << c.path;
        EXPECT_EQ(param->GetValue(), c.value) << c.path;
        EXPECT_EQ(Text(*param), c.text) << c.path;
    }
    ISkinModel::ICaptureString* face = f.String("t.font_face");
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->GetInfo().GetName(), "Font Name");
    EXPECT_STREQ(face->GetInfo().GetDefaultText(), "DejaVu Sans");
}

TEST(FontObjects, AttributesUnderEachPrefixOverrideRangeDefaultAndName)
{
    SModel f("t.font_size;t.font_face");
    SDrawer host(*MakeFont(24));
    Containers::CNamedAttributes attributes;
    // Keys start with the object's suffix alone, without the element identifier. Numbers are taken
    // as written: 72 stays 72 despite the factor 2.
    attributes.SetValue("font_size.max", "72");
    attributes.SetValue("font_size.default", "9");
    attributes.SetValue("font_face.name", "Label Face");
    ASSERT_TRUE(ExposeFontObjects(f.factory, "t", attributes, &host.drawer, 2.0));
    const auto& size = f.Param("t.font_size")->GetInfo();
    EXPECT_EQ(size.GetMaxValue(), 72.0);
    EXPECT_EQ(size.GetDefaultValue(), 9.0);
    EXPECT_STREQ(f.String("t.font_face")->GetInfo().GetName(), "Label Face");
}

TEST(FontObjects, WritingTheObjectsChangesTheHostFontInItsOwnUnits)
{
    SModel f("t.font_size;t.font_style;t.font_weight;t.font_face");
    SDrawer host(*MakeFont(24));
    Containers::CNamedAttributes attributes;
    ASSERT_TRUE(ExposeFontObjects(f.factory, "t", attributes, &host.drawer, 2.0));
    EXPECT_EQ(f.Value("t.font_size"), 12.0);
    // 10 in skin units times the factor 2 stores 20, and reading divides it back to 10.
    f.Param("t.font_size")->SetValue(10.0);
    EXPECT_EQ(host.Font().GetSize(), 20);
    EXPECT_EQ(f.Value("t.font_size"), 10.0);

    // The wrapper truncates before the adapter sees the value.
    f.Param("t.font_style")->SetValue(0.9);
    EXPECT_FALSE(host.Font().IsItalic());
    f.Param("t.font_style")->SetValue(1.0);
    EXPECT_TRUE(host.Font().IsItalic());
    f.Param("t.font_weight")->SetValue(1.0);
    EXPECT_EQ(host.Font().GetWeight(), 700);
    f.String("t.font_face")->SetValue("DejaVu Serif");
    EXPECT_STREQ(host.Font().GetName(), "DejaVu Serif");
    // Every property stayed as the last write left it.
    EXPECT_EQ(host.Font().GetSize(), 20);
    EXPECT_TRUE(host.Font().IsItalic());
}

TEST(FontObjects, TwoElementsKeepTheirOwnScaleAndARefusedNameFails)
{
    SModel f("a.font_size;b.font_size");
    SDrawer first(*MakeFont(24));
    SDrawer second(*MakeFont(24));
    Containers::CNamedAttributes attributes;
    ASSERT_TRUE(ExposeFontObjects(f.factory, "a", attributes, &first.drawer, 2.0));
    ASSERT_TRUE(ExposeFontObjects(f.factory, "b", attributes, &second.drawer, 3.0));
    EXPECT_EQ(f.Value("a.font_size"), 12.0);
    EXPECT_EQ(f.Value("b.font_size"), 8.0);
    // Uses the second element's factor: 5 x 3 stores 15, while the first font stays at 24.
    f.Param("b.font_size")->SetValue(5.0);
    EXPECT_EQ(second.Font().GetSize(), 15);
    EXPECT_EQ(first.Font().GetSize(), 24);

    // A second element under a taken identifier is refused.
    SDrawer third(*MakeFont(24));
    EXPECT_FALSE(ExposeFontObjects(f.factory, "a", attributes, &third.drawer, 1.0));
    // Still 24 / 2 from the first element. Had the refused call rebound the object to the third
    // drawer with factor 1, this would read 24.
    EXPECT_EQ(f.Value("a.font_size"), 12.0);
}

} // namespace
} // namespace Corvel::AppEngine
