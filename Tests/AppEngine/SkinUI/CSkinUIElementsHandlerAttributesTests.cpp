/*
 * Drives a CSkinUIElementsHandler directly with lists of attributes and checks what it works out
 * from them: blend operators, scaled fonts, inherited text style, cursors, picture and mask
 * requests, text drawers and the place of new widgets. Each test or table row builds a fresh
 * SAttributesFixture, so no pushed style, message or request carries over. The fixture's resources
 * record what the handler asks for, and its messages are read by level, 0 for errors and 1 for
 * warnings. Tests about mask files also fill a temporary folder and make it the parser's root
 * path, because the handler's choice depends on which files exist. Styles are pushed from parent
 * to child before a widget is attached or a text drawer is set up.
 */
#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Core/CCharString.h"
#include "DataModel/CCaptureText.h"
#include "DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"
#include "DataModel/TValue.h"
#include "GUI/CLightWidgetAdapter.h"
#include "GUI/ILightWidgetIterator.h"
#include "GUI/NativePlatform.h"
#include "Graphics/CFontManager.h"
#include "Graphics/CTextDrawer.h"
#include "Tests/AppEngine/SkinUI/AttributesFixture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

using namespace Corvel;
using AppEngine::CSkinUIElementsHandler;
using Corvel::Test::Attributes;
using Corvel::Test::AttributePairs;
using Corvel::Test::CRecordingResources;
using Corvel::Test::SAttributesFixture;

