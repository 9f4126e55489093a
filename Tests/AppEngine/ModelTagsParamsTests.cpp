#include "AppEngine/ModelTagsParams.h"

#include "AppEngine/CModelState.h"
#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngine/IAppScriptEngineFactory.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Math/CConstantFunction.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/AppEngine/ModelTagsTestSupport.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine
{
namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using CRecordingLog = Test::CRecordingLog;
using Corvel::Test::CNotificationCounter;
using Messages = std::vector<std::string>;

using SModel = Test::SModelTagsModel;

// ---- Formula objects ------------------------------------------------------------------

TEST(ModelTagsParams, AFormulaParamIsTheSumOfItsSourcesAndNotifiesOncePerChange)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<PARAM id="a" min="-10" max="10" default="1.5"/>)"
                        R"(<PARAM id="b" min="-10" max="10" default="2"/>)"
                        R"(<FORMULA_PARAM id="f" formula="a+b" unit="dB"/>)"));
    ISkinModel::ICaptureParam* a = m.Param("a");
    ISkinModel::IConstCaptureParam* f = m.ConstParam("f");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m.Param("f"), nullptr) << "a formula parameter is read-only";
    EXPECT_DOUBLE_EQ(f->GetValue(), 3.5);
    EXPECT_STREQ(f->GetInfo().GetUnit(), "dB");

    CNotificationCounter changes(f->GetValueChangedEvent());
    a->SetValue(-4.0);
    EXPECT_EQ(changes.GetCount(), 1);
    EXPECT_DOUBLE_EQ(f->GetValue(), -2.0);
}

TEST(ModelTagsParams, AnUnknownFormulaNameIsOneLinkErrorAndActsAsItsPlaceholder)
{
    SModel m;
    EXPECT_FALSE(m.Parse(R"(<FORMULA_PARAM id="f" formula="nowhere*2+1"/>)"
                         R"(<FORMULA_CURVE id="c" formula="lost(x)+1"/>)"));
    EXPECT_EQ(m.Errors().size(), 2u) << ::testing::PrintToString(m.log.messages);
    ASSERT_NE(m.ConstParam("f"), nullptr);
    EXPECT_DOUBLE_EQ(m.ConstParam("f")->GetValue(), 1.0);
    ASSERT_NE(m.ConstCurve("c"), nullptr);
    EXPECT_DOUBLE_EQ(m.ConstCurve("c")->GetValue().Evaluate(3.0), 4.0); // identity + 1
}

TEST(ModelTagsParams, AFormulaCurveBindsCallsAsCurvesAndNamesAsNumbers)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<CURVE id="g"/><PARAM id="k" max="10" default="3"/>)"
                        R"(<FORMULA_CURVE id="fc" formula="g(t)*k" variable="t"/>)"))
        << ::testing::PrintToString(m.log.messages);
    DataModel::Objects::ICaptureCurve* g = m.Curve("g");
    DataModel::Objects::IConstCaptureCurve* curve = m.ConstCurve("fc");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(m.Curve("fc"), nullptr) << "a formula curve is read-only";
    g->SetValue(Math::GetSquareFunction());
    for (const double x : {-1.0, 0.5, 2.0})
        EXPECT_DOUBLE_EQ(curve->GetValue().Evaluate(x), x * x * 3.0) << x;

    CNotificationCounter changes(curve->GetValueChangedEvent());
    g->SetValue(Math::CConstantFunction(2.0));
    EXPECT_EQ(changes.GetCount(), 1);
    EXPECT_DOUBLE_EQ(curve->GetValue().Evaluate(7.0), 6.0);
}

TEST(ModelTagsParams, AFormulaSurfaceTakesItsVariableNamesAndAxes)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<SURFACE id="s"/><PARAM id="c" max="10" default="1"/>)"
                        R"(<FORMULA_SURFACE id="fs" formula="s(u,v)+u-v+c" x_variable="u" y_variable="v")"
                        R"( z_max="4" x_unit="Hz"/>)"))
        << ::testing::PrintToString(m.log.messages);
    DataModel::Objects::IConstCaptureSurface* surface = m.ConstSurface("fs");
    ASSERT_NE(surface, nullptr);
    m.Surface("s")->SetValue(Math::GetProductFunction());
    EXPECT_DOUBLE_EQ(surface->GetValue().Evaluate(2.0, 3.0), 6.0 + 2.0 - 3.0 + 1.0);
    EXPECT_EQ(surface->GetInfo().GetZAxisInfo().GetMaxValue(), 4.0);
    EXPECT_STREQ(surface->GetInfo().GetXAxisInfo().GetUnit(), "Hz");
}

