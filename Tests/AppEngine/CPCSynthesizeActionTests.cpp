/*
 * Runs the PCSynthesize action against a small model in which the property "map" holds an analysis
 * of the parameter sets in kSets, and x and y name a point in its plane. Build parses the model
 * with the attributes under test, MoveTo places x and y on the projection of one set, and running
 * "synth" should then give the parameters that set's values. Sets hold positions while parameters
 * hold values, so Position converts back before comparing. Gesture counters on the parameters show
 * when captures begin and end, both for a single run and while x and y are held.
 */
#include "AppEngine/CPCSynthesizeAction.h"

#include "AppEngine/CLinkAppModel.h"
#include "Core/CNamedAttributes.h"
#include "Tests/AppEngine/PCActionsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::Test::CGestureCounter;
using AppEngine::Test::kSets;
using AppEngine::Test::kVariables;
using AppEngine::Test::MakeAnalysis;
using AppEngine::Test::SPCActionsModel;

// Three variables over parameters of different ranges, two more beyond them.
const char kSynthesizeModel[] =
    R"(<PARAM id="x" max="1"/><PARAM id="y" max="1"/><PARAM id="closest" min="-1" max="100" default="-1"/>)"
    R"(<PARAM id="p0" min="-12" max="12" default="0"/>)"
    R"(<PARAM id="p1" min="0" max="10" default="5" $LOCK$/>)"
    R"(<PARAM id="p2" min="20" max="20020" default="1020"/>)"
    R"(<PARAM id="e0" min="0" max="4" default="3"/><PARAM id="e1" min="0" max="4" default="1"/>)"
    R"(<PROPERTY id="map"/>)";

class CPCSynthesizeActionTest : public ::testing::Test
{
protected:
    // The model with the action's attributes and "locked" metadata on p1 when asked.
    void Build(const std::string& attributes, const std::vector<std::vector<double>>& sets = kSets,
               const char* lock = "")
    {
        // A new model replaces the previous one, so Build can be called once per case in a loop.
        // Parameter pointers taken from M() before the call belong to the old model.
        m_pModel = std::make_unique<SPCActionsModel>();
        std::string model = kSynthesizeModel;
        // The 6 is the length of "$LOCK$". The placeholder has to go even when lock is empty,
        // since it would otherwise stay inside the p1 element.
        model.replace(model.find("$LOCK$"), 6, lock);
        ASSERT_TRUE(M().Build(model + R"(<ACTION id="synth" type="PCSynthesize" property_id="map" x_param_id="x" )"
                                    R"(y_param_id="y" closest_item_param_id="closest" )" +
                            attributes + "/>"))
            << M().Log();
        // Empty sets leave the property without a value, which differs from giving it an empty
        // analysis. WithoutAnAnalysisNothingIsWritten depends on the difference.
        if (!sets.empty())
            M().Property("map")->SetValue(MakeAnalysis(sets));
    }
    // Puts x and y on set i's point of the plane.
    void MoveTo(int i)
    {
        // The projection has one row per set. x reads the last column and y the one before it, so
        // the map needs a value with at least two columns before this is called.
        const Eigen::MatrixXd points = M().Analysis("map")->GetAnalysis().GetNormalizedProjection();
        M().Param("x")->SetValue(points(i, points.cols() - 1));
        M().Param("y")->SetValue(points(i, points.cols() - 2));
    }
    // Undoes the parameter's own range so that results compare directly with the entries of kSets.
    // For p0, which runs from -12 to 12, the value 0 gives position 0.5.
    double Position(const char* id)
    {
        auto* param = M().Param(id);
        return param->GetInfo().GetPositionMapper()->ValueToPosition(param->GetValue());
    }

    // Valid only after Build, because the pointer is empty until then.
    SPCActionsModel& M() { return *m_pModel; }

    std::unique_ptr<SPCActionsModel> m_pModel;
};

TEST_F(CPCSynthesizeActionTest, PointOfASetGivesItsValuesAndItsIndex)
{
    // The ids are matched by order: p0 takes the first column of a set, p1 the second and p2 the
    // third.
    Build(R"(param_ids="p0;p1;p2")");
    for (int i = 0; i < static_cast<int>(kSets.size()); ++i)
    {
        MoveTo(i);
        M().Run("synth");
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Position(kVariables[k]), kSets[i][k], 1e-9) << "set " << i << " variable " << k;
        // On a set's own point the closest item is that set, so the index is compared exactly. The
        // parameter's minimum and default of -1 leave room for "no item".
        EXPECT_EQ(M().Value("closest"), i);
    }
}

