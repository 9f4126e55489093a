/*
 * Loads one display element at a time, such as a ruler, grid, curve graph or colour map, and
 * checks how its attributes reach the widget's graphics and which model objects it exposes. Most
 * tests load markup together with a shared model, take the last widget of the wanted type and
 * compare its settings. Several then write to an exposed parameter and check that the widget
 * follows, which covers the path from model to drawing as well as the one from markup to widget.
 * Tables of cases load a fresh skin per row, so no setting carries over from one row to the next.
 */
#include <gtest/gtest.h>

#include "AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "DataModel/GUIWidgets/CGUIColorScaleViewer.h"
#include "DataModel/GUIWidgets/CGUICurveGridViewer.h"
#include "DataModel/GUIWidgets/CGUICurveOverTimeColorMap.h"
#include "DataModel/GUIWidgets/CGUICurveViewer.h"
#include "DataModel/GUIWidgets/CGUIGrid.h"
#include "DataModel/GUIWidgets/CGUIRuler.h"
#include "DataModel/GUIWidgets/CGUISurfaceColorMap.h"
#include "DataModel/GUIWidgets/CGUIXCurveRuler.h"
#include "DataModel/GUIWidgets/CGUIYCurveRuler.h"
#include "DataModel/GUIWidgets/CXYCurvesViewer.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureSurface.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Math/TFunction.h"
#include "Tests/AppEngine/SkinUI/CSkinBuild.h"
#include "Tests/AppEngine/SkinUI/ParamSkinFixture.h"
#include "Tests/Graphics/DrawerFakes.h"

#include <filesystem>
#include <string>

namespace Corvel::AppEngine
{
namespace
{

using namespace DataModel::GUIWidgets;
using Corvel::Test::SParamSkin;

// The ids used throughout: a parameter whose range of -24 to 24 the rulers and grids read through
// "gain.info", two curves so that the axes of an XY graph can be told apart, and one surface.
constexpr const char* kDisplayModel =
    R"(<PARAM id="gain" min="-24" max="24" default="0"/><CURVE id="c"/><CURVE id="d"/><SURFACE id="s"/>)";

// Fetches the curve through the same interface that viewers hold, so that a test can compare
// pointers and prove the binding leads to this curve and not merely to some curve.
DataModel::Objects::IConstCaptureCurve* Curve(SParamSkin& skin, const char* name)
{
    return skin.Find<DataModel::Objects::IConstCaptureCurve>(name, DataModel::ModelInterfaceIDs::kConstCurve);
}

TEST(SkinDisplayElements, PenStylesAreNamedExactlyAndAnythingElseIsSolid)
{
    // Names must match whole and in lower case: "dot" gives 2, while "Dot" and "dott" both fall
    // back to 0, the solid pen. An unknown name is not an error, so the load still succeeds.
    const std::pair<const char*, int> cases[] = {
        {R"(pen_style="dash")", 1},
        {R"(pen_style="dot")", 2},
        {R"(pen_style="dash_dot")", 3},
        {R"(pen_style="dash_dot_dot")", 4},
        {R"(pen_style="Dot")", 0},
        {R"(pen_style="dott")", 0},
        {"", 0},
    };
    for (const auto& [attribute, style] : cases)
    {
        // A new skin for each row keeps Last() pointing at the element under test.
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string("<CURVE_GRAPH ") + attribute + "/>", kDisplayModel)) << attribute;
        EXPECT_EQ(skin.Last<CGUICurveViewer>()->GetCurveGraphics().GetPenStyle(), style) << attribute;
    }
}