// Bad markup of the formula tags: the message, the result, and nothing created.
TEST(ModelTagsParams, BadFormulaElementsAreReportedAndCreateNothing)
{
    struct SCase
    {
        const char* markup;
        const char* required;
        const char* message;
    };
    const SCase cases[] = {
        {R"(<FORMULA_PARAM formula="1"/>)", "*", "0:Cannot create param, id field is empty."},
        {R"(<FORMULA_PARAM id="" formula="1"/>)", "*", "0:Cannot create param, id field is empty."},
        {R"(<FORMULA_PARAM id="o"/>)", "*", "0:Cannot create param, invalid formula."},
        {R"(<FORMULA_PARAM id="o" formula="1 +"/>)", "*", "0:Cannot create param, invalid formula."},
        // Compiled before the required set is consulted.
        {R"(<FORMULA_PARAM id="o" formula="(("/>)", "other", "0:Cannot create param, invalid formula."},
        {R"(<FORMULA_CURVE id="o" formula="x +* 2"/>)", "*", "0:Cannot create curve, invalid formula."},
        {R"(<FORMULA_CURVE formula="x"/>)", "*", "0:Cannot create curve, id field is empty."},
        {R"x(<FORMULA_SURFACE id="o" formula=")"/>)x", "*", "0:Cannot create surface, invalid formula."},
        {R"(<FORMULA_SURFACE id="" formula="x*y"/>)", "*", "0:Cannot create surface, id field is empty."},
        {R"x(<FORMULA_PARAM id="o" formula="a(1,2,3)"/>)x", "*", "0:Cannot create param, invalid formula."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m(c.required);
        EXPECT_FALSE(m.Parse(c.markup));
        const Messages errors = m.Errors();
        EXPECT_EQ(errors, Messages{c.message});
        EXPECT_EQ(m.model.GetObjects().GetObject("o"), nullptr);
    }
}

TEST(ModelTagsParams, HostileFormulaTextsNeverCrashTheBuild)
{
    const std::string deep = std::string(500, '(') + "1" + std::string(500, ')');
    const std::string longName = std::string(5000, 'n') + "+1";
    const std::string many = []
    {
        std::string text = "0";
        for (int i = 0; i < 200; ++i) // within the formula depth limit
            text += "+v" + std::to_string(i);
        return text;
    }();
    for (const std::string& formula : {deep, longName, many, std::string("1/0"), std::string("\x01\x02")})
    {
        SModel m;
        m.Parse("<FORMULA_PARAM id=\"f\" formula=\"" + formula + "\"/>");
        if (auto* f = m.ConstParam("f"))
            (void)f->GetValue();
        SUCCEED();
    }
    // Each unknown name of a large formula is one link error.
    SModel m;
    EXPECT_FALSE(m.Parse("<FORMULA_PARAM id=\"f\" formula=\"" + many + "\"/>"));
    EXPECT_EQ(m.Errors().size(), 200u);
}

TEST(ModelTagsParams, AnUnrequiredFormulaIsDiscardedAndItsNamesAreNotLookedUp)
{
    SModel m("p");
    EXPECT_TRUE(m.Parse(R"(<FORMULA_PARAM id="f" formula="missing+1"/><PARAM id="p"/>)"));
    EXPECT_TRUE(m.Errors().empty()) << ::testing::PrintToString(m.log.messages);
    EXPECT_EQ(m.model.GetObjects().GetObject("f"), nullptr);
    EXPECT_NE(m.Param("p"), nullptr);
}

// ---- Parameters -----------------------------------------------------------------------

TEST(ModelTagsParams, OnlyTheTextFalseSwitchesClippingOff)
{
    struct SCase
    {
        const char* attribute;
        double stored;
    };
    const SCase cases[] = {{"", 1.0},
                           {R"( clip_value="0")", 1.0},
                           {R"( clip_value="true")", 1.0},
                           {R"( clip_value="False")", 1.0},
                           {R"( clip_value="false")", 2.0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        SModel m;
        ASSERT_TRUE(m.Parse(std::string(R"(<PARAM id="p" min="0" max="1")") + c.attribute + "/>"));
        ISkinModel::ICaptureParam* p = m.Param("p");
        ASSERT_NE(p, nullptr);
        p->SetValue(2.0);
        EXPECT_EQ(p->GetValue(), c.stored);
    }
}

TEST(ModelTagsParams, AParamStartsAtItsDescribedDefault)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<PARAM id="p" type="enumeration" enum_values="low;mid;high" default="mid")"
                        R"( name="Range" on_value_changed_script="x = 1;"/>)"));
    ISkinModel::ICaptureParam* p = m.Param("p");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetValue(), 1.0);
    EXPECT_EQ(p->GetInfo().GetMaxValue(), 2.0);
    EXPECT_STREQ(p->GetInfo().GetName(), "Range");
}

