#include "Math/CPCAMap.h"

#include "Tests/Math/PCASamples.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Corvel::Math::CPCAMap;
using Corvel::Math::CPCAnalysis;
using Corvel::Test::AddSamples;

// Uncorrelated variables of variances 1 < 16 < 64 around a mean of 0, so the
// eigenvectors are the axes up to sign and every projection is exact: the map's first
// component is ±z, its second ±y. Samples 0 to 3 sit on the corners of the map and
// sample 4 at its centre.
const std::vector<std::vector<double>> kBoxSamples = {
    {0.5, -2, -4}, {-0.5, 2, -4}, {-0.5, -2, 4}, {0.5, 2, 4}, {0, 0, 0}};

// Sign of the eigenvector along each axis; fails the test when an eigenvector is not
// an axis.
std::array<double, 3> AxisSigns(const CPCAnalysis& analysis)
{
    std::array<double, 3> signs = {};
    const Eigen::MatrixXd& vectors = analysis.GetEigenvectors();
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(std::fabs(vectors(axis, axis)), 1.0) << "axis " << axis;
        signs[static_cast<std::size_t>(axis)] = vectors(axis, axis);
    }
    return signs;
}

class CPCAMapTests : public ::testing::Test
{
protected:
    void Build(const std::vector<std::vector<double>>& samples)
    {
        analysis.SetVariablesCount(static_cast<std::int32_t>(samples.front().size()));
        AddSamples(analysis, samples);
        analysis.Analyze();
        map.Update();
    }

    CPCAnalysis analysis{0};
    CPCAMap map{analysis};
};

TEST_F(CPCAMapTests, MapWithoutTwoColumnsLeavesArgumentsAlone)
{
    double values[3] = {7, 8, 9};
    EXPECT_EQ(map.Synthesize(values, 0.5, 0.5), -1);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(values[2], 9);
    double x = -3, y = -4;
    map.Project(values, x, y);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, -4);
    EXPECT_EQ(values[1], 8);

    // One variable: there is no second component to map.
    Build({{1}, {2}, {4}});
    EXPECT_EQ(map.GetPoints().size(), 0);
    EXPECT_EQ(map.Synthesize(values, 0.5, 0.5), -1);
}

TEST_F(CPCAMapTests, BoundsAndCornersComeFromTheProjectedSamples)
{
    Build(kBoxSamples);
    const std::array<double, 3> s = AxisSigns(analysis);
    EXPECT_EQ(map.GetMin1(), -4);
    EXPECT_EQ(map.GetMax1(), 4);
    EXPECT_EQ(map.GetMin2(), -2);
    EXPECT_EQ(map.GetMax2(), 2);

    const Eigen::MatrixXd& points = map.GetPoints();
    ASSERT_EQ(points.rows(), 9);
    ASSERT_EQ(points.cols(), 3);
    for (int row = 0; row < 5; ++row)
    {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(points(row, column), s[column] * kBoxSamples[row][column]);
    }

    const double corners[4][2] = {{-4, -2}, {4, -2}, {-4, 2}, {4, 2}};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(points(5 + c, 2), corners[c][0]);
        EXPECT_EQ(points(5 + c, 1), corners[c][1]);
        // Two samples reach each bound; the later one (higher row) takes part in the
        // blend, each weighted by the other's squared distance to the corner.
        int a = -1, b = -1;
        for (int row = 0; row < 5; ++row)
        {
            if (points(row, 2) == corners[c][0])
                a = row;
            if (points(row, 1) == corners[c][1])
                b = row;
        }
        ASSERT_TRUE(a == 1 || a == 3);
        ASSERT_TRUE(b == 2 || b == 3);
        const double dA = corners[c][1] - points(a, 1);
        const double dB = corners[c][0] - points(b, 2);
        const double sum = dA * dA + dB * dB;
        const double wA = sum == 0 ? 0.5 : dB * dB / sum;
        const double wB = sum == 0 ? 0.5 : dA * dA / sum;
        const double laterBlend = wA * points(a, 0) + wB * points(b, 0);
        EXPECT_EQ(points(5 + c, 0), laterBlend) << "corner " << c;
    }
}

TEST_F(CPCAMapTests, SynthesizeAtASamplePositionGivesThatSample)
{
    Build(kBoxSamples);
    const Eigen::MatrixXd normalized = analysis.GetNormalizedProjection();
    for (int sample = 0; sample < 5; ++sample)
    {
        double values[3] = {0, 0, 0};
        const int index = map.Synthesize(values, normalized(sample, 2), normalized(sample, 1));
        EXPECT_EQ(index, sample);
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(values[column], kBoxSamples[sample][column], 1e-12) << "sample " << sample;
    }
}

// Samples in general position: those at the bounds sit on the map's border, where the
// position that x and y give back differs from the sample's by rounding.
TEST_F(CPCAMapTests, SynthesizeAtEverySamplesOwnPositionGivesThatSample)
{
    const std::vector<std::vector<double>> samples = {
        {0.1, 0.9, 0.3}, {0.7, 0.2, 0.5}, {0.4, 0.4, 0.95}, {0.85, 0.6, 0.05}, {0.25, 0.15, 0.6}};
    Build(samples);
    const Eigen::MatrixXd normalized = analysis.GetNormalizedProjection();
    for (int sample = 0; sample < 5; ++sample)
    {
        double values[3] = {0, 0, 0};
        EXPECT_EQ(map.Synthesize(values, normalized(sample, 2), normalized(sample, 1)), sample);
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(values[column], samples[sample][column], 1e-12) << "sample " << sample;
    }
}