TEST(SkinDisplayElements, CurveGraphStylesAndAntialiasingFollowTheirTexts)
{
    struct Case
    {
        const char* attributes;
        int style;
        bool antiAlias;
        int mode;
    };
    // Unknown texts keep the default instead of failing. "Filled" leaves the plain curve and
    // "Fast" leaves the best mode, because case counts. Antialiasing is switched off by "0" and
    // "false", but "no" is not recognised and leaves it on.
    const Case cases[] = {
        {"", CCurveGraphics::kGraphCurve, true, Graphics::kAntialiasBest},
        {R"(graph_style="bargraph")", CCurveGraphics::kGraphBars, true, Graphics::kAntialiasBest},
        {R"(graph_style="filled" anti_alias_mode="fast")", CCurveGraphics::kGraphFilled, true,
         Graphics::kAntialiasFast},
        {R"(graph_style="Filled" anti_alias="0" anti_alias_mode="Fast")", CCurveGraphics::kGraphCurve, false,
         Graphics::kAntialiasBest},
        {R"(anti_alias="false")", CCurveGraphics::kGraphCurve, false, Graphics::kAntialiasBest},
        {R"(anti_alias="no")", CCurveGraphics::kGraphCurve, true, Graphics::kAntialiasBest},
    };
    for (const Case& c : cases)
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string("<CURVE_GRAPH ") + c.attributes + "/>", kDisplayModel))
            << c.attributes;
        const CCurveGraphics& graphics = skin.Last<CGUICurveViewer>()->GetCurveGraphics();
        EXPECT_EQ(graphics.GetGraphStyle(), c.style) << c.attributes;
        EXPECT_EQ(graphics.IsAntiAlias(), c.antiAlias) << c.attributes;
        EXPECT_EQ(graphics.GetAntiAliasMode(), c.mode) << c.attributes;
    }
}

TEST(SkinDisplayElements, ARulerMarginIsScaledAndRoundedAwayFromZero)
{
    struct Case
    {
        const char* attributes;
        double scale;
        int margin;
    };
    // The margin for the ruler's own direction wins over the general one, and the one for the
    // other direction is ignored. A vertical ruler at scale 1.5 turns margin 3 into 4.5 and then
    // 5, but with v_margin 2 it gives 3. Given h_margin alone it gets 0. A horizontal ruler does
    // the same with h_margin: 1 at scale 2 gives 2, even beside margin 3.
    const Case cases[] = {
        {R"(orientation="vertical" margin="3")", 1.5, 5},
        {R"(orientation="vertical" margin="3" v_margin="2")", 1.5, 3},
        {R"(orientation="vertical" h_margin="4")", 1.5, 0},
        {R"(margin="3")", 2.0, 6},
        {R"(margin="3" h_margin="1")", 2.0, 2},
        {R"(v_margin="4")", 2.0, 0},
    };
    for (const Case& c : cases)
    {
        // The scale is fixed when the skin is constructed, before loading, because the margin is
        // scaled while the element is read.
        SParamSkin skin(c.scale);
        ASSERT_TRUE(skin.Load(std::string(R"(<RULER param_info_id="gain.info" )") + c.attributes + "/>",
                              kDisplayModel))
            << c.attributes << ::testing::PrintToString(skin.Messages(0));
        EXPECT_EQ(skin.Last<CGUIRuler>()->GetRulerGraphics().GetMargin(), c.margin) << c.attributes;
    }
}

TEST(SkinDisplayElements, ARulerAlignsItsLabelsByOrientationUnlessTheSkinSaysOtherwise)
{
    struct Case
    {
        const char* attributes;
        int orientation;
        int hAlign;
        int vAlign;
        // Follows the alignment text written in the skin, not the resulting alignment number. A
        // vertical ruler has vertical alignment 1 by default without being centred, and becomes
        // centred only when text_v_align="center" is given.
        bool centred;
    };
    // Horizontal values run 0 left, 1 centre; vertical ones include 1 centre and 2 bottom.
    // "Vertical" with a capital is not recognised, so the last row is a horizontal ruler, and
    // there it is text_h_align="center" that makes it centred.
    const Case cases[] = {
        {R"(orientation="vertical")", CGUIRulerGraphics::kVertical, 2, 1, false},
        {R"(orientation="vertical" text_h_align="left" text_v_align="center")", CGUIRulerGraphics::kVertical,
         0, 1, true},
        {"", CGUIRulerGraphics::kHorizontal, 1, 0, false},
        {R"(orientation="Vertical" text_v_align="bottom" text_h_align="center")",
         CGUIRulerGraphics::kHorizontal, 1, 2, true},
    };
    for (const Case& c : cases)
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(std::string(R"(<RULER param_info_id="gain.info" )") + c.attributes + "/>",
                              kDisplayModel))
            << c.attributes;
        CGUIRulerGraphics& ruler = skin.Last<CGUIRuler>()->GetRulerGraphics();
        EXPECT_EQ(ruler.GetOrientation(), c.orientation) << c.attributes;
        EXPECT_EQ(ruler.GetTextDrawer().GetTextLayout().horizontalAlignment, c.hAlign) << c.attributes;
        EXPECT_EQ(ruler.GetTextDrawer().GetTextLayout().verticalAlignment, c.vAlign) << c.attributes;
        EXPECT_EQ(ruler.IsCentered(), c.centred) << c.attributes;
    }
}