TEST(ModelTagsParams, AnObjectNothingRequiresIsNotCreatedAndTheTagSucceeds)
{
    SModel m("other");
    EXPECT_TRUE(m.Parse(R"(<PARAM id="p"/><CURVE id="c"/><SURFACE id="s"/><STRING id="t"/>)"
                        R"(<FORMULA_CURVE id="fc" formula="x"/>)"));
    for (const char* id : {"p", "c", "s", "t", "fc"})
        EXPECT_EQ(m.model.GetObjects().GetObject(id), nullptr) << id;
    EXPECT_TRUE(m.Errors().empty());

    SModel all;
    EXPECT_TRUE(all.Parse(R"(<PARAM id="p"/>)"));
    EXPECT_NE(all.Param("p"), nullptr);
}

TEST(ModelTagsParams, EmptyIdentifiersAreReportedPerTag)
{
    struct SCase
    {
        const char* markup;
        const char* message;
    };
    const SCase cases[] = {
        {R"(<PARAM/>)", "0:Cannot create parameter, id field is empty."},
        {R"(<CURVE id=""/>)", "0:Cannot create curve, id field is empty."},
        {R"(<SURFACE/>)", "0:Cannot create surface, id field is empty."},
        {R"(<STRING/>)", "0:Cannot create string, id field is empty."},
        {R"(<PROPERTY/>)", "0:Cannot create property, id field is empty."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m;
        EXPECT_FALSE(m.Parse(c.markup));
        EXPECT_EQ(m.Errors(), Messages{c.message});
    }
}

TEST(ModelTagsParams, CurvesSurfacesAndStringsStartAtTheirDefaults)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<CURVE id="c" y_min="-5" y_max="5" y_default="2.5" x_max="100"/>)"
                        R"(<SURFACE id="s" z_max="9" z_default="4"/>)"
                        R"(<STRING id="t" default="hello"/><STRING id="empty"/>)"
                        R"(<PROPERTY id="prop" name="Blob"/>)"));
    ASSERT_NE(m.Curve("c"), nullptr);
    EXPECT_EQ(m.Curve("c")->GetValue().Evaluate(42.0), 2.5);
    EXPECT_EQ(m.Curve("c")->GetInfo().GetXAxisInfo().GetMaxValue(), 100.0);
    ASSERT_NE(m.Surface("s"), nullptr);
    EXPECT_EQ(m.Surface("s")->GetValue().Evaluate(1.0, 2.0), 4.0);
    ASSERT_NE(m.String("t"), nullptr);
    EXPECT_STREQ(m.String("t")->GetValue(), "hello");
    EXPECT_NE(m.String("empty"), nullptr);
    EXPECT_NE(m.model.GetObjects().GetObject("prop"), nullptr);
}

TEST(ModelTagsParams, PersistentAndExposedAttributesAreRecorded)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<PARAM id="p" persistent="true" exposed="1"/><STRING id="t" persistent="yes"/>)"
                        R"(<FORMULA_PARAM id="f" formula="p" exposed="true"/>)"));
    EXPECT_NE(m.model.GetPersistentObjects().GetObject("p"), nullptr);
    EXPECT_EQ(m.model.GetPersistentObjects().GetObject("t"), nullptr) << "only \"true\" or \"1\"";
    EXPECT_NE(m.model.GetExposedObjects().GetObject("p"), nullptr);
    EXPECT_NE(m.model.GetExposedObjects().GetObject("f"), nullptr);
}

