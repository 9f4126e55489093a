/*
 * Checks that PCProject turns the current parameter values into a point on the analysed plane and
 * writes it to the x and y parameters. Build makes the model and fills its property with an
 * analysis directly, without running PCAnalyze. A test then sets parameter positions, runs the
 * action and compares x and y. Where the action cannot place a point, both must keep their default
 * of 0.5.
 */
#include "AppEngine/CPCProjectAction.h"

#include "Tests/AppEngine/PCActionsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::Test::CGestureCounter;
using AppEngine::Test::kSets;
using AppEngine::Test::kVariables;
using AppEngine::Test::MakeAnalysis;
using AppEngine::Test::SPCActionsModel;

// x and y range over -1..1, so that their position 0 is a value of its own.
const char kProjectModel[] =
    R"(<PARAM id="x" min="-1" max="1" default="0.5"/><PARAM id="y" min="-1" max="1" default="0.5"/>)"
    R"(<PARAM id="p0" min="-12" max="12" default="0"/><PARAM id="p1" min="0" max="10" default="5"/>)"
    R"(<PARAM id="p2" min="20" max="20020" default="1020"/><PARAM id="p3" max="1"/>)"
    R"(<PROPERTY id="map"/>)";

std::unique_ptr<SPCActionsModel> Build(const std::string& paramIds, const std::vector<std::vector<double>>& sets)
{
    auto m = std::make_unique<SPCActionsModel>();
    EXPECT_TRUE(
        m->Build(std::string(kProjectModel) +
                 R"(<ACTION id="project" type="PCProject" property_id="map" x_param_id="x" y_param_id="y" )"
                 R"(param_ids=")" +
                 paramIds + "\"/>"))
        << m->Log();
    // The property can be set only once the model exists, and it must be set before the action
    // runs.
    m->Property("map")->SetValue(MakeAnalysis(sets));
    return m;
}

// Goes through the parameter's own mapper, so 0.25 on p0, with its range of -12..12, becomes -6.
// The k-th position belongs to kVariables[k], whatever param_ids the action was given, so there
// must be no more positions than names.
void SetPositions(SPCActionsModel& m, const std::vector<double>& positions)
{
    for (std::size_t k = 0; k < positions.size(); ++k)
    {
        auto* param = m.Param(kVariables[k]);
        param->SetValue(param->GetInfo().GetPositionMapper()->PositionToValue(positions[k]));
    }
}

// The inverse of the step in SetPositions: brings x and y from -1..1 back to 0..1, the scale of
// the normalised projection.
double Position(SPCActionsModel& m, const char* id)
{
    auto* param = m.Param(id);
    return param->GetInfo().GetPositionMapper()->ValueToPosition(param->GetValue());
}

TEST(CPCProjectAction, ValuesOfASetMoveThePointToItsPlace)
{
    auto m = Build("p0;p1;p2", kSets);
    const Eigen::MatrixXd points = m->Analysis("map")->GetAnalysis().GetNormalizedProjection();
    CGestureCounter x(*m->Param("x"));
    CGestureCounter y(*m->Param("y"));
    for (int i = 0; i < static_cast<int>(kSets.size()); ++i)
    {
        SetPositions(*m, kSets[i]);
        m->Run("project");
        // Column 2 of the projection belongs to x and column 1 to y.
        EXPECT_NEAR(Position(*m, "x"), points(i, 2), 1e-12) << "set " << i;
        EXPECT_NEAR(Position(*m, "y"), points(i, 1), 1e-12) << "set " << i;
    }
    // Five runs give five gestures, so a run opens and closes one gesture on a parameter.
    EXPECT_EQ(x.begun, 5);
    EXPECT_EQ(y.ended, 5);
}

TEST(CPCProjectAction, ParametersThatDoNotMatchTheVariablesMoveNothing)
{
    // An entry that did not resolve has no position to give.
    for (const char* paramIds : {"p0;p1;p2;p3", "p0;p1", "p0;;p2", "p0;missing;p2", ""})
    {
        auto m = Build(paramIds, kSets);
        SetPositions(*m, kSets[3]);
        m->Run("project");
        // Exact equality will do because the value must be untouched. A point wrongly placed at
        // position 0 would show as -1.
        EXPECT_EQ(m->Value("x"), 0.5) << paramIds;
        EXPECT_EQ(m->Value("y"), 0.5) << paramIds;
    }
}

TEST(CPCProjectAction, AnAxisWithoutRangeGivesThePointAtPositionZero)
{
    // Only the first variable varies: every set has the same second coordinate.
    auto m = Build("p0;p1", {{0.1, 0.5}, {0.3, 0.5}, {0.7, 0.5}, {0.9, 0.5}});
    SetPositions(*m, {0.3, 0.5});
    m->Run("project");
    // Position 0 on -1..1 is the value -1. Both coordinates go there, although the first variable
    // does vary.
    EXPECT_EQ(m->Value("x"), -1.0);
    EXPECT_EQ(m->Value("y"), -1.0);
}

TEST(CPCProjectAction, WithoutAnalysedSetsNothingMoves)
{
    auto m = Build("p0;p1;p2", {});
    auto* property = m->Property("map");
    AppEngine::ModelActions::CPCADataPropertyValue empty;
    // The variable count matches the three parameters, so it is the lack of sets, not a mismatch,
    // that keeps the point still.
    empty.GetAnalysis().SetVariablesCount(3);
    property->SetValue(empty);
    m->Run("project");
    EXPECT_EQ(m->Value("x"), 0.5);
    EXPECT_EQ(m->Value("y"), 0.5);
}

} // namespace