TEST(SkinDisplayElements, ARulerFollowsItsParameterDescriptionAndExposesOneSetOfFontAndColourObjects)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<RULER id="r" param_info_id="gain.info" color="#FF0000" content="{value} dB"/>)",
                          kDisplayModel))
        << ::testing::PrintToString(skin.Messages(0));
    auto* ruler = skin.Last<CGUIRuler>();
    // The description comes from the "gain" parameter of the model, so its maximum of 24 shows
    // that the ruler is bound to that parameter and not to a default range.
    ASSERT_NE(ruler->GetConfig().GetParamInfo(), nullptr);
    EXPECT_DOUBLE_EQ(ruler->GetConfig().GetParamInfo()->GetMaxValue(), 24.0);
    EXPECT_STREQ(ruler->GetRulerGraphics().GetTextViewer().GetDataToText().GetTemplate(), "{value} dB");
    EXPECT_EQ(ruler->GetRulerGraphics().GetTextDrawer().GetTextColor().GetRGB(),
              Core::CColor(255, 0, 0).GetRGB());
    // The font and colour objects carry the ruler's id as a prefix, and writing to them must
    // change the font that the ruler itself draws with.
    AppEngine::ISkinModel::ICaptureParam* size = skin.Param("r.font_size");
    ASSERT_NE(size, nullptr);
    size->SetValue(30.0);
    EXPECT_DOUBLE_EQ(ruler->GetRulerGraphics().GetFont().GetDescription().GetSize(), 30.0);

    AppEngine::ISkinModel::ICaptureParam* green = skin.Param("r.text_color.g");
    ASSERT_NE(green, nullptr);
    // Colour channels are exposed from 0 to 1, so the red of #FF0000 reads as 1.0. Raising green
    // to 1.0 then gives 255, 255, 0.
    EXPECT_DOUBLE_EQ(skin.Param("r.text_color.r")->GetValue(), 1.0);
    CorvelTest::RedrawRecorder redraws;
    // The recorder is connected only around the write, so redraws caused by loading are not
    // counted. It is a local object, so it is disconnected before it goes out of scope.
    ruler->GetRulerGraphics().GetRedrawEvent().Connect(redraws);
    green->SetValue(1.0);
    ruler->GetRulerGraphics().GetRedrawEvent().DisconnectAll(&redraws);
    EXPECT_FALSE(redraws.areas.empty()) << "the ruler redraws its labels in the new colour";
    EXPECT_EQ(ruler->GetRulerGraphics().GetTextColor().GetRGB(), Core::CColor(255, 255, 0).GetRGB());
}

TEST(SkinDisplayElements, CurveScalesKeepTheirMarginUnscaledAndIgnoreMargin)
{
    struct Case
    {
        const char* element;
        const char* attributes;
        int margin;
    };
    // Unlike a plain ruler, a curve scale reads only the margin of its own direction and does not
    // multiply it. At scale 2.0 an h_margin of 3 stays 3 on the x scale, and the general margin
    // has no effect.
    const Case cases[] = {
        {"CURVE_XSCALE", R"(h_margin="3")", 3},
        {"CURVE_XSCALE", R"(margin="3")", 0},
        {"CURVE_XSCALE", R"(v_margin="3")", 0},
        {"CURVE_YSCALE", R"(v_margin="3")", 3},
        {"CURVE_YSCALE", R"(margin="3" h_margin="5")", 0},
    };
    for (const Case& c : cases)
    {
        SParamSkin skin(2.0);
        ASSERT_TRUE(skin.Load(std::string("<") + c.element + R"( curve_id="c" )" + c.attributes + "/>",
                              kDisplayModel))
            << c.element << " " << c.attributes;
        // Both elements are reached through their common base class, which lets one table cover
        // the x and the y scale.
        auto* ruler = skin.Last<CGUICurveRuler>();
        ASSERT_NE(ruler, nullptr);
        EXPECT_EQ(ruler->GetRulerGraphics().GetMargin(), c.margin) << c.element << " " << c.attributes;
        EXPECT_EQ(ruler->GetViewer().GetCurve(), Curve(skin, "c")) << c.element;
    }
}