// A model using these tags saves its state and a fresh model built from the same
// markup reads it back.
TEST(ModelTagsParams, StateSavedFromOneBuildIsReadBackByAFreshOne)
{
    const std::string markup =
        R"(<PARAM id="p" max="10" persistent="1"/>)"
        R"(<PARAM id="q" max="10" default="1" persistent="1"/>)"
        R"(<STRING id="t" default="a" persistent="1"/>)"
        R"(<FORMULA_PARAM id="f" formula="p*q"/>)"
        R"(<CURVE id="c" persistent="1"/><SURFACE id="s" persistent="1"/>)"
        R"(<FORMULA_CURVE id="fc" formula="c(x)+p"/><FORMULA_SURFACE id="fs" formula="s(x,y)*q"/>)"
        R"(<CURVE_FROM_PARAM_OVER_TIME id="h" param_id="p"/>)"
        R"(<SURFACE_FROM_CURVE_OVER_TIME id="w" curve_id="c"/>)"
        R"(<CURVE_VALUE_PARAM id="cv" curve_id="c" x_param_id="p"/>)"
        R"(<SURFACE_VALUE_PARAM id="sv" surface_id="s" x_param_id="p" y_param_id="q"/>)"
        R"(<PROPERTY id="prop"/>)";
    CModelState state;
    {
        SModel first;
        ASSERT_TRUE(first.Parse(markup)) << ::testing::PrintToString(first.log.messages);
        first.Param("p")->SetValue(4.0);
        first.Param("q")->SetValue(2.5);
        first.String("t")->SetValue("saved");
        first.Curve("c")->SetValue(Math::GetSquareFunction());
        first.Surface("s")->SetValue(Math::GetProductFunction());
        first.model.SaveStateTo(state, nullptr, false);
    }
    SModel second;
    ASSERT_TRUE(second.Parse(markup));
    EXPECT_EQ(second.Param("p")->GetValue(), 0.0);
    second.model.LoadStateFrom(state);
    EXPECT_EQ(second.Param("p")->GetValue(), 4.0);
    EXPECT_EQ(second.Param("q")->GetValue(), 2.5);
    EXPECT_STREQ(second.String("t")->GetValue(), "saved");
    EXPECT_EQ(second.ConstParam("f")->GetValue(), 10.0);
    EXPECT_EQ(second.Curve("c")->GetValue().Evaluate(3.0), 9.0);
    EXPECT_EQ(second.ConstCurve("fc")->GetValue().Evaluate(3.0), 13.0);
    EXPECT_EQ(second.ConstSurface("fs")->GetValue().Evaluate(2.0, 3.0), 15.0);
    EXPECT_EQ(second.ConstParam("cv")->GetValue(), 16.0);
    EXPECT_EQ(second.ConstParam("sv")->GetValue(), 10.0);
}

// ---- Derived objects ------------------------------------------------------------------

