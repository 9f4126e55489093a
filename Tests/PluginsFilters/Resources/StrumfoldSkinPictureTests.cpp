// The factory skin at 100 % as a user sees it: every picture, control and text in the box
// that the skin's own coordinates and the layout rules give it, and the picture the same
// as one composed here with plain cairo calls from the skin's own art at those boxes, the
// texts aside, whose ink is checked in their boxes against the font's own measures.

#include "Tests/PluginsFilters/Resources/StrumfoldSkinFixture.h"

#include "DataModel/GUIWidgets/CGUIImageActionButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamButton.h"
#include "DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "DataModel/GUIWidgets/CGUIStringViewer.h"
#include "DataModel/IParamPositionMapper.h"
#include "GUI/CBitmapLightWidget.h"
#include "GUI/CTextLightWidget.h"
#include "GUI/CResourcesManager.h"
#include "Graphics/CGraphicResourcesManagerBase.h"
#include "Graphics/CSharedSVGResource.h"
#include "Graphics/CairoDrawSurface.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace Corvel;
using namespace Corvel::Test;

namespace
{

struct SBox
{
    int x, y, width, height;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

std::string Print(const SBox& box)
{
    std::ostringstream text;
    text << "(" << box.x << ", " << box.y << ", " << box.width << " x " << box.height << ")";
    return text.str();
}

enum class EKind
{
    kPicture,
    kText,
    kValue,
    kButton,
    kSwitch,
    kKnob,
    kMenu,
    kOther
};
std::string KindName(EKind kind)
{
    const char* const names[] = {"picture", "text", "value text", "button",
                                 "switch",  "knob", "menu",       "other"};
    return names[static_cast<int>(kind)];
}

struct SLook
{
    int size;
    bool bold;
    bool left;
    std::uint32_t colour;
};

// The skin's texts: labels and values in its text colour, at its font size, centred.
constexpr SLook kLabel{11, false, false, 0xd8c8a8};
constexpr SLook kLeftLabel{11, false, true, 0xd8c8a8};
constexpr SLook kSection{11, true, true, 0xe0a040};
constexpr SLook kTitle{15, true, true, 0xefe3cc};
constexpr SLook kPresetName{12, false, false, 0xf2e6cf};
constexpr SLook kMenuValue{11, false, true, 0xf2e6cf};

// Line boxes of the skin's font (the default sans-serif, DejaVu Sans, at 72 dpi): ascent
// plus descent and the text drawer's 3 pixels, rounded. A text without a "height" is as
// high as its line box.
constexpr int kLine11 = 17;
constexpr int kLine12 = 18;
constexpr int kLine15 = 21;

struct SPlaced
{
    EKind kind;
    // The text of a text; the object that a control or value text shows.
    const char* key;
    // The picture file that a picture or control shows, under the skins' folder.
    const char* art;
    SBox box;
    SLook look;
    // Its height is its font's line box, measured by the code: a pixel either way.
    bool sizesItself;
    // It stands under a text that sizes itself, so its top follows that text's height.
    bool belowALine = false;
};

SPlaced Picture(const char* art, SBox box)
{
    return {EKind::kPicture, "", art, box, {}, false};
}
SPlaced Control(EKind kind, const char* key, const char* art, SBox box)
{
    return {kind, key, art, box, {}, false};
}
SPlaced Text(const char* text, SBox box, SLook look, bool sizesItself = true)
{
    return {EKind::kText, text, nullptr, box, look, sizesItself};
}
SPlaced Value(const char* input, SBox box, SLook look = kLabel)
{
    return {EKind::kValue, input, nullptr, box, look, true};
}

// The preset bar's buttons are their art's size: 28 x 28.
constexpr int kBarArt = 28;

// Where the skin puts everything, in its own order, from its coordinates (pixels at 100 %)
// and the layout rules: every cell centres its children across (at (cell - child) / 2) and
// the run of its children along (at (cell - run) / 2), children and spacings in turn.
std::vector<SPlaced> WhereTheSkinPutsIt()
{
    constexpr int L = kLine11;
    std::vector<SPlaced> placed;
    const auto add = [&](const SPlaced& item) { placed.push_back(item); };
    // A column of 96 in a row of 104, its top 4 below the row's: a label, a switch of 44 x 22
    // and its value, 4 apart: L + 4 + 22 + 4 + L, so the switch is 37 below the top.
    const auto switchColumn = [&](const char* label, const char* input, int x, int width, int top)
    {
        add(Text(label, {x, top + (96 - (2 * L + 30)) / 2, width, L}, kLabel));
        add(Control(EKind::kSwitch, input, "default/switch.svg", {x + (width - 44) / 2, top + 37, 44, 22}));
        add(Value(input, {x, top + 63, width, L}));
    };
    // The same with a knob of 56 x 56, 2 apart: L + 2 + 56 + 2 + L.
    const auto knobColumn = [&](const char* label, const char* input, int x, int top)
    {
        add(Text(label, {x, top + (96 - (2 * L + 60)) / 2, 84, L}, kLabel));
        add(Control(EKind::kKnob, input, "default/knob.svg", {x + 14, top + 20, 56, 56}));
        add(Value(input, {x, top + 78, 84, L}));
    };

    // The skin 720 x 320 on its wood; its column holds the header (50), 10, the panels (240):
    // 300 high, so 10 down, and 700 wide, so 10 in.
    add(Picture("default/background.svg", {0, 0, 720, 320}));
    add(Picture("default/header.svg", {10, 10, 700, 50}));
    // The header's row: the name's cell (340, a spacer of 52 and the name of 280: 4 in), then
    // the preset bar (360) at 350.
    add(Text("FERRAND'S STRUMFOLD", {10 + 4 + 52, 10 + (50 - kLine15) / 2, 280, kLine15}, kTitle));
    // The bar: 28, 6, 236, 6, 28, 6, 28 = 338 in 360, so 11 in; 28 high in 50, so 11 down.
    add(Control(EKind::kButton, "PreviousPreset", "default/previous.svg", {361, 21, kBarArt, kBarArt}));
    add(Picture("default/display.svg", {395, 21, 236, 28}));
    add(Text("current_preset.name", {395 + 6, 21 + (28 - kLine12) / 2, 224, kLine12}, kPresetName));
    add(Control(EKind::kButton, "NextPreset", "default/next.svg", {637, 21, kBarArt, kBarArt}));
    add(Control(EKind::kButton, "OpenPresetsMenu", "default/presets.svg", {671, 21, kBarArt, kBarArt}));

    // The panels' row at (10, 70): 300, 10, 195, 10, 185. Each panel's column: its title (24)
    // and two rows of 104: 232 in 240, so 4 down: the title at 74, the rows at 98 and 202.
    add(Picture("default/panel_pickup.svg", {10, 70, 300, 240}));
    add(Text("PICKUP", {18, 74, 284, 24}, kSection, false));
    // Its first row: 70, 6, 206 = 282 in 300, so 9 in: the columns at 19 and 95.
    switchColumn("ON", "dsp.input1", 19, 70, 102);
    // The menus' column: L + 4 + 24 + 4 + L + 4 + 24 = 2L + 60 in 96, the menus 200 wide in 206.
    add(Text("PICKUP FROM", {98, 102 + (96 - (2 * L + 60)) / 2, 200, L}, kLeftLabel));
    add(Control(EKind::kMenu, "dsp.input2", "default/menu.svg", {98, 124, 200, 24}));
    add(Value("dsp.input2", {98 + 16, 124 + (24 - L) / 2, 168, L}, kMenuValue));
    add(Text("PICKUP TO", {98, 152, 200, L}, kLeftLabel));
    SPlaced secondMenu = Control(EKind::kMenu, "dsp.input3", "default/menu.svg", {98, 156 + L, 200, 24});
    SPlaced secondValue = Value("dsp.input3", {98 + 16, 156 + L + (24 - L) / 2, 168, L}, kMenuValue);
    secondMenu.belowALine = secondValue.belowALine = true;
    add(secondMenu);
    add(secondValue);
    // Its second row: 3 x 84 and 2 x 10 = 272 in 300, so 14 in.
    knobColumn("AMOUNT", "dsp.input4", 24, 206);
    knobColumn("CUSTOM X", "dsp.input5", 118, 206);
    knobColumn("CUSTOM Y", "dsp.input6", 212, 206);

    add(Picture("default/panel_body.svg", {320, 70, 195, 240}));
    add(Text("BODY", {328, 74, 179, 24}, kSection, false));
    // Both rows: 84, 10, 84 = 178 in 195, so 8 in.
    switchColumn("ON", "dsp.input7", 328, 84, 102);
    switchColumn("PHASE", "dsp.input14", 422, 84, 102);
    knobColumn("THICKNESS", "dsp.input8", 328, 206);
    knobColumn("AMOUNT", "dsp.input9", 422, 206);

    add(Picture("default/panel_tone.svg", {525, 70, 185, 240}));
    add(Text("TONE", {533, 74, 169, 24}, kSection, false));
    // Both rows: 84, 6, 84 = 174 in 185, so 5 in.
    knobColumn("BRIGHTNESS", "dsp.input10", 530, 102);
    knobColumn("GAIN", "dsp.input11", 620, 102);
    knobColumn("VOLUME", "dsp.input12", 530, 206);
    knobColumn("TONE", "dsp.input13", 620, 206);
    return placed;
}

std::string Describe(const SPlaced& item)
{
    return KindName(item.kind) + " " + (*item.key != '\0' ? item.key : item.art) + " at " + Print(item.box);
}

struct SShown
{
    EKind kind = EKind::kOther;
    std::string key;
    SBox box{};
    // What a text or value text draws.
    std::string text;
    // The value a control shows.
    const DataModel::Objects::CCaptureParam* param = nullptr;
};

// The line box and the ink of a text as plain cairo measures it in the skin's font.
struct SMeasure
{
    double ascent, descent, advance, inkX, inkY, inkWidth, inkHeight;
};

SMeasure Measure(const std::string& text, const SLook& look)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cairo = cairo_create(surface);
    cairo_select_font_face(cairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           look.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, look.size);
    cairo_font_extents_t font{};
    cairo_font_extents(cairo, &font);
    cairo_text_extents_t ink{};
    cairo_text_extents(cairo, text.c_str(), &ink);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return {font.ascent, font.descent, ink.x_advance, ink.x_bearing, ink.y_bearing, ink.width, ink.height};
}

int LineBox(const SLook& look)
{
    const SMeasure measure = Measure("", look);
    return static_cast<int>(std::lround(measure.ascent + measure.descent + 3));
}

// Where a text's ink goes in its box: its line aligned in the box, the ink from the
// baseline.
SBox ExpectedInk(const std::string& text, const SPlaced& item)
{
    const SMeasure m = Measure(text, item.look);
    const double lineLeft = std::min(m.inkX, 0.0);
    const double lineWidth = m.advance - lineLeft;
    const double x = item.box.x + (item.look.left ? 0.0 : (item.box.width - lineWidth) * 0.5) - lineLeft;
    const double baseline = item.box.y + (item.box.height - (m.ascent + m.descent)) * 0.5 + m.ascent;
    const int left = static_cast<int>(std::floor(x + m.inkX));
    const int top = static_cast<int>(std::floor(baseline + m.inkY));
    return {left, top, static_cast<int>(std::ceil(x + m.inkX + m.inkWidth)) - left,
            static_cast<int>(std::ceil(baseline + m.inkY + m.inkHeight)) - top};
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

SurfacePtr NewPicture(int width, int height)
{
    return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
}

std::uint32_t Pixel(cairo_surface_t* picture, int x, int y)
{
    const unsigned char* row =
        cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

int ChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return largest;
}

std::string TestFolder()
{
    const char* folder = std::getenv("CORVEL_TEST_TMP");
    return folder != nullptr ? folder : "/tmp";
}

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream read;
    read << file.rdbuf();
    text = read.str();
    return file.good() || file.eof();
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return file.good();
}

// The yardstick's copy of a picture file, on what both renderers draw: ours strokes with
// the surface's own line ends and joins (butt and miter), whatever the file asks for.
std::string WithoutStrokeEnds(const std::string& svg)
{
    static const std::regex ends(R"re(\s+stroke-(linecap|linejoin)="[^"]*")re");
    return std::regex_replace(svg, ends, "");
}

std::string InputOf(const CStrumfoldSkinLoader& skin, const void* object)
{
    for (std::int32_t n = 1; n <= CStrumfoldSkinLoader::InputCount(); ++n)
        if (object != nullptr && object == static_cast<const void*>(skin.InputParam(n)))
            return CStrumfoldSkinLoader::Input(n);
    return "?";
}

std::string EditorObjectOf(const CStrumfoldSkinLoader& skin, const void* object)
{
    for (const auto& [identifier, standIn] : skin.m_EditorObjects)
        if (object != nullptr && object == standIn)
            return identifier;
    return "?";
}

// Every widget of a loaded skin in the order of the tree, in the root's coordinates.
std::vector<SShown> ShownBy(CStrumfoldSkinLoader& skin)
{
    using namespace DataModel::GUIWidgets;
    GUI::ILightWidget& root = *skin.m_Widget.GetRootLightWidget();
    std::vector<SShown> shown;
    ForEachLightWidget(
        root,
        [&](GUI::ILightWidget& widget)
        {
            SShown item;
            Core::C2DPoint at = widget.GetPosition();
            for (GUI::ILightWidget* parent = widget.GetLightParent(); parent != nullptr && parent != &root;
                 parent = parent->GetLightParent())
                at = at + parent->GetPosition();
            const Core::C2DSize size = widget.GetSize();
            item.box = {at.x, at.y, size.width, size.height};
            const auto [control, object] = ControlOf(widget);
            if (control != kNone)
            {
                item.kind = control == Corvel::Test::kKnob     ? EKind::kKnob
                            : control == Corvel::Test::kSwitch ? EKind::kSwitch
                                                               : EKind::kMenu;
                item.key = InputOf(skin, object);
                item.param = static_cast<const DataModel::Objects::CCaptureParam*>(object);
            }
            else if (auto* button = dynamic_cast<CGUIImageActionButton*>(&widget))
            {
                item.kind = EKind::kButton;
                item.key = EditorObjectOf(skin, button->GetActionControl().GetAction());
            }
            else if (dynamic_cast<GUI::LightWidgets::CBitmapLightWidget*>(&widget) != nullptr)
                item.kind = EKind::kPicture;
            else if (auto* label = dynamic_cast<GUI::LightWidgets::CTextLightWidget*>(&widget))
            {
                item.kind = EKind::kText;
                item.key = item.text = label->text.GetValue() != nullptr ? label->text.GetValue() : "";
            }
            else if (auto* viewer = dynamic_cast<CGUIStringViewer*>(&widget))
            {
                item.kind = EKind::kText;
                item.key = item.text = viewer->GetViewer().GetValue() != nullptr ? viewer->GetViewer().GetValue() : "";
            }
            else if (auto* value = dynamic_cast<CGUIParamTextWidget*>(&widget))
            {
                item.kind = EKind::kValue;
                item.key = InputOf(skin, value->GetViewer().GetViewedObject());
                item.text = value->GetViewer().GetValue() != nullptr ? value->GetViewer().GetValue() : "";
            }
            shown.push_back(item);
        });
    return shown;
}

// The root of a loaded skin drawn into a picture of its size.
SurfacePtr DrawnBy(CStrumfoldSkinLoader& skin)
{
    GUI::ILightWidget& root = *skin.m_Widget.GetRootLightWidget();
    const Core::C2DSize size = root.GetSize();
    SurfacePtr picture = NewPicture(size.width, size.height);
    cairo_t* cairo = cairo_create(picture.get());
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        root.GetRecursiveGraphics()->Draw(*surface);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(picture.get());
    return picture;
}

class CStrumfoldSkinPicture : public CStrumfoldSkinTest
{
protected:
    std::vector<SShown> Shown() { return ShownBy(*this); }
    SurfacePtr Draw() { return DrawnBy(*this); }
};

// The frame of a film strip of `frames` that a value shows: its place in the range, rounded
// to the nearest frame.
int FrameOf(const DataModel::Objects::CCaptureParam& param, int frames)
{
    const DataModel::Objects::IConstParamInfo& info = param.GetInfo();
    double position = (param.GetValue() - info.GetMinValue()) / (info.GetMaxValue() - info.GetMinValue());
    if (const auto* mapper = info.GetPositionMapper())
        position = mapper->ValueToPosition(param.GetValue());
    return static_cast<int>((frames - 1) * position + 0.5);
}

} // namespace

TEST_F(CStrumfoldSkinPicture, AtFullSizeEveryPictureControlAndTextIsInTheBoxTheSkinGivesIt)
{
    // The table's line boxes are the font's.
    EXPECT_EQ(LineBox(kLabel), kLine11);
    EXPECT_EQ(LineBox(kSection), kLine11);
    EXPECT_EQ(LineBox(kPresetName), kLine12);
    EXPECT_EQ(LineBox(kTitle), kLine15);

    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    EXPECT_EQ(m_Alerts.shown, std::vector<std::string>{});
    const std::vector<SPlaced> expected = WhereTheSkinPutsIt();
    const std::vector<SShown> shown = Shown();
    std::ostringstream listing;
    for (const SShown& item : shown)
        listing << "\n  " << KindName(item.kind) << " " << item.key << " at " << Print(item.box);
    ASSERT_EQ(shown.size(), expected.size()) << "the skin shows:" << listing.str();
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const SPlaced& want = expected[i];
        const SShown& got = shown[i];
        SCOPED_TRACE(Describe(want));
        EXPECT_EQ(KindName(got.kind), KindName(want.kind));
        if (want.kind != EKind::kPicture)
        {
            EXPECT_EQ(got.key, want.key);
        }
        const int slack = want.sizesItself ? 1 : 0;
        EXPECT_TRUE(got.box.x == want.box.x && got.box.width == want.box.width &&
                    std::abs(got.box.y - want.box.y) <= slack &&
                    std::abs(got.box.height - want.box.height) <= slack)
            << "shown at " << Print(got.box);
    }
}