TEST(SkinDisplayElements, AGridWithoutParameterInformationWarnsWithTheSkinPathAndStillLoads)
{
    Corvel::Test::SPictureFolder folder;
    const std::string path = folder.File("grid.xml");
    SParamSkin skin;
    ASSERT_TRUE(skin.LoadFile(path, R"(<GRID/>)", kDisplayModel));
    // Comparing the whole list proves that there is exactly one warning for the element, not one
    // per axis, and that it starts with the path of the loaded file.
    EXPECT_EQ(skin.Messages(1),
              std::vector<std::string>{path + ", not connected to any parameter information (x or y)"});
    ASSERT_NE(skin.Last<CGUIGrid>(), nullptr);

    SParamSkin bound;
    // One bound axis is enough to silence the warning. The x axis stays without a description, so
    // code that uses a grid must accept null for either axis.
    ASSERT_TRUE(bound.LoadFile(path, R"(<GRID y_param_info_id="gain.info"/>)", kDisplayModel));
    EXPECT_TRUE(bound.Messages(1).empty());
    auto* grid = bound.Last<CGUIGrid>();
    EXPECT_EQ(grid->GetXConfig().GetParamInfo(), nullptr);
    ASSERT_NE(grid->GetYConfig().GetParamInfo(), nullptr);
    EXPECT_DOUBLE_EQ(grid->GetYConfig().GetParamInfo()->GetMinValue(), -24.0);
}

// The columns of a row that differ from the fixture's red background.
int LineColumns(SParamSkin& skin, int width, int row)
{
    // Only one row of pixels is sampled, so it counts what crosses that row. Two counts can be
    // compared only for the same width, row and grid markup.
    int columns = 0;
    for (int x = 0; x < width; ++x)
        columns += skin.ColourAt(Core::C2DPoint(x, row)) != 0xFF0000u ? 1 : 0;
    return columns;
}

TEST(SkinDisplayElements, WritingTheSubdivisionCountRedrawsTheGridAsTheAttributeWould)
{
    // The percent sign marks where the extra attribute goes. Only the first one is replaced, so
    // the template must not hold another before it.
    const char* grid =
        R"(<GRID id="g" x_param_info_id="gain.info" x_positions_count="5" color="#000000" width="200" height="100" %/>)";
    const auto markup = [grid](const char* extra)
    {
        std::string text = grid;
        text.replace(text.find('%'), 1, extra);
        return text;
    };
    SParamSkin written;
    // The ".max" form sets the upper limit of the exposed parameter and not its value, which is
    // why the count below still starts at 0 with a maximum of 8.
    ASSERT_TRUE(written.Load(markup(R"(x_subdiv_count.max="8")"), kDisplayModel))
        << ::testing::PrintToString(written.Messages(0));
    AppEngine::ISkinModel::ICaptureParam* count = written.Param("g.x_subdiv_count");
    ASSERT_NE(count, nullptr);
    EXPECT_DOUBLE_EQ(count->GetInfo().GetMaxValue(), 8.0);
    EXPECT_DOUBLE_EQ(count->GetValue(), 0.0);
    // Measured before the write, as the base that the subdivided grid has to exceed.
    const int plain = LineColumns(written, 200, 50);

    CorvelTest::RedrawRecorder redraws;
    CGridGraphics& graphics = written.Last<CGUIGrid>()->GetGridGraphics();
    graphics.GetRedrawEvent().Connect(redraws);
    // 4 lies within the limit of 8 set above, so the value arrives unchanged in the graphics.
    count->SetValue(4.0);
    graphics.GetRedrawEvent().DisconnectAll(&redraws);
    EXPECT_FALSE(redraws.areas.empty());
    EXPECT_EQ(graphics.GetXSubdivCount(), 4);

    SParamSkin attribute;
    ASSERT_TRUE(attribute.Load(markup(R"(x_subdiv_count="4")"), kDisplayModel));
    const int subdivided = LineColumns(attribute, 200, 50);
    // Needed beside the equality below: if subdivisions drew nothing, both skins would still show
    // the same number of columns and the comparison alone would pass.
    EXPECT_GT(subdivided, plain);
    EXPECT_EQ(LineColumns(written, 200, 50), subdivided);
}