TEST(ModelTagsParams, ARecordedCurveHasAFiveSecondWindowUnlessTold)
{
    struct SCase
    {
        const char* attributes;
        double xMinimum;
    };
    const SCase cases[] = {{"", -5.0}, {R"( duration_ms="2000")", -2.0}, {R"( duration_ms="junk")", -5.0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        SModel m;
        ASSERT_TRUE(
            m.Parse(std::string(R"(<PARAM id="p" max="1"/><CURVE_FROM_PARAM_OVER_TIME id="h" param_id="p")") +
                    c.attributes + "/>"))
            << ::testing::PrintToString(m.log.messages);
        DataModel::Objects::IConstCaptureCurve* h = m.ConstCurve("h");
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(m.Curve("h"), nullptr) << "a recorded curve is read-only";
        EXPECT_DOUBLE_EQ(h->GetInfo().GetXAxisInfo().GetMinValue(), c.xMinimum);
        EXPECT_DOUBLE_EQ(h->GetInfo().GetXAxisInfo().GetMaxValue(), 0.0);
    }
}

TEST(ModelTagsParams, ARecorderExposesItsPausedStateWhenRequired)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<CURVE id="c"/><PARAM id="p"/>)"
                        R"(<CURVE_FROM_PARAM_OVER_TIME id="h" param_id="p" paused="1" name="History"/>)"
                        R"(<SURFACE_FROM_CURVE_OVER_TIME id="w" curve_id="c" comment="Waterfall"/>)"));
    ISkinModel::ICaptureParam* paused = m.Param("h.paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->GetValue(), 1.0);
    char* text = paused->GetValueAsText();
    EXPECT_STREQ(text, "paused");
    delete[] text;
    paused->SetValue(0.0);
    EXPECT_EQ(paused->GetValue(), 0.0);
    EXPECT_STREQ(m.ConstCurve("h")->GetInfo().GetName(), "History");

    ASSERT_NE(m.ConstSurface("w"), nullptr);
    EXPECT_STREQ(m.ConstSurface("w")->GetInfo().GetComment(), "Waterfall");
    EXPECT_EQ(m.Param("w.paused")->GetValue(), 0.0);

    SModel none("h;p");
    ASSERT_TRUE(none.Parse(R"(<CURVE_FROM_PARAM_OVER_TIME id="h" param_id="p"/><PARAM id="p"/>)"));
    EXPECT_EQ(none.model.GetObjects().GetObject("h.paused"), nullptr);
}

TEST(ModelTagsParams, RecordersReportTheirSourceAtLinkTime)
{
    SModel m;
    EXPECT_FALSE(m.Parse(R"(<CURVE_FROM_PARAM_OVER_TIME id="h" param_id="ghost"/>)"));
    EXPECT_EQ(m.Errors().size(), 1u);
    EXPECT_NE(m.ConstCurve("h"), nullptr);

    SModel anonymous;
    EXPECT_FALSE(anonymous.Parse(R"(<SURFACE_FROM_CURVE_OVER_TIME curve_id="c"/>)"));
    EXPECT_EQ(anonymous.Errors(), Messages{"0:Cannot create surface, id field is empty."}) << "a failure says why";
}

TEST(ModelTagsParams, ValueParamsEvaluateTheirFunctionAtTheirParameters)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<CURVE id="c"/><SURFACE id="s"/><PARAM id="x" max="10" default="3"/>)"
                        R"(<PARAM id="y" max="10" default="4"/>)"
                        R"(<CURVE_VALUE_PARAM id="cv" curve_id="c" x_param_id="x"/>)"
                        R"(<SURFACE_VALUE_PARAM id="sv" surface_id="s" x_param_id="x" y_param_id="y"/>)"))
        << ::testing::PrintToString(m.log.messages);
    m.Curve("c")->SetValue(Math::GetSquareFunction());
    m.Surface("s")->SetValue(Math::GetProductFunction());
    ASSERT_NE(m.ConstParam("cv"), nullptr);
    ASSERT_NE(m.ConstParam("sv"), nullptr);
    EXPECT_DOUBLE_EQ(m.ConstParam("cv")->GetValue(), 9.0);
    EXPECT_DOUBLE_EQ(m.ConstParam("sv")->GetValue(), 12.0);
    m.Param("x")->SetValue(2.0);
    EXPECT_DOUBLE_EQ(m.ConstParam("cv")->GetValue(), 4.0);
    EXPECT_DOUBLE_EQ(m.ConstParam("sv")->GetValue(), 8.0);
}

TEST(ModelTagsParams, AValueParamMissingASourceIdFailsButStays)
{
    struct SCase
    {
        const char* markup;
        const char* message;
    };
    const SCase cases[] = {
        {R"(<CURVE id="c"/><CURVE_VALUE_PARAM id="v" curve_id="c"/>)",
         "0:Cannot create curve, an id field is missing."},
        {R"(<PARAM id="x"/><CURVE_VALUE_PARAM id="v" x_param_id="x"/>)",
         "0:Cannot create curve, an id field is missing."},
        {R"(<SURFACE id="s"/><PARAM id="x"/><SURFACE_VALUE_PARAM id="v" surface_id="s" x_param_id="x"/>)",
         "0:Cannot create surface, an id field is missing."},
        {R"(<CURVE_VALUE_PARAM/>)", "0:Cannot create curve, id field is empty."},
        {R"(<SURFACE_VALUE_PARAM id=""/>)", "0:Cannot create surface, id field is empty."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.markup);
        SModel m;
        EXPECT_FALSE(m.Parse(c.markup));
        EXPECT_EQ(m.Errors(), Messages{c.message});
        const bool named = std::string(c.markup).find("id=\"v\"") != std::string::npos;
        EXPECT_EQ(m.ConstParam("v") != nullptr, named);
    }
}