namespace
{

// ExpandText hands over an array that the caller must free with delete[], so the text is copied
// before the array goes. A null result becomes an empty string, which means a test cannot tell the
// two apart.
std::string Expand(AppEngine::CSkinParser& parser, const char* text)
{
    char* expanded = parser.ExpandText(text);
    std::string result = expanded != nullptr ? expanded : "";
    delete[] expanded;
    return result;
}

// This size already includes the scaling: the tests below compare it with sizes multiplied by the
// element's and the fixture's factors.
int CurrentFontSize(const CSkinUIElementsHandler& handler)
{
    return handler.GetCurrentFont().font.GetDescription().GetSize();
}

// A folder of empty files standing for pictures: only their names and existence count here.
class CPictureFolder
{
public:
    // The object's address is part of the folder's name, so two folders alive at once in one
    // process cannot share a path. The base is /tmp unless the environment variable gives another.
    CPictureFolder()
    {
        const char* base = std::getenv("CORVEL_TEST_TMP");
        m_Path = std::filesystem::path(base != nullptr ? base : "/tmp") /
                 ("skinui-pictures-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_Path);
    }
    // Removing the folder with its contents matters because a later object may get the same
    // address, and create_directories accepts a folder that is already there. Files left from an
    // earlier case could then be taken for masks.
    ~CPictureFolder() { std::filesystem::remove_all(m_Path); }
    // Each stream is a temporary, closed at the end of its statement, so the file is on disk
    // before the handler looks for it.
    void Add(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            std::ofstream(m_Path / name) << "x";
    }
    std::string Path(const char* name) const { return (m_Path / name).string(); }
    // The final slash gives the form a root path has in these tests, so that "knob.jpg" becomes
    // the folder followed directly by the file name.
    std::string Folder() const { return m_Path.string() + "/"; }

private:
    std::filesystem::path m_Path;
};

} // namespace

// The numbers follow the order of cairo's operators. 13 is skipped: the name "saturate" is not
// accepted and gives 2, the same as "src_over".
TEST(CSkinUIElementsHandlerAttributes, BlendModeNamesGiveTheirCompositingOperatorsAndAnythingElseOver)
{
    // The last rows pin exact matching: a capital letter, a trailing space or an empty name each
    // fall back to 2 instead of being tidied up first.
    const std::pair<const char*, int> cases[] = {
        {"clear", 0},      {"src", 1},          {"src_over", 2},      {"src_in", 3},      {"src_out", 4},
        {"src_atop", 5},   {"dst", 6},          {"dst_over", 7},      {"dst_in", 8},      {"dst_out", 9},
        {"dst_atop", 10},  {"xor", 11},         {"plus", 12},         {"multiply", 14},   {"screen", 15},
        {"overlay", 16},   {"darken", 17},      {"lighten", 18},      {"color_dodge", 19}, {"color_burn", 20},
        {"hard_light", 21}, {"soft_light", 22}, {"difference", 23},   {"exclusion", 24},  {"hue", 25},
        {"saturation", 26}, {"color", 27},      {"value", 28},        {"saturate", 2},    {"Multiply", 2},
        {"multiply ", 2},  {"", 2},
    };
    for (const auto& [name, op] : cases)
        EXPECT_EQ(CSkinUIElementsHandler::ParseBlendMode(name), op) << name;
    EXPECT_EQ(CSkinUIElementsHandler::ParseBlendMode(nullptr), 2);
}

// Two values with different lifetimes are compared here. The pixel scale factor is the element's
// own scaling times the fixture's, while the font size is inherited after it has been scaled.
TEST(CSkinUIElementsHandlerAttributes, ScalingSetsThePixelScaleFactorAndScalesTheInheritedFont)
{
    SAttributesFixture fixture(1.5);
    CSkinUIElementsHandler& handler = fixture.handler;
    // With false the new style starts from the one below it on the stack; with true, as in the
    // next test, it starts from the defaults.
    handler.PushInheritedStyle(Attributes({{"font_size", "8"}}), false);
    const int parentSize = CurrentFontSize(handler);
    EXPECT_EQ(Expand(fixture.parser, "$PIXEL_SCALE_FACTOR$"), "1.5");

    handler.PushInheritedStyle(Attributes({{"scaling", "2"}}), false);
    // The element's 2 times the fixture's 1.5 gives 3.
    EXPECT_EQ(Expand(fixture.parser, "$PIXEL_SCALE_FACTOR$"), "3");
    EXPECT_EQ(handler.GetScaling(), 2.0);
    // The parent's size already contains the fixture's 1.5, so only the element's own 2 is
    // applied. Applying both again would triple it.
    EXPECT_EQ(CurrentFontSize(handler), 2 * parentSize);

    // A child without "scaling" keeps the doubled size.
    handler.PushInheritedStyle(Attributes({}), false);
    // The factor returns to 1 times 1.5 because scaling itself is not inherited, unlike the font
    // size it produced.
    EXPECT_EQ(Expand(fixture.parser, "$PIXEL_SCALE_FACTOR$"), "1.5");
    EXPECT_EQ(CurrentFontSize(handler), 2 * parentSize);

    // Siblings do not see each other's style.
    handler.PopElementState();
    // Two pops remove the child without scaling and then the doubled element, so the first pushed
    // style is on top again.
    handler.PopElementState();
    EXPECT_EQ(CurrentFontSize(handler), parentSize);
}

// From the defaults both factors have still to be applied, and each only once. A default size of
// 12 would give 12 * 2 * 1.5 = 36, while applying the element's scaling twice would give 72.
TEST(CSkinUIElementsHandlerAttributes, AnElementStartingFromDefaultsScalesTheDefaultFontOnce)
{
    SAttributesFixture fixture(1.5);
    const int defaultSize = Graphics::GetDefaultFontDescription().GetSize();
    // A default size of zero would make the comparison below hold for any factor, so the test
    // stops here in that case.
    ASSERT_GT(defaultSize, 0);
    fixture.handler.PushInheritedStyle(Attributes({{"scaling", "2"}}), true);
    const double expected = defaultSize * 2 * 1.5;
    // Adding 0.5 before the cast rounds to the nearest whole size, since the cast alone cuts the
    // fraction off.
    EXPECT_EQ(CurrentFontSize(fixture.handler), static_cast<int>(expected + 0.5));
}

// The formula lacks its closing bracket. The value falls back to 1 and not to 0, so later sizes
// multiplied by it stay as they were.
TEST(CSkinUIElementsHandlerAttributes, AnInvalidScalingFormulaIsReportedAndLeavesScalingOne)
{
    SAttributesFixture fixture;
    fixture.handler.PushInheritedStyle(Attributes({{"scaling", "2*("}}), false);
    EXPECT_EQ(fixture.handler.GetScaling(), 1.0);
    ASSERT_EQ(fixture.Messages(0).size(), 1u);
    // Only the end of the message is compared, so whatever the handler writes before the colon is
    // free to change. The size check above makes sure that it is reported once.
    EXPECT_NE(fixture.Messages(0)[0].find(":'2*(' is an invalid formula."), std::string::npos);
}

// Each push builds on the one before it, so a value that cannot be read shows up as the parent's
// value still being in force.
TEST(CSkinUIElementsHandlerAttributes, TextColourAndEscapementAreInheritedUnlessTheElementGivesThem)
{
    SAttributesFixture fixture;
    CSkinUIElementsHandler& handler = fixture.handler;
    handler.PushInheritedStyle(Attributes({{"text_color", "#FF8000"}, {"font_escapement", "90"}}), false);
    // The stored number has red in its lowest byte, so #FF8000 becomes 0x0080FF: red FF lowest,
    // green 80 in the middle, blue 00 on top.
    EXPECT_EQ(handler.GetCurrentTextColor(), 0x0080FFu);
    EXPECT_EQ(handler.GetCurrentFontEscapement(), 90.0);

    // The two attributes part ways here. The name "red" is not read as a colour and the inherited
    // one stays, whereas "true" counts as the number 1 and replaces the 90 degrees.
    handler.PushInheritedStyle(Attributes({{"text_color", "red"}, {"font_escapement", "true"}}), false);
    EXPECT_EQ(handler.GetCurrentTextColor(), 0x0080FFu);
    EXPECT_EQ(handler.GetCurrentFontEscapement(), 1.0);

    handler.PushInheritedStyle(Attributes({{"font_escapement", "sideways"}}), false);
    // A word that gives no number leaves the parent's 1 in place; it does not reset the angle to
    // 0.
    EXPECT_EQ(handler.GetCurrentFontEscapement(), 1.0);

    // A window starts again from the system's text colour.
    handler.PushInheritedStyle(Attributes({}), true);
    EXPECT_EQ(handler.GetCurrentTextColor(), GUI::GetSystemColor(0));
}

TEST(CSkinUIElementsHandlerAttributes, ACursorNamesASystemCursorOrAnImageFileAndUnknownOnesAreWarnings)
{
    SAttributesFixture fixture;
    fixture.parser.SetRootPath("/skins/");
    // Only paths in this set load. The entry is the full path, because the handler joins the root
    // path and the attribute's file name before it asks.
    fixture.resources.loadableCursors.insert("/skins/hand.png");

    // Without the attribute the result is null too, but no warning follows. Null alone therefore
    // does not mean failure.
    std::unique_ptr<GUI::ICursor> none(fixture.handler.ReadCursor(Attributes({})));
    EXPECT_EQ(none, nullptr);
    std::unique_ptr<GUI::ICursor> file(fixture.handler.ReadCursor(Attributes({{"cursor", "hand.png"}})));
    EXPECT_NE(file, nullptr);
    // The "system::" prefix is cut off before the lookup, so the warning names just 'arrow'.
    std::unique_ptr<GUI::ICursor> arrow(fixture.handler.ReadCursor(Attributes({{"cursor", "system::arrow"}})));
    EXPECT_EQ(arrow, nullptr);
    std::unique_ptr<GUI::ICursor> missing(fixture.handler.ReadCursor(Attributes({{"cursor", "gone.png"}})));
    EXPECT_EQ(missing, nullptr);

    const std::vector<std::string> expected = {
        "'arrow': unknown system cursor. Using default cursor instead.",
        "'/skins/gone.png': could not load cursor. Using default cursor instead.",
    };
    // Comparing the whole list also proves that the absent attribute and the cursor that loaded
    // caused no warning, and that the two failures came in order.
    EXPECT_EQ(fixture.Messages(1), expected);
    EXPECT_TRUE(fixture.Messages(0).empty());
    // A system cursor never goes to the image files.
    EXPECT_EQ(fixture.resources.cursors, (std::vector<std::string>{"/skins/hand.png", "/skins/gone.png"}));
}

// The mask file has the picture's name with "_mask" before the same extension, so knob.jpg looks
// for knob_mask.jpg. An explicit image_mask takes the place of that search.
TEST(CSkinUIElementsHandlerAttributes, PicturesWithoutTheirOwnTransparencyTakeTheirMaskFile)
{
    struct SCase
    {
        AttributePairs attributes;
        const char* image;
        // An empty string means that the picture must be requested without a mask.
        const char* mask;
    };
    // A .png takes no mask by default even though knob_mask.png exists, and only ignore_mask_file
    // set to false brings it in. The extension is compared with regard to case, so knob.PNG is
    // treated like a .jpg. plain.jpg gets none because there is no plain_mask.jpg in the folder.
    const SCase cases[] = {
        {{{"image", "knob.jpg"}}, "knob.jpg", "knob_mask.jpg"},
        {{{"image", "knob.png"}}, "knob.png", ""},
        {{{"image", "knob.png"}, {"ignore_mask_file", "false"}}, "knob.png", "knob_mask.png"},
        {{{"image", "knob.bmp"}}, "knob.bmp", "knob_mask.bmp"},
        {{{"image", "knob.PNG"}}, "knob.PNG", "knob_mask.PNG"},
        {{{"image", "plain.jpg"}}, "plain.jpg", ""},
        {{{"image", "knob.jpg"}, {"ignore_mask_file", "true"}}, "knob.jpg", ""},
        {{{"image", "knob.jpg"}, {"ignore_mask_files", "1"}}, "knob.jpg", ""},
        {{{"image", "knob.jpg"}, {"image_mask", "other.bmp"}}, "knob.jpg", "other.bmp"},
    };
    for (const SCase& c : cases)
    {
        SAttributesFixture fixture;
        CPictureFolder folder;
        folder.Add({"knob.jpg", "knob_mask.jpg", "knob.png", "knob_mask.png", "knob.bmp", "knob_mask.bmp",
                    "knob.PNG", "knob_mask.PNG", "plain.jpg", "other.bmp"});
        fixture.parser.SetRootPath(folder.Folder().c_str());
        // The first component is the name of the attribute to read; later ones, used in a test
        // further down, are added to the file name. The last argument is their count.
        const char* components[] = {"image"};
        CSkinUIElementsHandler::CImageWithMask loaded =
            fixture.handler.LoadImageWithMasks(Attributes(c.attributes), components, 1);
        // The caller owns both pictures. The pointers are declared after the fixture, so they
        // release the pictures while its resources still exist.
        std::unique_ptr<Graphics::ISharedImageResource> image(loaded.image), mouse(loaded.mouseMask);
        ASSERT_FALSE(fixture.resources.requests.empty()) << c.image;
        // The picture is requested first and carries its mask in the same request. Any later
        // request belongs to the mouse mask and does not matter here.
        const CRecordingResources::SRequest& request = fixture.resources.requests.front();
        EXPECT_EQ(request.name, folder.Path(c.image));
        // The empty case is handled apart, because joining an empty name to the folder would give
        // the folder's own path instead of no mask.
        EXPECT_EQ(request.mask, *c.mask != '\0' ? folder.Path(c.mask) : std::string()) << c.image;
    }
}

// The order of choice is a mouse mask file, then the picture's own mask file, then the picture's
// transparency. With none of these there is no mouse mask.
TEST(CSkinUIElementsHandlerAttributes, TheMouseMaskIsTheMouseMaskFileElseThePicturesTransparencyUnlessOpaque)
{
    struct SCase
    {
        AttributePairs attributes;
        // Whether the recording resources report the picture as having transparency; the files
        // themselves hold no picture data.
        bool transparent;
        const char* kind; // of the mouse mask request; "" for none
        const char* name;
    };
    // knob.jpg shows the picture mask serving as mouse mask as well. dial.png is transparent but
    // has its own mouse mask file, which wins; once ignore_mouse_mask_file turns that file off,
    // the transparency is used again. opaque_mouse_mask removes the mouse mask even from a
    // transparent picture.
    const SCase cases[] = {
        {{{"image", "knob.png"}}, true, "alpha mask", "knob.png"},
        {{{"image", "knob.png"}}, false, "", ""},
        {{{"image", "knob.png"}, {"opaque_mouse_mask", "true"}}, true, "", ""},
        {{{"image", "knob.jpg"}}, false, "mask", "knob_mask.jpg"},
        {{{"image", "dial.png"}}, true, "mask", "dial_mouse_mask.png"},
        {{{"image", "dial.png"}, {"ignore_mouse_mask_file", "1"}}, true, "alpha mask", "dial.png"},
        {{{"image", "dial.png"}, {"ignore_mask_files", "true"}}, false, "", ""},
        {{{"image", "gone.png"}}, false, "", ""},
    };
    for (const SCase& c : cases)
    {
        SAttributesFixture fixture;
        CPictureFolder folder;
        folder.Add({"knob.png", "knob.jpg", "knob_mask.jpg", "dial.png", "dial_mouse_mask.png"});
        fixture.parser.SetRootPath(folder.Folder().c_str());
        // The picture's name is taken from the first pair, so "image" has to lead each case's
        // list.
        if (c.transparent)
            fixture.resources.transparentFiles.insert(folder.Path(c.attributes.begin()->second));
        const char* components[] = {"image"};
        CSkinUIElementsHandler::CImageWithMask loaded =
            fixture.handler.LoadImageWithMasks(Attributes(c.attributes), components, 1);
        std::unique_ptr<Graphics::ISharedImageResource> image(loaded.image), mouse(loaded.mouseMask);
        std::string kind, name;
        // Requests for the picture itself have another kind and are passed over. If none matches,
        // both strings stay empty, which is what the cases without a mouse mask expect.
        for (const CRecordingResources::SRequest& request : fixture.resources.requests)
            if (request.kind == "mask" || request.kind == "alpha mask")
            {
                kind = request.kind;
                name = request.name;
            }
        EXPECT_EQ(kind, c.kind) << c.attributes.begin()->second << " " << c.attributes.size();
        EXPECT_EQ(name, *c.name != '\0' ? folder.Path(c.name) : std::string());
        // A returned mouse mask has to go together with a request for one, so neither may appear
        // alone.
        EXPECT_EQ(mouse != nullptr, *c.kind != '\0');
    }
}

// A picture that cannot be loaded leaves its place empty; the mouse mask loaded for it
// anyway is destroyed at once, not kept by nobody or freed without its destructor.
TEST(CSkinUIElementsHandlerAttributes, TheMouseMaskOfAPictureThatCouldNotBeLoadedIsDestroyed)
{
    using DataModel::GUIWidgets::CPushableImageWidgetGraphics;
    struct SCase
    {
        const char* name;
        AttributePairs attributes;
        // Builds the element from the attributes; nothing it builds keeps a picture after.
        std::function<void(SAttributesFixture&, const Containers::CNamedAttributes&)> build;
    };
    // The three cases reach the same loading through different elements: one state of a button, a
    // plain image and one part of a group box.
    const SCase cases[] = {
        {"button state",
         {{"image", "knob.png"}, {"image_disabled", "broken.png"}},
         [](SAttributesFixture& fixture, const Containers::CNamedAttributes& attributes) {
             Core::TValue<int> state(1);
             CPushableImageWidgetGraphics graphics(state);
             EXPECT_TRUE(fixture.handler.ReadButtonImages(graphics, attributes));
             // The other four states fall back to the button's own picture.
             EXPECT_EQ(fixture.resources.alivePictures, 4);
         }},
        {"image",
         {{"image", "broken.png"}},
         [](SAttributesFixture& fixture, const Containers::CNamedAttributes& attributes) {
             // A picture that does not load leaves the element itself successful, so the rest of
             // the skin can go on.
             EXPECT_TRUE(fixture.handler.StartImage(attributes));
         }},
        {"group box part",
         {{"image_top", "broken.png"}},
         [](SAttributesFixture& fixture, const Containers::CNamedAttributes& attributes) {
             EXPECT_TRUE(fixture.handler.StartImageGroupBox(attributes));
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SAttributesFixture fixture;
        CPictureFolder folder;
        folder.Add({"knob.png", "broken.png", "broken_mouse_mask.png"});
        fixture.parser.SetRootPath(folder.Folder().c_str());
        // The file exists but the resources refuse it. That differs from a missing file, and it
        // lets the handler go on to find broken_mouse_mask.png beside it.
        fixture.resources.unloadableFiles.insert(folder.Path("broken.png"));
        c.build(fixture, Attributes(c.attributes));
        bool maskAsked = false;
        for (const CRecordingResources::SRequest& request : fixture.resources.requests)
            maskAsked =
                maskAsked || (request.kind == "mask" && request.name == folder.Path("broken_mouse_mask.png"));
        // Without this check the count below could be zero simply because no mouse mask was ever
        // loaded.
        EXPECT_TRUE(maskAsked);
        // Whatever the case built ended when build returned, so a picture still alive here would
        // have no owner left.
        EXPECT_EQ(fixture.resources.alivePictures, 0);
    }
}

// Three factors are multiplied: 1.5 for the element, 0.5 from image_scaling and 2.0 from the
// fixture, which makes 1.5.
TEST(CSkinUIElementsHandlerAttributes, PicturesAreLoadedAtTheElementScaleTimesTheirOwnScaling)
{
    SAttributesFixture fixture(2.0);
    CPictureFolder folder;
    folder.Add({"knob.png", "knob_top_left.png"});
    fixture.parser.SetRootPath(folder.Folder().c_str());
    fixture.handler.SetScaling(1.5);
    // The second component goes before the extension, so knob.png becomes knob_top_left.png.
    const char* components[] = {"image", "_top_left"};
    CSkinUIElementsHandler::CImageWithMask loaded = fixture.handler.LoadImageWithMasks(
        Attributes({{"image", "knob.png"}, {"image_scaling", "0.5"}}), components, 2);
    std::unique_ptr<Graphics::ISharedImageResource> image(loaded.image), mouse(loaded.mouseMask);
    // One request shows that the plain knob.png was not loaded as well, and that a part which is
    // opaque and has no mask file leads to no mouse mask.
    ASSERT_EQ(fixture.resources.requests.size(), 1u);
    // The part's own file, found next to the attribute's.
    EXPECT_EQ(fixture.resources.requests[0].name, folder.Path("knob_top_left.png"));
    EXPECT_DOUBLE_EQ(fixture.resources.requests[0].scale, 1.5 * 0.5 * 2.0);
}

TEST(CSkinUIElementsHandlerAttributes, ATextDrawerTakesTheInheritedStyleAndItsTextAttributes)
{
    struct SCase
    {
        AttributePairs attributes;
        int hAlign, vAlign;
        std::uint8_t flags;
        bool transparent;
    };
    // Alignments count from 0 at the left or top to 2 at the right or bottom, and a missing or
    // unknown word such as "middle" gives 1, the centre. In the flags, 1 is set unless multiline
    // is on and word_break adds 2, so word_break alone gives 3. An empty background colour counts
    // as none.
    const SCase cases[] = {
        {{}, 1, 1, 1, true},
        {{{"text_h_align", "left"}, {"text_v_align", "bottom"}}, 0, 2, 1, true},
        {{{"text_h_align", "right"}, {"text_v_align", "top"}, {"multiline", "1"}}, 2, 0, 0, true},
        {{{"text_h_align", "middle"}, {"word_break", "true"}}, 1, 1, 3, true},
        {{{"background_color", ""}}, 1, 1, 1, true},
        {{{"background_color", "#102030"}}, 1, 1, 1, false},
    };
    for (const SCase& c : cases)
    {
        SAttributesFixture fixture;
        // Colour and angle are given only in the pushed style and not to SetUpTextDrawer, so
        // finding them in the drawer proves that they were inherited.
        fixture.handler.PushInheritedStyle(Attributes({{"text_color", "#0A0B0C"}, {"font_escapement", "45"}}), false);
        DataModel::CCaptureText text("Gain");
        Graphics::CTextDrawer drawer(text, true);
        EXPECT_TRUE(fixture.handler.SetUpTextDrawer(drawer, Attributes(c.attributes)));
        const Graphics::CTextLayout layout = drawer.GetTextLayout();
        EXPECT_EQ(layout.horizontalAlignment, c.hAlign);
        EXPECT_EQ(layout.verticalAlignment, c.vAlign);
        EXPECT_EQ(layout.flags, c.flags);
        EXPECT_EQ(layout.angle, 45.0);
        EXPECT_EQ(drawer.GetTextColor(), Core::CColor(0x0A, 0x0B, 0x0C));
        EXPECT_EQ(drawer.IsTransparent(), c.transparent);
        // The colour is compared only where one was given; for a transparent drawer the test makes
        // no demand on it.
        if (!c.transparent)
            EXPECT_EQ(drawer.GetBackgroundColor(), Core::CColor(0x10, 0x20, 0x30));
    }
}

TEST(CSkinUIElementsHandlerAttributes, TextColourComponentsAreExposedOnlyWhenNamedAndStoreRoundedBytes)
{
    SAttributesFixture fixture;
    // A component becomes a parameter only if its name is asked for beforehand and the element has
    // that colour. "u.background_color.g" is asked for, but u has no background, and t's green is
    // never asked for, so both are absent.
    fixture.Require({"t.text_color.r", "t.text_color.b", "t.background_color.g", "u.background_color.g"});
    fixture.handler.PushInheritedStyle(Attributes({{"text_color", "#336699"}}), false);
    DataModel::CCaptureText text("Gain");
    Graphics::CTextDrawer drawer(text, true), plain(text, true);
    // "r.max" limits the parameter by its short name "r", not by its full path.
    ASSERT_TRUE(fixture.handler.SetUpTextDrawer(
        drawer, Attributes({{"id", "t"}, {"background_color", "#000000"}, {"r.max", "0.5"}})));
    ASSERT_TRUE(fixture.handler.SetUpTextDrawer(plain, Attributes({{"id", "u"}})));

    EXPECT_EQ(fixture.Param("t.text_color.g"), nullptr);
    EXPECT_EQ(fixture.Param("u.background_color.g"), nullptr);
    ASSERT_NE(fixture.Param("t.background_color.g"), nullptr);
    auto* red = fixture.Param("t.text_color.r");
    ASSERT_NE(red, nullptr);
    EXPECT_STREQ(red->GetInfo().GetName(), "r");
    // The starting value is the inherited colour's own byte: 0x33 is 51, and 51 / 255 is 0.2.
    EXPECT_NEAR(red->GetInfo().GetDefaultValue(), 0x33 / 255.0, 1e-6);
    EXPECT_DOUBLE_EQ(red->GetInfo().GetMaxValue(), 0.5);

    red->SetValue(0.5);
    // 0.5 * 255 is 127.5, which rounds up to 128. Reading goes back through that byte, so the
    // value comes out as about 0.502 and no longer as exactly 0.5.
    EXPECT_EQ(drawer.GetTextColor().r, 128);
    EXPECT_NEAR(red->GetValue(), 128 / 255.0, 1e-6);
    fixture.Param("t.text_color.b")->SetValue(1.2);
    // 1.2 would give 306, which does not fit in a byte, so it stops at 255. The green check shows
    // that writing one component leaves its neighbours alone.
    EXPECT_EQ(drawer.GetTextColor().b, 255);
    EXPECT_EQ(drawer.GetTextColor().g, 0x66);
}

namespace
{

// The caller owns the iterator but not the widgets it yields. The vector keeps the parent's order,
// which the placement test relies on.
std::vector<GUI::ILightWidget*> Children(GUI::ILightWidget& parent)
{
    std::vector<GUI::ILightWidget*> children;
    std::unique_ptr<GUI::ILightWidgetIterator> iterator(parent.CreateChildIterator());
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        children.push_back(iterator->Current());
    return children;
}

} // namespace

TEST(CSkinUIElementsHandlerAttributes, ALightWidgetGoesRightAfterTheWidgetLastCreatedAtItsLevel)
{
    SAttributesFixture fixture;
    // Released by the root, which owns its children.
    auto* before = new Corvel::Test::CTestLightWidget();
    auto* after = new Corvel::Test::CTestLightWidget();
    fixture.root.AddChild(before, 1, nullptr);
    fixture.root.AddChild(after, 1, nullptr);
    // The saved state is changed and put back to make "before" the widget last created at this
    // level, without building it through the handler.
    CSkinUIElementsHandler::CHandlerState state = fixture.handler.SaveState();
    state.effectiveContext.lightWidget = before;
    fixture.handler.RestoreState(state);

    auto* attached = new Corvel::Test::CTestLightWidget();
    fixture.handler.PushInheritedStyle(Attributes({}), false);
    EXPECT_TRUE(fixture.handler.AttachWidget(attached, Attributes({}), true, true, false, false, false));
    // Merely appending the new widget would give before, after, attached, so the order tells
    // insertion and appending apart.
    EXPECT_EQ(Children(fixture.root), (std::vector<GUI::ILightWidget*>{before, attached, after}));
    // Its children go into it.
    EXPECT_EQ(fixture.handler.GetExplicitContext().lightWidget, attached);
    EXPECT_FALSE(fixture.handler.GetExplicitContext().openGL);
    // Nothing has been created inside the new widget yet, so its level has no last widget for a
    // first child to follow.
    EXPECT_EQ(fixture.handler.GetEffectiveContext().lightWidget, nullptr);
    EXPECT_TRUE(fixture.handler.EndWidget());
}

TEST(CSkinUIElementsHandlerAttributes, LightWidgetsTakeBufferingAndBlendModeFromTheirAttributes)
{
    struct SCase
    {
        AttributePairs attributes;
        bool cached;
        int op;
    };
    // "buffered" decides when both attributes are present, and "anti_flicker" counts only without
    // it. An unknown blend mode is still written, as 2, whereas a missing one writes nothing.
    const SCase cases[] = {
        {{}, false, 0},
        {{{"buffered", "true"}}, true, 0},
        {{{"buffered", "false"}, {"anti_flicker", "true"}}, false, 0},
        {{{"anti_flicker", "1"}}, true, 0},
        {{{"blend_mode", "multiply"}}, false, 14},
        {{{"blend_mode", "saturate"}}, false, 2},
    };
    for (const SCase& c : cases)
    {
        SAttributesFixture fixture;
        auto* widget = new Corvel::Test::CTestLightWidget();
        // Starting from 0 makes an untouched operator visible: had the handler applied its
        // fallback without the attribute, 2 would be found instead.
        widget->SetCompositingOperator(0);
        fixture.handler.PushInheritedStyle(Attributes(c.attributes), false);
        fixture.handler.AttachWidget(widget, Attributes(c.attributes), true, true, false, false, false);
        EXPECT_EQ(widget->IsCached(), c.cached);
        EXPECT_EQ(widget->GetCompositingOperator(), c.op);
        fixture.handler.EndWidget();
    }
}

TEST(CSkinUIElementsHandlerAttributes, ASystemWidgetIsHostedInANativeWidgetOfItsOwn)
{
    SAttributesFixture fixture;
    auto* widget = new Corvel::Test::CTestLightWidget();
    fixture.handler.PushInheritedStyle(Attributes({}), false);
    fixture.handler.AttachWidget(widget, Attributes({{"system_widget", "true"}, {"opacity", "50%"}}), false, true,
                                 false, false, false);
    // The light widget must not also become a child of the root, since it lives inside the
    // adapter.
    EXPECT_TRUE(Children(fixture.root).empty());
    GUI::IWidget* native = fixture.handler.GetExplicitContext().widget;
    auto* adapter = dynamic_cast<GUI::CLightWidgetAdapter*>(native);
    // The lines below use the adapter directly, so the test has to stop here if the native widget
    // is of another type.
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetHostedWidget(), widget);
    // The native widget took the interaction attributes, as native widgets do by default.
    EXPECT_FLOAT_EQ(adapter->GetOpacity(), 0.5f);
    // No attribute asked for this, so it shows the native widget's default, while "50%" above was
    // turned into 0.5.
    EXPECT_TRUE(adapter->IsMouseSensitive());
    fixture.handler.EndWidget();
}