TEST(SkinDisplayElements, AnXYCurvesGraphDrawsDotsOf1024PositionsAndExposesItsSettings)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(
        R"(<XY_CURVES_GRAPH id="xy" x_curve_id="c" y_curve_id="d" orientation="vertical"/>)", kDisplayModel))
        << ::testing::PrintToString(skin.Messages(0));
    auto* graph = skin.Last<CXYCurvesViewer>();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetCurvesGraphics().GetGraphStyle(), CXYCurvesGraphics::kDots);
    EXPECT_EQ(graph->GetCurvesGraphics().GetPositionsCount(), 1024);
    // Two different curves are used so that swapped axes would be noticed.
    EXPECT_EQ(graph->GetHorizontalViewer().GetCurve(), Curve(skin, "c"));
    EXPECT_EQ(graph->GetVerticalViewer().GetCurve(), Curve(skin, "d"));
    EXPECT_TRUE(graph->GetHorizontalViewer().IsVertical());
    EXPECT_TRUE(graph->GetVerticalViewer().IsVertical());

    auto* style = skin.Param("xy.graph_style");
    auto* positions = skin.Param("xy.positions_count");
    ASSERT_NE(style, nullptr);
    ASSERT_NE(positions, nullptr);
    // The exposed parameter's default has to agree with the count that the graph starts with,
    // 1024. The style has two values, so its maximum is 1, which selects the curve.
    EXPECT_DOUBLE_EQ(positions->GetInfo().GetDefaultValue(), 1024.0);
    EXPECT_DOUBLE_EQ(style->GetInfo().GetMaxValue(), 1.0);
    style->SetValue(1.0);
    positions->SetValue(64.0);
    EXPECT_EQ(graph->GetCurvesGraphics().GetGraphStyle(), CXYCurvesGraphics::kCurve);
    EXPECT_EQ(graph->GetCurvesGraphics().GetPositionsCount(), 64);

    // The single orientation attribute sets both viewers, yet each axis has its own parameter.
    // Writing 0 to the y curve's parameter must therefore leave the x curve vertical.
    for (const char* name : {"xy.x_curve.orientation", "xy.y_curve.orientation"})
    {
        auto* orientation = skin.Param(name);
        ASSERT_NE(orientation, nullptr) << name;
        EXPECT_DOUBLE_EQ(orientation->GetValue(), 1.0) << name;
    }
    skin.Param("xy.y_curve.orientation")->SetValue(0.0);
    EXPECT_FALSE(graph->GetVerticalViewer().IsVertical());
    EXPECT_TRUE(graph->GetHorizontalViewer().IsVertical());

    // The same two settings given as attributes, without any curve: the graph loads unbound and
    // still takes its style and count.
    SParamSkin curve;
    ASSERT_TRUE(curve.Load(R"(<XY_CURVES_GRAPH graph_style="curve" positions_count="12"/>)", kDisplayModel));
    EXPECT_EQ(curve.Last<CXYCurvesViewer>()->GetCurvesGraphics().GetGraphStyle(), CXYCurvesGraphics::kCurve);
    EXPECT_EQ(curve.Last<CXYCurvesViewer>()->GetCurvesGraphics().GetPositionsCount(), 12);
}

TEST(SkinDisplayElements, ACurveGraphExposesItsExtraPixelsAntialiasingAndOrientation)
{
    SParamSkin skin;
    ASSERT_TRUE(skin.Load(R"(<CURVE_GRAPH id="g" curve_id="c" width="100" height="50"/>)", kDisplayModel))
        << ::testing::PrintToString(skin.Messages(0));
    auto* graph = skin.Last<CGUICurveViewer>();
    EXPECT_EQ(graph->GetViewer().GetCurve(), Curve(skin, "c"));
    auto* extra = skin.ConstParam("g.x_extra_pixels");
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(skin.ConstParam("g.y_extra_pixels"), nullptr);
    // The object is found through the const lookup but not through the writable one, which is how
    // a read-only parameter shows itself.
    EXPECT_EQ(skin.Param("g.x_extra_pixels"), nullptr) << "read only";
    EXPECT_DOUBLE_EQ(extra->GetValue(), 0.0);
    // Zooming in makes part of the graph lie outside the view, so the extra pixels rise above 0.
    // The exposed parameter must follow that value although nobody writes to it.
    skin.Param("g.x_zoom")->SetValue(2.0);
    EXPECT_GT(graph->GetCurveGraphics().GetXExtraPixels(), 0.0);
    EXPECT_DOUBLE_EQ(extra->GetValue(), graph->GetCurveGraphics().GetXExtraPixels());

    auto* antiAlias = skin.Param("g.anti_alias");
    ASSERT_NE(antiAlias, nullptr);
    EXPECT_DOUBLE_EQ(antiAlias->GetValue(), 1.0);
    antiAlias->SetValue(0.0);
    EXPECT_FALSE(graph->GetCurveGraphics().IsAntiAlias());
    auto* orientation = skin.Param("g.orientation");
    ASSERT_NE(orientation, nullptr);
    // 1 means vertical, as in the orientation parameters of the XY graph.
    orientation->SetValue(1.0);
    EXPECT_TRUE(graph->GetViewer().IsVertical());
}