// The box map's triangles all meet in the centre sample; halfway between it and a
// corner sample the two weigh the same and the triangle's first point wins.
TEST_F(CPCAMapTests, EqualWeightsFavourTheTrianglesFirstPoint)
{
    Build(kBoxSamples);
    const Eigen::MatrixXd normalized = analysis.GetNormalizedProjection();
    const std::vector<std::uint64_t>& triangles = map.GetTriangles();
    ASSERT_EQ(triangles.size(), 12u);
    for (int corner = 0; corner < 4; ++corner)
    {
        const double x = 0.5 * (normalized(corner, 2) + 0.5);
        const double y = 0.5 * (normalized(corner, 1) + 0.5);
        double values[3] = {0, 0, 0};
        const int index = map.Synthesize(values, x, y);
        // Find the triangle the walk stops in: the first holding both points.
        for (std::size_t t = 0; t < triangles.size(); t += 3)
        {
            const std::array<std::uint64_t, 3> abc = {triangles[t], triangles[t + 1], triangles[t + 2]};
            int found = 0;
            for (const std::uint64_t p : abc)
                found += p == 4u || p == static_cast<std::uint64_t>(corner);
            if (found == 2)
            {
                // Preference: first point over third over second.
                const std::uint64_t expected = (abc[0] == 4u || abc[0] == static_cast<std::uint64_t>(corner))
                    ? abc[0]
                    : abc[2];
                EXPECT_EQ(index, static_cast<int>(expected)) << "corner " << corner;
                break;
            }
        }
    }
}

TEST_F(CPCAMapTests, SynthesizeThenProjectReturnsThePosition)
{
    Build({{1.0, 0.2, 3.1, -2.0}, {0.4, 1.9, 2.2, 0.5}, {2.5, -1.0, 0.3, 1.1}, {-0.7, 0.8, 1.4, 2.6},
        {1.8, 2.2, -0.9, -1.3}, {0.1, -0.4, 2.7, 0.9}, {3.0, 1.1, 1.0, 0.0}});
    ASSERT_NE(map.GetMin1(), map.GetMax1());
    ASSERT_NE(map.GetMin2(), map.GetMax2());
    int inside = 0;
    for (double x = 0.0; x <= 1.0; x += 0.125)
    {
        for (double y = 0.0; y <= 1.0; y += 0.125)
        {
            double values[4] = {0.3, -0.2, 0, 0};
            inside += map.Synthesize(values, x, y) >= 0;
            double px = -1, py = -1;
            map.Project(values, px, py);
            EXPECT_NEAR(px, x, 1e-9);
            EXPECT_NEAR(py, y, 1e-9);
        }
    }
    EXPECT_GT(inside, 60); // the corners make the whole unit square a map
}

TEST_F(CPCAMapTests, PositionOutsideTheMapKeepsCallersOtherComponents)
{
    Build({{1.0, 0.2, 3.1}, {0.4, 1.9, 2.2}, {2.5, -1.0, 0.3}, {-0.7, 0.8, 1.4}, {1.8, 2.2, -0.9}});
    for (const auto& position : std::vector<std::array<double, 2>>{{1.5, 0.5}, {0.5, -0.25}, {-2, 3}})
    {
        double values[3] = {0.75, 0, 0};
        EXPECT_EQ(map.Synthesize(values, position[0], position[1]), -1);
        // Back on the eigenvectors: the caller's entry and the two set components.
        const Eigen::RowVectorXd components = Eigen::Map<Eigen::RowVectorXd>(values, 3) * analysis.GetEigenvectors();
        EXPECT_NEAR(components(0), 0.75, 1e-12);
        EXPECT_NEAR(components(1), map.GetMin2() + (map.GetMax2() - map.GetMin2()) * position[1], 1e-12);
        EXPECT_NEAR(components(2), map.GetMin1() + (map.GetMax1() - map.GetMin1()) * position[0], 1e-12);
    }
}

TEST_F(CPCAMapTests, ProjectOnAFlatMapGivesOrigin)
{
    Build({{0, 0}, {1, 1}, {2, 2}}); // the second component has no width
    double values[2] = {1, 1};
    double x = 9, y = 9;
    map.Project(values, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_NEAR(std::fabs(values[1]), std::sqrt(2.0), 1e-12);
}

// After the owner clears the analysis the map still holds its old points; using it
// then must not read eigenvectors that are gone.
TEST_F(CPCAMapTests, MapOfAClearedAnalysisAnswersLikeAnEmptyOne)
{
    Build(kBoxSamples);
    analysis.Clear();
    double values[3] = {1, 2, 3};
    EXPECT_EQ(map.Synthesize(values, 0.5, 0.5), -1);
    EXPECT_EQ(values[0], 1);
    double x = 5, y = 6;
    map.Project(values, x, y);
    EXPECT_EQ(x, 5);
    map.Update(); // nothing to map: keeps what it had
    EXPECT_EQ(map.GetPoints().rows(), 9);
}

} // namespace