// The comparison is exact because values should land on the end or the default, not merely near
// it. On a straight scale from -12 to 12, position 0.99999999995 would give 12 less about 1.2e-9,
// which EXPECT_EQ rejects.
TEST_F(CPCSynthesizeActionTest, PositionsNearTheEndsOrTheDefaultLandOnThem)
{
    // p0's default, 0, lies at position 0.5.
    const struct
    {
        double position;
        double value;
    } cases[] = {{0.99999999995, 12.0}, {0.00000000005, -12.0}, {0.5 + 5e-11, 0.0}, {0.5 - 5e-11, 0.0}};
    std::vector<std::vector<double>> sets = kSets;
    // Only the first variable of the first four sets changes, so kSets must hold at least four.
    // The analysis is built from this copy, and MoveTo then uses its projection and not that of
    // kSets.
    for (std::size_t c = 0; c < 4; ++c)
        sets[c][0] = cases[c].position;
    Build(R"(param_ids="p0;p1;p2")", sets);
    for (int c = 0; c < 4; ++c)
    {
        MoveTo(c);
        M().Run("synth");
        EXPECT_EQ(M().Value("p0"), cases[c].value) << "position " << cases[c].position;
    }
}

TEST_F(CPCSynthesizeActionTest, LockedParametersStayOnlyForExactlyTrue)
{
    const struct
    {
        const char* attribute;
        bool kept;
    } cases[] = {{R"(ignore_locked_params="true")", true},
                 {R"(ignore_locked_params="True")", false},
                 {R"(ignore_locked_params="1")", false},
                 {"", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        // p1 is locked in all four cases, so the attribute alone decides whether it keeps 7.25.
        // "True" and "1" count the same as leaving the attribute out.
        Build(std::string(R"(param_ids="p0;p1;p2;e0" )") + c.attribute, kSets, R"(locked="true")");
        M().Param("p1")->SetValue(7.25);
        M().Param("e0")->SetValue(0.5);
        MoveTo(2);
        M().Run("synth");
        EXPECT_NEAR(Position("p0"), kSets[2][0], 1e-9) << "an unlocked parameter is set";
        if (c.kept)
            EXPECT_EQ(M().Value("p1"), 7.25);
        else
            EXPECT_NEAR(Position("p1"), kSets[2][1], 1e-9);
        // e0 is fourth in the list, beyond the three variables, so it returns to its default 3.
        // This also shows that a kept p1 still uses up its variable: if it were dropped from the
        // list, e0 would move to third place and take a value from the set.
        EXPECT_EQ(M().Value("e0"), 3.0);
    }
}

TEST_F(CPCSynthesizeActionTest, ParametersBeyondTheVariablesReturnToTheirDefaults)
{
    Build(R"(param_ids="p0;p1;p2;e0;e1")");
    for (int run = 0; run < 2; ++run)
    {
        // Both parameters are moved off their defaults, 3 and 1, before each run, so the second
        // pass shows that the reset is repeated and not done just once.
        M().Param("e0")->SetValue(0.5);
        M().Param("e1")->SetValue(4.0);
        MoveTo(run);
        M().Run("synth");
        EXPECT_EQ(M().Value("e0"), 3.0);
        EXPECT_EQ(M().Value("e1"), 1.0);
        EXPECT_NEAR(Position("p2"), kSets[run][2], 1e-9);
    }
}

TEST_F(CPCSynthesizeActionTest, RunOutsideADragIsOneGesturePerParameter)
{
    Build(R"(param_ids="p0;p1;p2")");
    std::vector<std::unique_ptr<CGestureCounter>> counters;
    for (const char* id : kVariables)
        counters.push_back(std::make_unique<CGestureCounter>(*M().Param(id)));
    CGestureCounter closest(*M().Param("closest"));
    // x and y are set without being captured, so no drag is open and the run has to begin and end
    // the gestures itself.
    MoveTo(1);
    M().Run("synth");
    for (const auto& counter : counters)
    {
        EXPECT_EQ(counter->begun, 1);
        EXPECT_EQ(counter->ended, 1);
    }
    EXPECT_EQ(closest.begun, 1);
    EXPECT_EQ(closest.ended, 1);
    EXPECT_FALSE(M().Param("p0")->IsCaptured());
}

TEST_F(CPCSynthesizeActionTest, DragOfXAndYTogetherIsOneGesture)
{
    // The empty middle entry keeps its place: p2 still takes the third variable, as the comparison
    // with kSets[2][2] below shows.
    Build(R"(param_ids="p0;;p2")");
    CGestureCounter p0(*M().Param("p0"));
    CGestureCounter p2(*M().Param("p2"));
    // Capturing x opens the gesture on p0 before any run. Capturing y then adds no second one, and
    // the gesture closes when the last of the two is released.
    M().Param("x")->BeginCapture();
    EXPECT_EQ(p0.begun, 1) << "the first capture opens the gesture";
    M().Param("y")->BeginCapture();
    for (int i = 0; i < 3; ++i)
    {
        MoveTo(i);
        M().Run("synth");
    }
    EXPECT_EQ(p0.begun, 1);
    EXPECT_EQ(p0.ended, 0);
    EXPECT_NEAR(Position("p2"), kSets[2][2], 1e-9) << "values move inside the gesture";
    M().Param("x")->EndCapture();
    EXPECT_EQ(p0.ended, 0) << "y is still held";
    M().Param("y")->EndCapture();
    for (const CGestureCounter* counter : {&p0, &p2})
    {
        EXPECT_EQ(counter->begun, 1);
        EXPECT_EQ(counter->ended, 1);
    }
}

TEST_F(CPCSynthesizeActionTest, DisconnectStopsFollowingTheDragsOfXAndY)
{
    // The model's own "synth" gets no param_ids here, so the gestures counted on p0 come from the
    // separate action made below.
    Build("");
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"property_id", "map"}, {"x_param_id", "x"}, {"y_param_id", "y"}, {"param_ids", "p0"}})
        attributes.SetValue(name, value);
    AppEngine::ModelActions::CPCSynthesizeActionFactory factory;
    std::unique_ptr<AppEngine::ICustomAction> action(factory.Create(attributes));
    ASSERT_NE(action, nullptr);
    AppEngine::CLinkAppModel link(M().model);
    ASSERT_TRUE(action->Connect(link));
    CGestureCounter p0(*M().Param("p0"));
    // This first drag proves that the action follows x while connected. Without it, the unchanged
    // count after Disconnect would prove nothing.
    M().Param("x")->BeginCapture();
    M().Param("x")->EndCapture();
    EXPECT_EQ(p0.begun, 1);
    EXPECT_EQ(p0.ended, 1);

    action->Disconnect();
    M().Param("x")->BeginCapture();
    M().Param("y")->BeginCapture();
    EXPECT_EQ(p0.begun, 1) << "no listener is left on x or y";
    EXPECT_FALSE(M().Param("p0")->IsCaptured());
    M().Param("x")->EndCapture();
    M().Param("y")->EndCapture();
}