TEST(SkinDisplayElements, ElementsWithoutIdAddNoObjects)
{
    const char* const elements[] = {
        R"(<GRID x_param_info_id="gain.info"/>)",       R"(<CURVE_GRAPH curve_id="c"/>)",
        R"(<XY_CURVES_GRAPH x_curve_id="c"/>)",         R"(<CURVE_GRID curve_id="c"/>)",
        R"(<CURVE_OVER_TIME_COLOR_MAP curve_id="c"/>)", R"(<SURFACE_COLORMAP_2DPLOT surface_id="s"/>)",
        R"(<RULER param_info_id="gain.info"/>)",
    };
    for (const char* element : elements)
    {
        SParamSkin skin;
        ASSERT_TRUE(skin.Load(element, kDisplayModel)) << element;
        // An element that registered its objects without having an id would leave names that start
        // with the dot, so those are the ones looked up. The list joins the suffixes of several
        // element types, and each element is checked against all of them.
        for (const char* name : {".x_extra_pixels", ".anti_alias", ".orientation", ".x_subdiv_count",
                                 ".paused", ".font_size", ".x_curve.orientation"})
            EXPECT_EQ(skin.Object(name), nullptr) << element << " " << name;
    }
}

TEST(SkinDisplayElements, OnlyTheObjectsTheSkinNamesAreMade)
{
    Corvel::Test::CSkinBuild build;
    ASSERT_TRUE(build.ready);
    // The request must come before the build, since objects are created while the elements are
    // read. Only "g.anti_alias" is asked for, so the other settings of the same graph must stay
    // absent too.
    build.skin.GetSkinModel().GetRequiredObjects()->Require("g.anti_alias");
    // The id "nothing" has no parameter behind it, and the build still succeeds.
    ASSERT_TRUE(build.Build(R"(<CURVE_GRAPH id="g"/><GRID id="h" x_param_info_id="nothing"/>)",
                            std::filesystem::temp_directory_path().string()));
    auto& objects = build.skin.GetSkinModel().GetObjects();
    EXPECT_NE(objects.GetObject("g.anti_alias"), nullptr);
    for (const char* name : {"g.x_extra_pixels", "g.y_extra_pixels", "g.orientation", "g.x_zoom",
                             "h.x_subdiv_count", "h.x_extra_pixels"})
        EXPECT_EQ(objects.GetObject(name), nullptr) << name;
}

TEST(SkinDisplayElements, ACurveOverTimeColorMapStartsPausedOnRequestAndExposesItsPausedState)
{
    // Only "true" and "1" pause the map; "yes" is not recognised and leaves it running.
    for (const auto& [attribute, paused] :
         {std::pair{R"(paused="true")", true}, std::pair{R"(paused="1")", true},
          std::pair{R"(paused="yes")", false}, std::pair{"", false}})
    {
        SParamSkin skin;
        ASSERT_TRUE(
            skin.Load(std::string(R"(<CURVE_OVER_TIME_COLOR_MAP id="m" curve_id="c" duration_ms="800" )") +
                          attribute + "/>",
                      kDisplayModel))
            << attribute << ::testing::PrintToString(skin.Messages(0));
        auto* map = skin.Last<CGUICurveOverTimeColorMap>();
        EXPECT_EQ(map->GetViewer().GetCurve(), Curve(skin, "c"));
        EXPECT_EQ(map->GetDrawer().IsPaused(), paused) << attribute;
        EXPECT_EQ(map->GetDrawer().GetDuration(), 800);
        auto* object = skin.Param("m.paused");
        ASSERT_NE(object, nullptr);
        EXPECT_DOUBLE_EQ(object->GetValue(), paused ? 1.0 : 0.0);
        // Writes the opposite of the starting state, so each row proves that the parameter drives
        // the drawer in one direction, and the rows together cover both.
        object->SetValue(paused ? 0.0 : 1.0);
        EXPECT_EQ(map->GetDrawer().IsPaused(), !paused) << attribute;
        EXPECT_NE(skin.ConstParam("m.y_extra_pixels"), nullptr);
    }
}