TEST(ModelTagsParams, AnAnimatorDrivesItsParameterAndFollowsIt)
{
    SModel m;
    ASSERT_TRUE(m.Parse(R"(<PARAM id="p" max="10"/><PARAM_ANIMATOR id="a" param_id="p" duration_ms="0")"
                        R"( type="integer"/>)"))
        << ::testing::PrintToString(m.log.messages);
    ISkinModel::ICaptureParam* animator = m.Param("a");
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetInfo().GetValueType(), DataModel::Objects::kParamInteger);
    animator->SetValue(5.0);
    EXPECT_EQ(m.Param("p")->GetValue(), 5.0);
    m.Param("p")->SetValue(2.0);
    EXPECT_EQ(animator->GetValue(), 2.0);

    for (const char* markup : {R"(<PARAM_ANIMATOR id="a"/>)", R"(<PARAM_ANIMATOR param_id="p"/>)"})
    {
        SModel bad;
        EXPECT_FALSE(bad.Parse(markup));
        EXPECT_EQ(bad.Errors(),
                  Messages{"0:Cannot create parameter animator, id or param_id field is empty."});
    }
}

using Test::CCountingEngine;
using Test::CCountingEngineFactory;


TEST(ModelTagsParams, AValueChangedScriptRunsOnEveryChangeOfItsParameter)
{
    CCountingEngineFactory engines;
    engines.made.reserve(4); // the commands keep references into the list
    SModel m;
    m.model.SetScriptEngineFactory(&engines);
    ASSERT_TRUE(m.Parse("<PARAM id=\"p\" max=\"10\"\n on_value_changed_script=\"level = 1;\"/>"))
        << ::testing::PrintToString(m.log.messages);
    ASSERT_EQ(engines.made.size(), 1u);
    EXPECT_EQ(engines.made[0].code, "level = 1;");
    EXPECT_EQ(engines.made[0].thisId, "p");
    m.Param("p")->SetValue(3.0);
    m.Param("p")->SetValue(4.0);
    m.Param("p")->SetValue(4.0);
    EXPECT_EQ(engines.made[0].runs, 2) << "value changes only";
    m.model.Clear();
    EXPECT_EQ(engines.made[0].runs, 2);
}

TEST(ModelTagsParams, AFormulaParamCannotBeALinkTarget)
{
    SModel m;
    EXPECT_FALSE(m.Parse(R"(<PARAM id="s" max="1"/><FORMULA_PARAM id="f" formula="s*2"/>)"
                         R"(<PARAM_LINK from="s" to="f"/>)"));
    const Messages errors = m.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("f"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("wrong object type"), std::string::npos) << errors[0];
}

// The pre-parse pass decides: objects only their own element names are left out.
TEST(ModelTagsParams, AfterAPreParseOnlyReferredObjectsAreBuilt)
{
    Corvel::Test::CTemporaryFolder folder;
    const std::string path = folder.MakeFile(
        "doc.model", R"(<MODEL><PARAM id="a" max="1"/><PARAM id="b" max="1"/><PARAM id="lonely"/>)"
                     R"(<PARAM id="kept" persistent="1"/><FORMULA_PARAM id="f" formula="a"/>)"
                     R"(<PARAM_LINK from="a" to="b"/></MODEL>)");
    SModel m("");
    EXPECT_TRUE(m.factory.Parse(path.c_str(), true)) << ::testing::PrintToString(m.log.messages);
    EXPECT_NE(m.Param("a"), nullptr);
    EXPECT_NE(m.Param("b"), nullptr);
    EXPECT_NE(m.Param("kept"), nullptr);
    EXPECT_EQ(m.model.GetObjects().GetObject("lonely"), nullptr);
    EXPECT_EQ(m.model.GetObjects().GetObject("f"), nullptr);
}

} // namespace
} // namespace Corvel::AppEngine
