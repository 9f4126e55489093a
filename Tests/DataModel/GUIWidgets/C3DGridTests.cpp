#include "DataModel/GUIWidgets/C3DGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "DataModel/CParamInfo.h"
#include "DataModel/GUIWidgets/SampleCountLimit.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CGLCallLog.h"

namespace Corvel::DataModel::GUIWidgets
{
namespace CT = Corvel::Test;

namespace
{

using CT::CGLCallLog;
using CT::GLCall;

class Grid3D : public ::testing::Test
{
public:
    Grid3D()
    {
        m_Grid.GetXConfig().SetParamInfo(&m_X);
        m_Grid.GetYConfig().SetParamInfo(&m_Y);
        m_Grid.GetZConfig().SetParamInfo(&m_Z);
    }
    ~Grid3D() override
    {
        for (Controls::CParamViewerConfig* config : {&m_Grid.GetXConfig(), &m_Grid.GetYConfig(), &m_Grid.GetZConfig()})
            config->SetParamInfo(nullptr);
    }

    // The vertices of the segments, each as (x, y, z).
    static std::vector<std::vector<double>> Vertices()
    {
        std::vector<std::vector<double>> vertices;
        for (const GLCall& call : CGLCallLog::Named("glVertex3d"))
            vertices.push_back(call.args);
        return vertices;
    }

    // Rounded to tenths, the positions at which one kind of segment crosses its axis,
    // in drawing order.
    static std::vector<long> Crossings(std::size_t first, std::size_t axis)
    {
        const auto vertices = Vertices();
        std::vector<long> crossings;
        for (std::size_t i = first; i < vertices.size() && i < first + 44; i += 4)
            crossings.push_back(std::lround(vertices[i][axis] * 10.0));
        return crossings;
    }

    CGLCallLog m_Log;
    Objects::CParamInfo m_X{Objects::kParamReal, "x", nullptr, nullptr, nullptr, 0.0, 1.0, 0.3};
    Objects::CParamInfo m_Y{Objects::kParamReal, "y", nullptr, nullptr, nullptr, 0.0, 1.0, 0.5};
    Objects::CParamInfo m_Z{Objects::kParamReal, "z", nullptr, nullptr, nullptr, 0.0, 1.0, 0.0};
    C3DGrid m_Grid;
};

TEST_F(Grid3D, UnsetCountsDrawElevenPositionsPerAxisAroundTheDefaults)
{
    m_Grid.Draw();
    ASSERT_EQ(CGLCallLog::Named("glBegin").size(), 1u);
    EXPECT_EQ(CGLCallLog::Named("glBegin")[0].args[0], GL_LINES);
    EXPECT_EQ(CGLCallLog::Named("glEnd").size(), 1u);
    // Three axes, 11 positions, two segments of two vertices each.
    ASSERT_EQ(Vertices().size(), 3u * 11u * 2u * 2u);
    EXPECT_EQ(Crossings(0, 0), std::vector<long>({3, 4, 5, 6, 7, 8, 9, 10, 2, 1, 0}));
    EXPECT_EQ(Crossings(44, 1), std::vector<long>({5, 6, 7, 8, 9, 10, 4, 3, 2, 1, 0}));
    EXPECT_EQ(Crossings(88, 2), std::vector<long>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(Grid3D, SegmentsRunThroughTheOtherAxesDefaults)
{
    m_Grid.Draw();
    const auto v = Vertices();
    // Across x: along y at the z default, then along z at the y default.
    EXPECT_EQ(v[0], std::vector<double>({0.3, 0.0, 0.0}));
    EXPECT_EQ(v[1], std::vector<double>({0.3, 1.0, 0.0}));
    EXPECT_EQ(v[2], std::vector<double>({0.3, 0.5, 0.0}));
    EXPECT_EQ(v[3], std::vector<double>({0.3, 0.5, 1.0}));
    // Across z: along y at the x default, then along x at the y default.
    EXPECT_EQ(v[88], std::vector<double>({0.3, 0.0, 0.0}));
    EXPECT_EQ(v[89], std::vector<double>({0.3, 1.0, 0.0}));
    EXPECT_EQ(v[90], std::vector<double>({0.0, 0.5, 0.0}));
    EXPECT_EQ(v[91], std::vector<double>({1.0, 0.5, 0.0}));
}

TEST_F(Grid3D, CountsSpaceTheLines)
{
    m_Grid.GetXConfig().SetStepsCount(3);
    m_Grid.Draw();
    // Three positions put the default 0.3 at 0.5: lines at 0.5, 1 and 0.
    const auto v = Vertices();
    ASSERT_EQ(v.size(), (3u + 11u + 11u) * 4u);
    EXPECT_DOUBLE_EQ(v[0][0], 0.5);
    EXPECT_DOUBLE_EQ(v[4][0], 1.0);
    EXPECT_DOUBLE_EQ(v[8][0], 0.0);
    EXPECT_DOUBLE_EQ(v[12][1], 0.5) << "then the lines across y begin";
}

TEST_F(Grid3D, LargeCountsAreLimited)
{
    m_Grid.GetXConfig().SetStepsCount(2000000000);
    m_Grid.Draw();
    // Lines across x as far apart as kMaxSampleCount positions from 0 to 1 (one fewer when
    // the default falls between two), then 11 across each other axis.
    const std::size_t acrossX = Vertices().size() / 4 - 22;
    EXPECT_LE(acrossX, std::size_t(kMaxSampleCount));
    EXPECT_GE(acrossX, std::size_t(kMaxSampleCount) - 1);
}

TEST_F(Grid3D, NothingIsDrawnUnlessEveryAxisHasTwoPositions)
{
    for (Controls::CParamViewerConfig* config : {&m_Grid.GetXConfig(), &m_Grid.GetYConfig(), &m_Grid.GetZConfig()})
    {
        CGLCallLog::Calls().clear();
        config->SetStepsCount(1);
        m_Grid.Draw();
        EXPECT_TRUE(CGLCallLog::Named("glBegin").empty());
        EXPECT_TRUE(CGLCallLog::Named("glEnd").empty());
        config->SetStepsCount(-1);
    }
}

TEST_F(Grid3D, LinesAreLightGreyAtTheObjectsOpacity)
{
    m_Grid.SetOpacity(0.4f);
    m_Grid.Draw();
    const auto colors = CGLCallLog::Named("glColor4d");
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0].args, std::vector<double>({225.0 / 255.0, 225.0 / 255.0, 225.0 / 255.0, double(0.4f)}));
}

TEST_F(Grid3D, ConfigurationChangesReachTheObject)
{
    CT::CEventCounter counter(m_Grid.GetChangedEvent());
    m_Grid.GetZConfig().SetStepsCount(5);
    EXPECT_EQ(counter.Count(), 1);
}

} // namespace
} // namespace Corvel::DataModel::GUIWidgets