TEST(SkinDisplayElements, ASurfaceColorMapBindsItsSurfaceAndReadsThreeAxes)
{
    SParamSkin skin;
    ASSERT_TRUE(
        skin.Load(R"(<SURFACE_COLORMAP_2DPLOT id="p" surface_id="s" z_positions_count="7"/>)", kDisplayModel))
        << ::testing::PrintToString(skin.Messages(0));
    auto* map = skin.Last<CGUISurfaceColorMap>();
    EXPECT_EQ(map->GetViewer().GetViewedObject(), skin.Find<DataModel::Objects::IConstCaptureSurface>(
                                                      "s", DataModel::ModelInterfaceIDs::kConstSurface));
    // The z axis takes its count from its own attribute, so 7 positions become 7 steps in the
    // viewer's z configuration.
    EXPECT_EQ(map->GetViewer().GetZConfig().GetStepsCount(), 7);
    EXPECT_NE(skin.ConstParam("p.x_extra_pixels"), nullptr);
    EXPECT_NE(skin.Param("p.z_positions_count"), nullptr);
}

TEST(SkinDisplayElements, AColorScaleRunsFromBlackToWhiteUnlessColoured)
{
    struct Case
    {
        const char* attributes;
        std::uint32_t low;
        std::uint32_t high;
    };
    // A colour needs its leading hash sign: "#00FF00" is taken as the low end, while "0000FF"
    // without it is ignored and the high end stays white.
    const Case cases[] = {
        {"", 0x000000u, 0xFFFFFFu},
        {R"(low_color="#00FF00" high_color="0000FF")", 0x00FF00u, 0xFFFFFFu},
    };
    for (const Case& c : cases)
    {
        SParamSkin skin;
        ASSERT_TRUE(
            skin.Load(std::string(R"(<COLOR_SCALE param_info_id="gain.info" width="200" height="10" )") +
                          c.attributes + "/>",
                      kDisplayModel))
            << c.attributes;
        auto* scale = skin.Last<CGUIColorScaleViewer>();
        ASSERT_NE(scale, nullptr);
        const Core::C2DPoint at = scale->GetPosition();
        // Both samples are taken halfway down the bar's height of 10. The ends are columns 0 and
        // 199 of a width of 200, so the gradient must reach its exact end colours at the outermost
        // pixels.
        EXPECT_EQ(skin.ColourAt(Core::C2DPoint(at.x, at.y + 5)), c.low) << c.attributes;
        EXPECT_EQ(skin.ColourAt(Core::C2DPoint(at.x + 199, at.y + 5)), c.high) << c.attributes;
    }
}

TEST(SkinDisplayElements, AnUnknownCurveIsReportedWhenTheModelLinksAndTheGraphStaysUnbound)
{
    SParamSkin skin;
    // Two different mistakes are covered: "nowhere" does not exist at all, while "gain" exists but
    // is a parameter and not a curve. Both must be reported in one load, so the first error may
    // not stop the linking.
    EXPECT_FALSE(
        skin.Load(R"(<CURVE_GRAPH curve_id="nowhere"/><CURVE_GRID curve_id="gain"/>)", kDisplayModel));
    const std::string errors = ::testing::PrintToString(skin.Messages(0));
    EXPECT_NE(errors.find("nowhere"), std::string::npos) << errors;
    EXPECT_NE(errors.find("gain"), std::string::npos) << errors;
    // The widget is still there after the failed load and holds no curve, so drawing code has to
    // cope with a null curve.
    EXPECT_EQ(skin.Last<CGUICurveGridViewer>()->GetViewer().GetCurve(), nullptr);
}

} // namespace
} // namespace Corvel::AppEngine