TEST_F(CStrumfoldSkinPicture, AtFullSizeThePictureIsTheSkinsArtInThoseBoxesAndEachTextIsInkedInItsBox)
{
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) draws the skin's art for the reference";
    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    const std::vector<SPlaced> expected = WhereTheSkinPutsIt();
    const std::vector<SShown> shown = Shown();
    ASSERT_EQ(shown.size(), expected.size());
    SurfacePtr picture = Draw();
    const int width = cairo_image_surface_get_width(picture.get());
    const int height = cairo_image_surface_get_height(picture.get());
    ASSERT_EQ(width, 720);
    ASSERT_EQ(height, 320);

    // The reference: the skin's background colour, then each picture file, rendered by the
    // yardstick renderer at its own size, at its box; controls show their value's frame.
    const std::string art = TestFolder() + "/strumfold-art";
    std::filesystem::create_directories(art);
    std::map<std::string, SurfacePtr> files;
    for (const SPlaced& item : expected)
    {
        if (item.art == nullptr || files.count(item.art) != 0)
            continue;
        std::string name = item.art;
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string copy = art + "/" + name, png = copy + ".png";
        std::string source;
        ASSERT_TRUE(ReadText(StrumfoldResource((std::string("Skins/") + item.art).c_str()), source))
            << item.art;
        ASSERT_TRUE(WriteText(copy, WithoutStrokeEnds(source))) << copy;
        ASSERT_EQ(std::system(("rsvg-convert -o '" + png + "' '" + copy + "'").c_str()), 0) << copy;
        SurfacePtr file(cairo_image_surface_create_from_png(png.c_str()), &cairo_surface_destroy);
        ASSERT_EQ(cairo_surface_status(file.get()), CAIRO_STATUS_SUCCESS) << png;
        files.emplace(item.art, std::move(file));
    }
    SurfacePtr reference = NewPicture(width, height);
    cairo_t* cairo = cairo_create(reference.get());
    cairo_set_source_rgb(cairo, 0x15 / 255.0, 0x12 / 255.0, 0x0f / 255.0);
    cairo_paint(cairo);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const SPlaced& item = expected[i];
        if (item.art == nullptr)
            continue;
        cairo_surface_t* file = files.at(item.art).get();
        int frame = 0;
        if (shown[i].param != nullptr)
            frame = FrameOf(*shown[i].param, cairo_image_surface_get_height(file) / item.box.height);
        cairo_save(cairo);
        cairo_rectangle(cairo, item.box.x, item.box.y, item.box.width, item.box.height);
        cairo_clip(cairo);
        cairo_set_source_surface(cairo, file, item.box.x, item.box.y - frame * item.box.height);
        cairo_paint(cairo);
        cairo_restore(cairo);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(reference.get());

    // Each pixel belongs to the last box of the skin's order that holds it, the one on top.
    std::vector<int> owner(static_cast<std::size_t>(width * height), -1);
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (int y = expected[i].box.y; y < expected[i].box.Bottom(); ++y)
            for (int x = expected[i].box.x; x < expected[i].box.Right(); ++x)
                owner[static_cast<std::size_t>(y * width + x)] = static_cast<int>(i);
    const auto isText = [&](int x, int y)
    {
        const int i = owner[static_cast<std::size_t>(y * width + x)];
        return i >= 0 && (expected[i].kind == EKind::kText || expected[i].kind == EKind::kValue);
    };
    const auto differenceAt = [&](int x, int y)
    { return ChannelDifference(Pixel(picture.get(), x, y), Pixel(reference.get(), x, y)); };

    // For a person to look at: the difference, red where it is more than the renderers'
    // edges, over the texts' boxes in blue, which the ink checks look at instead.
    constexpr int kEdgeLevels = 8;
    SurfacePtr difference = NewPicture(width, height);
    cairo_surface_flush(difference.get());
    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(difference.get()) +
                                                     y * cairo_image_surface_get_stride(difference.get()));
        for (int x = 0; x < width; ++x)
        {
            const int d = differenceAt(x, y);
            const auto level = static_cast<std::uint32_t>(std::min(255, d * 4));
            row[x] = 0xff000000u | (d > kEdgeLevels ? level << 16 : level * 0x010101u) |
                     (isText(x, y) ? 0x60u : 0u);
        }
    }
    cairo_surface_mark_dirty(difference.get());
    const std::string folder = TestFolder();
    cairo_surface_write_to_png(picture.get(), (folder + "/StrumfoldSkinPicture_shown.png").c_str());
    cairo_surface_write_to_png(reference.get(), (folder + "/StrumfoldSkinPicture_reference.png").c_str());
    cairo_surface_write_to_png(difference.get(), (folder + "/StrumfoldSkinPicture_difference.png").c_str());

    // Outside the texts every pixel is the reference's but for the two renderers' edges:
    // a few levels on a few pixels of a box, never a shape's worth.
    constexpr int kMostLevels = 32;
    std::vector<int> worst(expected.size(), 0), edges(expected.size(), 0), pixels(expected.size(), 0);
    int allEdges = 0, compared = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const int i = owner[static_cast<std::size_t>(y * width + x)];
            if (i < 0 || isText(x, y))
                continue;
            const int d = differenceAt(x, y);
            worst[i] = std::max(worst[i], d);
            edges[i] += d > kEdgeLevels;
            ++pixels[i];
            allEdges += d > kEdgeLevels;
            ++compared;
        }
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        if (pixels[i] == 0)
            continue;
        EXPECT_LE(worst[i], kMostLevels) << Describe(expected[i]);
        EXPECT_LE(edges[i], pixels[i] * 3 / 100)
            << Describe(expected[i]) << ": " << edges[i] << " of its " << pixels[i] << " pixels differ";
    }
    EXPECT_LE(allEdges, compared / 200) << allEdges << " of " << compared << " pixels differ";

    // Each text's ink: in the text's colour, where its font's measures put it in its box.
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const SPlaced& item = expected[i];
        if (item.kind != EKind::kText && item.kind != EKind::kValue)
            continue;
        SCOPED_TRACE(Describe(item) + " \"" + shown[i].text + "\"");
        int left = width, top = height, right = 0, bottom = 0, nearest = 255;
        for (int y = item.box.y; y < item.box.Bottom(); ++y)
            for (int x = item.box.x; x < item.box.Right(); ++x)
            {
                if (differenceAt(x, y) <= 40)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
                nearest = std::min(
                    nearest, ChannelDifference(Pixel(picture.get(), x, y) & 0xffffff, item.look.colour));
            }
        ASSERT_LT(left, right) << "no ink";
        const SBox ink{left, top, right - left, bottom - top}, want = ExpectedInk(shown[i].text, item);
        EXPECT_TRUE(std::abs(ink.x - want.x) <= 2 && std::abs(ink.Right() - want.Right()) <= 2 &&
                    std::abs(ink.y - want.y) <= 2 && std::abs(ink.Bottom() - want.Bottom()) <= 2)
            << "ink at " << Print(ink) << ", the font's at " << Print(want);
        EXPECT_LE(nearest, 40) << "no ink in the text's colour";
    }
}