TEST_F(CPCSynthesizeActionTest, WithoutAnAnalysisNothingIsWritten)
{
    const struct
    {
        const char* what;
        bool setValue;
        std::vector<std::vector<double>> sets;
    } cases[] = {{"no value yet", false, {}}, {"an empty analysis", true, {}}, {"one set", true, {{0.2, 0.3, 0.4}}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // With no sets Build leaves the property unset, and the two later cases assign their
        // analysis themselves. One set alone is treated like no analysis at all.
        Build(R"(param_ids="p0;p1;p2;e0")", {});
        if (c.setValue)
            M().Property("map")->SetValue(MakeAnalysis(c.sets));
        M().Param("p0")->SetValue(3.0);
        M().Param("e0")->SetValue(0.5);
        CGestureCounter p0(*M().Param("p0"));
        M().Run("synth");
        EXPECT_EQ(M().Value("p0"), 3.0);
        // e0 lies beyond the variables and would normally return to 3. Keeping 0.5 shows that the
        // reset to defaults is skipped as well.
        EXPECT_EQ(M().Value("e0"), 0.5);
        EXPECT_EQ(M().Value("closest"), -1.0);
        EXPECT_EQ(p0.begun, 0);
    }
}

TEST_F(CPCSynthesizeActionTest, ConnectNeedsPropertyAndPoint)
{
    // A missing y_param_id is looked up as an empty id, hence the empty name in "0:: Unknown
    // identifier". Property, x and y are required, while an unknown entry in param_ids is reported
    // and the model still builds.
    const struct
    {
        const char* action;
        bool built;
        std::vector<std::string> errors;
    } cases[] = {
        {R"(<ACTION id="s" type="PCSynthesize" property_id="map" x_param_id="x"/>)",
         false,
         {"0:: Unknown identifier (object does not exist)."}},
        {R"(<ACTION id="s" type="PCSynthesize" property_id="x" x_param_id="map" y_param_id="y" param_ids="p0;map"/>)",
         false,
         {"0:x: Unknown property identifier (wrong object type).", "0:map: Unknown param identifier (wrong object type).",
          "0:map: Unknown parameter identifier (wrong object type)."}},
        {R"(<ACTION id="s" type="PCSynthesize" property_id="map" x_param_id="x" y_param_id="y" param_ids="p0;q"/>)",
         true,
         {"0:q: Unknown identifier (object does not exist)."}},
    };
    for (const auto& c : cases)
    {
        // The fixture's Build is not used because it asserts success and adds its own "synth"
        // action.
        SPCActionsModel model;
        std::string body = kSynthesizeModel;
        body.replace(body.find("$LOCK$"), 6, "");
        EXPECT_EQ(model.Build(body + c.action), c.built) << c.action;
        std::vector<std::string> errors;
        for (const std::string& e : model.Errors())
            if (e.find("Unknown") != std::string::npos)
                errors.push_back(e);
        EXPECT_EQ(errors, c.errors) << c.action;
    }
}

} // namespace
