#include "AppEngine/ModelTagsLinks.h"

#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Math/CConstantFunction.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using Messages = std::vector<std::string>;

using SModel = Test::SModelTagsModel;

std::string UnitParam(const char* id, double value)
{
    return std::string("<PARAM id=\"") + id + "\" min=\"0\" max=\"1\" default=\"" + std::to_string(value) +
           "\"/>";
}

// ---- PARAM_LINK -----------------------------------------------------------------------

TEST(ModelTagsLinks, ADiffLinkMovesTheTargetByTheSourcesChangeWithinItsRange)
{
    struct SCase
    {
        double target;
        double expected;
    };
    for (const SCase& c : {SCase{0.1, 0.4}, SCase{0.9, 1.0}})
    {
        SCOPED_TRACE(c.target);
        SModel m;
        ASSERT_TRUE(m.Parse(UnitParam("s", 0.2) + UnitParam("t", c.target) +
                            R"(<PARAM_LINK from="s" to="t" mode="diff"/>)"))
            << m.Log();
        EXPECT_NEAR(m.Value("t"), c.target, 1e-12) << "linking moves nothing in diff mode";
        m.Param("s")->SetValue(0.5);
        EXPECT_NEAR(m.Value("t"), c.expected, 1e-12);
    }
}

TEST(ModelTagsLinks, OnlyAModifyLinkWaitsForTheSourceToChange)
{
    struct SCase
    {
        const char* trigger;
        double afterBuild;
    };
    for (const SCase& c : {SCase{"modify", 0.1}, SCase{"always", 0.7}, SCase{"", 0.7}})
    {
        SCOPED_TRACE(c.trigger);
        SModel m;
        ASSERT_TRUE(m.Parse(UnitParam("s", 0.7) + UnitParam("t", 0.1) +
                            R"(<PARAM_LINK from="s" to="t" trigger_condition=")" + c.trigger + R"("/>)"));
        EXPECT_NEAR(m.Value("t"), c.afterBuild, 1e-12);
        m.Param("s")->SetValue(0.3);
        EXPECT_NEAR(m.Value("t"), 0.3, 1e-12);
    }
}

TEST(ModelTagsLinks, TheTransferIsAFormulaOrANamedResponseCurve)
{
    struct SCase
    {
        const char* attributes;
        double source;
        double expected;
    };
    const SCase cases[] = {
        {R"( response_curve="square_root")", 0.25, 0.5},
        {R"( response_curve="cubic")", 0.25, 0.25},
        {R"( formula="v*2" variable="v")", 0.25, 0.5},
        {R"( formula="x/4" response_curve="square")", 0.8, 0.2},
        {R"( reverse="1")", 0.25, 0.75},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SModel m;
        ASSERT_TRUE(m.Parse(UnitParam("s", 0.0) + UnitParam("t", 0.0) + R"(<PARAM_LINK from="s" to="t")" +
                            c.attributes + "/>"))
            << m.Log();
        m.Param("s")->SetValue(c.source);
        EXPECT_NEAR(m.Value("t"), c.expected, 1e-9);
    }
}

TEST(ModelTagsLinks, AnInvalidLinkFormulaFailsTheTagButKeepsTheLink)
{
    SModel m;
    EXPECT_FALSE(
        m.Parse(UnitParam("s", 0.0) + UnitParam("t", 0.0) + R"(<PARAM_LINK from="s" to="t" formula="x+"/>)"));
    EXPECT_EQ(m.Errors(), Messages{"0:Cannot create curve for link, invalid formula."});
    m.Param("s")->SetValue(0.6);
    EXPECT_NEAR(m.Value("t"), 0.6, 1e-12) << "the default transfer";
}