// How far a text's line box at a zoom may be from its box at 100 % times the zoom: fonts
// come in whole pixels (the skin's 15 at 70 % is 11, not 10.5), so the line grows with the
// font actually used, and within that by 6 %, or a pixel at least.
double LineSlack(const SLook& look, int fullSizeHeight, double zoom)
{
    const double wanted = look.size * zoom;
    const double used = std::floor(wanted + 0.5);
    const double linear = fullSizeHeight * zoom;
    const double line = linear * used / wanted;
    return std::abs(line - linear) + std::max(1.0, 0.06 * line);
}

bool Overlap(const SBox& a, const SBox& b)
{
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

std::string ZoomName(double zoom)
{
    return std::to_string(static_cast<int>(std::lround(zoom * 100)));
}

TEST_F(CStrumfoldSkinPicture, AtEveryZoomEveryWidgetIsItsFullSizeBoxScaledAndNothingApartComesTogether)
{
    ASSERT_TRUE(Load(kDefaultSkin, 1.0));
    const std::vector<SPlaced> table = WhereTheSkinPutsIt();
    const std::vector<SShown> full = Shown();
    ASSERT_EQ(full.size(), table.size());

    for (const double zoom : {0.7, 1.0, 1.5, 2.0})
    {
        SCOPED_TRACE("at " + ZoomName(zoom) + " %");
        auto zoomed = std::make_unique<CStrumfoldSkinLoader>();
        ASSERT_TRUE(zoomed->Load(kDefaultSkin, zoom));
        const std::vector<SShown> shown = ShownBy(*zoomed);
        SurfacePtr picture = DrawnBy(*zoomed);
        const std::string png = TestFolder() + "/StrumfoldSkinZoom_" + ZoomName(zoom) + ".png";
        EXPECT_EQ(cairo_surface_write_to_png(picture.get(), png.c_str()), CAIRO_STATUS_SUCCESS) << png;
        EXPECT_NEAR(cairo_image_surface_get_width(picture.get()), 720 * zoom, 1);
        EXPECT_NEAR(cairo_image_surface_get_height(picture.get()), 320 * zoom, 1);

        std::ostringstream listing;
        for (const SShown& item : shown)
            listing << "\n  " << KindName(item.kind) << " " << item.key << " at " << Print(item.box);
        ASSERT_EQ(shown.size(), full.size()) << "the skin shows:" << listing.str();
        const double labelSlack = LineSlack(kLabel, kLine11, zoom);
        for (std::size_t i = 0; i < full.size(); ++i)
        {
            const SPlaced& item = table[i];
            const SBox& was = full[i].box;
            const SBox& got = shown[i].box;
            SCOPED_TRACE(Describe(item) + " at 100 %, shown at " + Print(got));
            EXPECT_EQ(KindName(shown[i].kind), KindName(full[i].kind));
            EXPECT_EQ(shown[i].key, full[i].key);
            // The skin gives every width; a text's own line gives its height.
            const double heightSlack = item.sizesItself ? LineSlack(item.look, was.height, zoom) : 1.0;
            const double topSlack = item.belowALine ? 1.0 + labelSlack : heightSlack;
            EXPECT_LE(std::abs(got.x - was.x * zoom), 1.0) << "left";
            EXPECT_LE(std::abs(got.width - was.width * zoom), 1.0) << "width";
            EXPECT_LE(std::abs(got.y - was.y * zoom), topSlack) << "top";
            EXPECT_LE(std::abs(got.height - was.height * zoom), heightSlack) << "height";
        }
        for (std::size_t i = 0; i < full.size(); ++i)
            for (std::size_t j = i + 1; j < full.size(); ++j)
                if (!Overlap(full[i].box, full[j].box))
                    EXPECT_FALSE(Overlap(shown[i].box, shown[j].box))
                        << Describe(table[i]) << " and " << Describe(table[j]) << ", apart at 100 %, meet at "
                        << Print(shown[i].box) << " and " << Print(shown[j].box);
    }
    EXPECT_EQ(m_Alerts.shown, std::vector<std::string>{});
}

namespace
{

// The skin's whole picture at a device scale, into pixels of that scale.
SurfacePtr DrawnAtDeviceScale(CStrumfoldSkinLoader& skin, double deviceScale)
{
    GUI::ILightWidget& root = *skin.m_Widget.GetRootLightWidget();
    const Core::C2DSize size = root.GetSize();
    SurfacePtr picture = NewPicture(static_cast<int>(std::lround(size.width * deviceScale)),
                                    static_cast<int>(std::lround(size.height * deviceScale)));
    cairo_surface_set_device_scale(picture.get(), deviceScale, deviceScale);
    cairo_t* cairo = cairo_create(picture.get());
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        root.GetRecursiveGraphics()->Draw(*surface);
    }
    cairo_destroy(cairo);
    cairo_surface_flush(picture.get());
    return picture;
}

SurfacePtr DrawnWithVectorsOnly(CStrumfoldSkinLoader& skin, double deviceScale)
{
    Graphics::CSharedSVGResource::SetDrawsVectorsOnly(true);
    SurfacePtr picture = DrawnAtDeviceScale(skin, deviceScale);
    Graphics::CSharedSVGResource::SetDrawsVectorsOnly(false);
    return picture;
}

std::int64_t CachedImageBytes()
{
    auto* cache = dynamic_cast<Graphics::CGraphicResourcesManagerBase*>(
        &GUI::CResourcesManager::GetInstance().GetGraphicResourcesManager());
    return cache != nullptr ? cache->GetImageBytes() : -1;
}

} // namespace

// The skin's SVG art is painted from rasters where the pixels line up and drawn as vectors
// elsewhere: either way the frame is the one the vectors alone give.
TEST_F(CStrumfoldSkinPicture, AtEveryZoomAndDeviceScaleTheRastersGiveTheVectorsPicture)
{
    struct SCase
    {
        double zoom, deviceScale;
    };
    for (const SCase& view : {SCase{0.7, 1.0}, SCase{1.0, 1.0}, SCase{1.5, 1.0}, SCase{2.0, 1.0}, SCase{1.0, 2.0}})
    {
        const std::string name = ZoomName(view.zoom) + "_device" + ZoomName(view.deviceScale);
        SCOPED_TRACE("at " + ZoomName(view.zoom) + " %, device scale " + ZoomName(view.deviceScale) + " %");
        auto skin = std::make_unique<CStrumfoldSkinLoader>();
        skin->m_Widget.SetDeviceScale(view.deviceScale);
        ASSERT_TRUE(skin->Load(kDefaultSkin, view.zoom));
        // A knob away from its first frame, so that the strip shows a frame of its middle.
        skin->InputParam(4)->SetValue(skin->InputInfo(4).GetMaxValue());
        const SurfacePtr vectors = DrawnWithVectorsOnly(*skin, view.deviceScale);
        const std::int64_t bytesBefore = CachedImageBytes();
        const SurfacePtr first = DrawnAtDeviceScale(*skin, view.deviceScale);
        const std::int64_t bytesAfter = CachedImageBytes();
        const SurfacePtr again = DrawnAtDeviceScale(*skin, view.deviceScale);
        const std::string folder = TestFolder();
        cairo_surface_write_to_png(vectors.get(), (folder + "/StrumfoldSkinVectors_" + name + ".png").c_str());
        cairo_surface_write_to_png(again.get(), (folder + "/StrumfoldSkinRasters_" + name + ".png").c_str());
        if (view.deviceScale != 1.0)
            EXPECT_GT(bytesAfter, bytesBefore) << "the renditions for the device scale are cached";

        const int width = cairo_image_surface_get_width(vectors.get());
        const int height = cairo_image_surface_get_height(vectors.get());
        for (const SurfacePtr* drawn : {&first, &again})
        {
            ASSERT_EQ(cairo_image_surface_get_width(drawn->get()), width);
            ASSERT_EQ(cairo_image_surface_get_height(drawn->get()), height);
            int largest = 0, differing = 0, worstX = 0, worstY = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const int difference = ChannelDifference(Pixel(drawn->get(), x, y), Pixel(vectors.get(), x, y));
                    differing += difference > 0;
                    if (difference > largest)
                    {
                        largest = difference;
                        worstX = x;
                        worstY = y;
                    }
                }
            // Compositing a picture once or shape by shape rounds alike to within a step.
            EXPECT_LE(largest, 1) << "at (" << worstX << ", " << worstY << ")";
            EXPECT_LT(differing, width * height / 20) << "pixels that differ at all";

        }
    }
}