TEST(ModelTagsLinks, MissingEndpointsFailTheTagAndQueueNothing)
{
    struct SCase
    {
        const char* markup;
        const char* message;
    };
    const SCase cases[] = {
        {R"(<PARAM_LINK from="s"/>)", "0:PARAM_LINK: invalid link, missing to attribute."},
        {R"(<STRING_LINK to="s"/>)", "0:STRING_LINK: invalid link, missing from attribute."},
        {R"(<PARAM_CONNECTION id1="s"/>)", "0:PARAM_CONNECTION: invalid connection, missing id2 attribute."},
        {R"(<CURVE_LINK from="" to="c"/>)", "0:CURVE_LINK: invalid link, missing from attribute."},
        {R"(<PARAM_MULTI_LINK to="s"/>)", "0:PARAM_MULTI_LINK: invalid link, missing from attribute."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m;
        EXPECT_FALSE(m.Parse(c.markup));
        // No lookup ran: the endpoint message is the only error.
        EXPECT_EQ(m.Errors(), Messages{c.message});
    }
}

TEST(ModelTagsLinks, EndpointsOfTheWrongKindFailTheBuild)
{
    SModel m;
    EXPECT_FALSE(m.Parse(UnitParam("s", 0.0) +
                         R"(<FORMULA_PARAM id="f" formula="s*2"/><STRING id="text"/>)"
                         R"(<PARAM_LINK from="s" to="f"/><PARAM_LINK from="text" to="s"/>)"
                         R"(<PARAM_LINK from="s" to="nowhere"/>)"));
    EXPECT_EQ(m.Errors().size(), 3u) << m.Log();
}

TEST(ModelTagsLinks, SubObjectsExistOnlyWithAnIdAndWhenRequired)
{
    SModel m;
    ASSERT_TRUE(m.Parse(UnitParam("s", 0.2) + UnitParam("t", 0.1) +
                        R"(<PARAM_LINK id="l" from="s" to="t" mode.name="Mode"/>)"
                        R"(<PARAM_LINK from="s" to="t"/>)"))
        << m.Log();
    ISkinModel::ICaptureParam* mode = m.Param("l.mode");
    ISkinModel::ICaptureParam* reverse = m.Param("l.reverse");
    ISkinModel::ICaptureParam* enabled = m.Param("l.enabled");
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(reverse, nullptr);
    ASSERT_NE(enabled, nullptr);
    EXPECT_STREQ(mode->GetInfo().GetName(), "Mode");
    EXPECT_EQ(mode->GetValue(), 0.0);

    // Switched to diff through the sub-object, the link moves the target by the change.
    mode->SetValue(0.5);
    EXPECT_EQ(mode->GetValue(), 1.0);
    m.Param("t")->SetValue(0.1);
    m.Param("s")->SetValue(0.3);
    EXPECT_NEAR(m.Value("t"), 0.3, 1e-12) << "the link without id keeps copying; the diff one adds";

    SModel unrequired("s;t");
    ASSERT_TRUE(unrequired.Parse(UnitParam("s", 0.2) + UnitParam("t", 0.1) +
                                 R"(<PARAM_LINK id="l" from="s" to="t"/>)"));
    EXPECT_EQ(unrequired.model.GetObjects().GetObject("l.mode"), nullptr);
}

TEST(ModelTagsLinks, ADisabledLinkTransfersNothing)
{
    SModel m;
    ASSERT_TRUE(m.Parse(UnitParam("s", 0.2) + UnitParam("t", 0.1) +
                        R"(<PARAM_LINK id="l" from="s" to="t" enabled="0"/>)"));
    m.Param("s")->SetValue(0.9);
    EXPECT_NEAR(m.Value("t"), 0.1, 1e-12);
    m.Param("l.enabled")->SetValue(1.0);
    m.Param("s")->SetValue(0.8);
    EXPECT_NEAR(m.Value("t"), 0.8, 1e-12);
}

// ---- Other single links -----------------------------------------------------------------

TEST(ModelTagsLinks, AConnectionTiesBothParametersAndExposesItsMode)
{
    SModel m;
    ASSERT_TRUE(
        m.Parse(UnitParam("a", 0.3) + UnitParam("b", 0.0) + R"(<PARAM_CONNECTION id="c" id1="a" id2="b"/>)"))
        << m.Log();
    EXPECT_NEAR(m.Value("b"), 0.3, 1e-12);
    m.Param("b")->SetValue(0.6);
    EXPECT_NEAR(m.Value("a"), 0.6, 1e-12);
    ASSERT_NE(m.Param("c.mode"), nullptr);
    m.Param("c.mode")->SetValue(1.0);
    EXPECT_EQ(m.Param("c.mode")->GetValue(), 1.0);
}

TEST(ModelTagsLinks, ValueLinksCopyTheirSourceIntoTheirTarget)
{
    SModel m;
    ASSERT_TRUE(m.Parse(
        R"(<CURVE id="c1"/><CURVE id="c2"/><SURFACE id="s1"/><SURFACE id="s2"/>)"
        R"(<STRING id="t1" default="one"/><STRING id="t2"/><PARAM id="p" max="100" default="42"/>)"
        R"(<STRING id="ptext"/><PARAM id="q" max="100"/>)"
        R"(<CURVE_LINK from="c1" to="c2"/><SURFACE_LINK from="s1" to="s2"/>)"
        R"(<STRING_LINK from="t1" to="t2"/><PARAM_TO_STRING_LINK from="p" to="ptext" content="{value} %" value_format=".0"/>)"
        R"(<PARAM_ANIMATED_LINK from="p" to="q" duration_ms="0"/>)"))
        << m.Log();
    m.Curve("c1")->SetValue(Math::GetSquareFunction());
    EXPECT_EQ(m.Curve("c2")->GetValue().Evaluate(3.0), 9.0);
    m.Surface("s1")->SetValue(Math::GetProductFunction());
    EXPECT_EQ(m.Surface("s2")->GetValue().Evaluate(3.0, 4.0), 12.0);
    EXPECT_STREQ(m.String("t2")->GetValue(), "one");
    EXPECT_STREQ(m.String("ptext")->GetValue(), "42 %");
    m.Param("p")->SetValue(7.0);
    EXPECT_STREQ(m.String("ptext")->GetValue(), "7 %");
    EXPECT_EQ(m.Value("q"), 7.0) << "no glide with a zero duration";
}

// ---- Multi links ------------------------------------------------------------------------

TEST(ModelTagsLinks, TheMuxFunctionCombinesTheSourcesInOrder)
{
    struct SCase
    {
        const char* mux;
        double a, b, c;
        double expected;
    };
    const SCase cases[] = {
        {"&lt;", 1, 2, 3, 1},  {"&lt;", 1, 3, 2, 0},  {"&lt;=", 1, 1, 2, 1},  {">", 3, 2, 1, 1},
        {">=", 3, 3, 4, 0},    {"=", 2, 2, 2, 1},     {"max", 1, 5, 2, 5},    {"min", 4, 5, 2, 2},
        {"-max", 1, 5, 2, -5}, {"-min", 4, 5, 2, -2}, {"-mean", 1, 2, 3, -2}, {"mean", 1, 2, 6, 3},
        {"bogus", 1, 2, 6, 3},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mux);
        SModel m;
        ASSERT_TRUE(m.Parse(R"(<PARAM id="a" min="-10" max="10"/><PARAM id="b" min="-10" max="10"/>)"
                            R"(<PARAM id="c" min="-10" max="10"/><PARAM id="t" min="-10" max="10"/>)"
                            R"(<PARAM_MULTI_LINK from="a;b;c" to="t" mux_function=")" +
                            std::string(c.mux) + R"("/>)"))
            << m.Log();
        m.Param("a")->SetValue(c.a);
        m.Param("b")->SetValue(c.b);
        m.Param("c")->SetValue(c.c);
        EXPECT_DOUBLE_EQ(m.Value("t"), c.expected);
    }
}

TEST(ModelTagsLinks, ATriggerMinimumIgnoresSourceMovesBelowIt)
{
    SModel m;
    ASSERT_TRUE(m.Parse(UnitParam("s", 0.8) + UnitParam("t", 0.0) +
                        R"(<PARAM_MULTI_LINK from="s" to="t" trigger_min="0.5"/>)"))
        << m.Log();
    m.Param("s")->SetValue(0.9);
    EXPECT_NEAR(m.Value("t"), 0.9, 1e-12);
    m.Param("s")->SetValue(0.2);
    EXPECT_NEAR(m.Value("t"), 0.9, 1e-12);
}

TEST(ModelTagsLinks, AStringMultiLinkJoinsWithItsSeparator)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<STRING id="a" default="one"/><STRING id="b" default="two"/><STRING id="t"/>)"
                        R"(<STRING id="u"/><STRING_MULTI_LINK from="a;b" to="t;u" separator=", "/>)"))
        << m.Log();
    EXPECT_STREQ(m.String("t")->GetValue(), "one, two");
    EXPECT_STREQ(m.String("u")->GetValue(), "one, two");
}

TEST(ModelTagsLinks, ACurveMultiLinkAppliesItsOperation)
{
    struct SCase
    {
        const char* mux;
        double expected; // at x = 3 with sources x*x and 3
    };
    for (const SCase& c : {SCase{"+", 12.0}, SCase{"-", 6.0}, SCase{"*", 27.0}, SCase{"/", 3.0}})
    {
        SCOPED_TRACE(c.mux);
        SModel m;
        ASSERT_TRUE(m.Parse(R"(<CURVE id="a"/><CURVE id="b"/><CURVE id="t"/>)"
                            R"(<CURVE_MULTI_LINK from="a;b" to="t" mux_function=")" +
                            std::string(c.mux) + R"("/>)"))
            << m.Log();
        m.Curve("a")->SetValue(Math::GetSquareFunction());
        m.Curve("b")->SetValue(Math::CConstantFunction(3.0));
        EXPECT_DOUBLE_EQ(m.Curve("t")->GetValue().Evaluate(3.0), c.expected);
    }
}

// Every value and link tag in one model: it builds, saves its state, and a fresh
// model built from the same markup reads the same values back.
TEST(ModelTagsLinks, AModelUsingEveryTagSavesAndReloadsItsState)
{
    const std::string markup =
        R"(<PARAM id="a" max="10" persistent="1"/><PARAM id="b" max="10" persistent="1"/>)"
        R"(<PARAM id="sum" max="20"/><PARAM id="mirror" max="10"/><PARAM id="glide" max="10"/>)"
        R"(<PARAM id="both" max="10"/><PARAM_ANIMATOR id="anim" param_id="b" duration_ms="0"/>)"
        R"(<FORMULA_PARAM id="f" formula="a*b"/>)"
        R"(<CURVE id="c" persistent="1"/><CURVE id="c2"/><CURVE id="csum"/><FORMULA_CURVE id="fc" formula="c(x)+a"/>)"
        R"(<CURVE_FROM_PARAM_OVER_TIME id="h" param_id="a"/><CURVE_VALUE_PARAM id="cv" curve_id="c" x_param_id="a"/>)"
        R"(<SURFACE id="s" persistent="1"/><SURFACE id="s2"/><FORMULA_SURFACE id="fs" formula="s(x,y)*b"/>)"
        R"(<SURFACE_FROM_CURVE_OVER_TIME id="w" curve_id="c"/>)"
        R"(<SURFACE_VALUE_PARAM id="sv" surface_id="s" x_param_id="a" y_param_id="b"/>)"
        R"(<STRING id="t" default="x" persistent="1"/><STRING id="t2"/><STRING id="joined"/><STRING id="atext"/>)"
        R"(<PROPERTY id="prop"/><PROPERTY id="prop2"/>)"
        R"(<PARAM_LINK from="a" to="mirror"/><PARAM_TO_STRING_LINK from="a" to="atext"/>)"
        R"(<PARAM_MULTI_LINK from="a;b" to="sum" mux_function="max"/><PARAM_CONNECTION id1="b" id2="both"/>)"
        R"(<CURVE_LINK from="c" to="c2"/><SURFACE_LINK from="s" to="s2"/><CURVE_MULTI_LINK from="c;fc" to="csum" mux_function="+"/>)"
        R"(<STRING_LINK from="t" to="t2"/><STRING_MULTI_LINK from="t;t2" to="joined" separator="|"/>)"
        R"(<PARAM_ANIMATED_LINK from="a" to="glide" duration_ms="0"/><PROPERTY_LINK from="prop" to="prop2"/>)";
    CModelState state;
    {
        SModel first;
        ASSERT_TRUE(first.Parse(markup)) << first.Log();
        first.Param("a")->SetValue(3.0);
        first.Param("b")->SetValue(4.0);
        first.Curve("c")->SetValue(Math::GetSquareFunction());
        first.Surface("s")->SetValue(Math::GetProductFunction());
        first.String("t")->SetValue("kept");
        first.model.SaveStateTo(state, nullptr, false);
    }
    SModel second;
    ASSERT_TRUE(second.Parse(markup)) << second.Log();
    second.model.LoadStateFrom(state);
    EXPECT_EQ(second.Value("a"), 3.0);
    EXPECT_EQ(second.Value("b"), 4.0);
    EXPECT_EQ(second.Value("mirror"), 3.0);
    EXPECT_EQ(second.Value("sum"), 4.0);
    EXPECT_EQ(second.Value("both"), 4.0);
    EXPECT_EQ(second.Value("glide"), 3.0);
    EXPECT_EQ(second.Value("anim"), 4.0);
    EXPECT_EQ(second.Find<ISkinModel::IConstCaptureParam>("f", IDs::kConstParam)->GetValue(), 12.0);
    EXPECT_EQ(second.Find<ISkinModel::IConstCaptureParam>("cv", IDs::kConstParam)->GetValue(), 9.0);
    EXPECT_EQ(second.Find<ISkinModel::IConstCaptureParam>("sv", IDs::kConstParam)->GetValue(), 12.0);
    EXPECT_EQ(second.Curve("c2")->GetValue().Evaluate(5.0), 25.0);
    EXPECT_EQ(second.Curve("csum")->GetValue().Evaluate(2.0), 4.0 + 4.0 + 3.0);
    EXPECT_EQ(second.Surface("s2")->GetValue().Evaluate(2.0, 5.0), 10.0);
    EXPECT_STREQ(second.String("t2")->GetValue(), "kept");
    EXPECT_STREQ(second.String("joined")->GetValue(), "kept|kept");
    EXPECT_NE(second.String("atext")->GetValue(), nullptr);
}

} // namespace
} // namespace Corvel::AppEngine
