/*
 * Checks DelaunayTriangulation from interleaved x, y coordinates to the flat index list it leaves
 * in `triangles`, three entries per triangle. Small inputs are compared with a known set of
 * triangles, while random and lattice inputs go through ExpectDelaunay, which tests the defining
 * properties. That check uses Cross for turning direction and area, and HullArea as a separately
 * computed total. The last tests cover repeated, collinear, non-finite and very large or small
 * points, where mostly the number of triangles and the validity of the indices matter.
 */
#include "Math/DelaunayTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

using Corvel::Math::DelaunayTriangulation;
using Triangle = std::array<std::uint64_t, 3>;

// Triangles as sorted index triples, so that a set compares independently of the
// order and starting corner the construction chose.
std::set<Triangle> TriangleSet(const std::vector<std::uint64_t>& triangles)
{
    std::set<Triangle> result;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        Triangle triangle = {triangles[t], triangles[t + 1], triangles[t + 2]};
        std::sort(triangle.begin(), triangle.end());
        result.insert(triangle);
    }
    return result;
}

// Twice the signed area of a, b, c: positive when they turn counter-clockwise with y upwards, zero
// when they lie on a line. For (0,0), (1,0), (0,1) it gives 1.
double Cross(const std::vector<double>& p, std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    return (p[2 * b] - p[2 * a]) * (p[2 * c + 1] - p[2 * a + 1]) - (p[2 * b + 1] - p[2 * a + 1]) * (p[2 * c] - p[2 * a]);
}

// Area of the convex hull (monotone chain), to check that the triangles cover it.
double HullArea(const std::vector<double>& p)
{
    std::vector<std::uint64_t> ids(p.size() / 2);
    for (std::uint64_t i = 0; i < ids.size(); ++i)
        ids[i] = i;
    // Left to right, with ties broken by y, so that one sweep builds the lower chain and the sweep
    // back builds the upper one.
    std::sort(ids.begin(), ids.end(), [&p](std::uint64_t a, std::uint64_t b) {
        return p[2 * a] < p[2 * b] || (p[2 * a] == p[2 * b] && p[2 * a + 1] < p[2 * b + 1]);
    });
    std::vector<std::uint64_t> hull(2 * ids.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        // Popping on zero as well as on a right turn drops points in the middle of a hull edge,
        // leaving corners only.
        while (k >= 2 && Cross(p, hull[k - 2], hull[k - 1], ids[i]) <= 0)
            --k;
        hull[k++] = ids[i];
    }
    // Starts one before the rightmost point, which already ends the lower chain. `lower` keeps the
    // pops from eating into that chain. At least one point is required, since the size is unsigned
    // and 0 - 1 would wrap.
    for (std::size_t i = ids.size() - 1, lower = k + 1; i > 0; --i)
    {
        while (k >= lower && Cross(p, hull[k - 2], hull[k - 1], ids[i - 1]) <= 0)
            --k;
        hull[k++] = ids[i - 1];
    }
    double area = 0.0;
    // Shoelace sum. The upper chain ends on the starting point again, so the pairs up to k already
    // close the polygon.
    for (std::size_t i = 0; i + 1 < k; ++i)
        area += p[2 * hull[i]] * p[2 * hull[i + 1] + 1] - p[2 * hull[i + 1]] * p[2 * hull[i] + 1];
    return std::fabs(area) / 2.0;
}

// A triangulation is Delaunay when its triangles all turn the same way, cover the
// convex hull exactly and no point lies inside any triangle's circumcircle.
void ExpectDelaunay(const std::vector<double>& p, const std::vector<std::uint64_t>& triangles)
{
    // These assertions leave only this helper, not the calling test, but they do protect the reads
    // of triangles[0] to [2] below.
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(triangles.size() % 3, 0u);
    double area = 0.0;
    // Either winding is accepted, as long as every triangle shares the first one's. Multiplying by
    // this sign makes all areas positive, and a flat triangle fails because its cross is 0.
    const double firstSign = Cross(p, triangles[0], triangles[1], triangles[2]) > 0 ? 1.0 : -1.0;
    for (std::size_t t = 0; t < triangles.size(); t += 3)
    {
        const std::uint64_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const double cross = Cross(p, a, b, c) * firstSign;
        EXPECT_GT(cross, 0.0) << "triangle " << t / 3;
        area += cross / 2.0;

        // Circumcircle in the triangle's own frame.
        const double ax = p[2 * a], ay = p[2 * a + 1];
        const double bx = p[2 * b] - ax, by = p[2 * b + 1] - ay;
        const double cx = p[2 * c] - ax, cy = p[2 * c + 1] - ay;
        // With a at the origin, b = (1,0) and c = (0,1), d is 2, the centre (0.5, 0.5) and r2 0.5.
        // The point (1,1) is then exactly on the circle and is allowed.
        const double d = 2.0 * (bx * cy - by * cx);
        const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
        const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
        const double r2 = ux * ux + uy * uy;
        for (std::uint64_t i = 0; i < p.size() / 2; ++i)
        {
            const double dx = p[2 * i] - ax - ux, dy = p[2 * i + 1] - ay - uy;
            // The triangle's own corners and cocircular neighbours lie on the circle, so rounding
            // may put them a hair inside. The relative slack absorbs that at any scale.
            EXPECT_GE(dx * dx + dy * dy, r2 * (1.0 - 1e-9)) << "point " << i << " inside triangle " << t / 3;
        }
    }
    // Overlapping triangles would make the sum too large and gaps would make it too small.
    EXPECT_NEAR(area, HullArea(p), 1e-9 * HullArea(p));
}

TEST(DelaunayTriangulationTests, QuadrilateralTakesTheDiagonalWithEmptyCircles)
{
    // D (0, 3) lies inside the circle through A, B, C, so the diagonal is B-D.
    const std::vector<double> points = {0, 0, 4, 0, 5, 4, 0, 3};
    const DelaunayTriangulation triangulation(points);
    // The circle through A, B, C has centre (2, 2.625) and squared radius 10.89; D is only 4.14
    // from the centre, squared. Indices 0 to 3 stand for A to D.
    EXPECT_EQ(TriangleSet(triangulation.triangles), (std::set<Triangle>{{0, 1, 3}, {1, 2, 3}}));
}

TEST(DelaunayTriangulationTests, SquareAroundCentreGivesFourTrianglesThroughIt)
{
    const std::vector<double> points = {0, 0, 1, 0, 0, 1, 1, 1, 0.5, 0.5};
    const DelaunayTriangulation triangulation(points);
    // Both diagonals of the square pass through point 4, so the pairs 0-3 and 1-2 cannot be edges
    // and each side forms one triangle with the centre.
    EXPECT_EQ(TriangleSet(triangulation.triangles), (std::set<Triangle>{{0, 1, 4}, {0, 2, 4}, {1, 3, 4}, {2, 3, 4}}));
}

TEST(DelaunayTriangulationTests, RandomPointSetsAreDelaunay)
{
    for (const std::uint32_t seed : {1u, 2u, 3u})
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
        // Gives 110, 200 and 290 points for the three seeds.
        std::vector<double> points(2 * (20 + 90 * seed));
        for (double& value : points)
            value = coordinate(random);
        const DelaunayTriangulation triangulation(points);
        ExpectDelaunay(points, triangulation.triangles);
        std::set<std::uint64_t> used(triangulation.triangles.begin(), triangulation.triangles.end());
        // The set folds repeated indices, so equal sizes mean that no point was left out.
        EXPECT_EQ(used.size(), points.size() / 2);
    }
}

// Lattice points are cocircular four at a time and lie on the hull edges in rows.
TEST(DelaunayTriangulationTests, LatticeIsTriangulatedWithoutLosingPoints)
{
    std::vector<double> points;
    for (int row = 0; row < 6; ++row)
    {
        for (int column = 0; column < 7; ++column)
        {
            points.push_back(column);
            points.push_back(row);
        }
    }
    const DelaunayTriangulation triangulation(points);
    ExpectDelaunay(points, triangulation.triangles);
    // 7 by 6 points enclose 6 by 5 cells of two triangles each, 60 in all. Skipping a point on the
    // border would lower the count.
    EXPECT_EQ(triangulation.triangles.size() / 3, 2u * 6u * 5u);
}

TEST(DelaunayTriangulationTests, RepeatedPointKeepsTheLowerIndex)
{
    const std::vector<double> points = {0, 0, 2, 0, 1, 2, 2, 0, 1, 0.5, 1, 0.5};
    const DelaunayTriangulation triangulation(points);
    const std::set<std::uint64_t> used(triangulation.triangles.begin(), triangulation.triangles.end());
    // Points 3 and 5 repeat 1 and 4. Of the four distinct points, 4 lies inside the triangle 0, 1,
    // 2 and splits it into three, hence nine indices.
    EXPECT_EQ(used, (std::set<std::uint64_t>{0, 1, 2, 4}));
    EXPECT_EQ(triangulation.triangles.size(), 9u);
}

TEST(DelaunayTriangulationTests, DegenerateInputsGiveNoTrianglesOrSkipBadPoints)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max(); // only: no crash, valid indices
    const struct
    {
        const char* name;
        std::vector<double> points;
        // Expected number of triangles, not of indices; kAny skips the comparison.
        std::size_t triangles;
    } cases[] = {
        {"empty", {}, 0},
        {"one point", {1, 2}, 0},
        {"two points", {1, 2, 3, 4}, 0},
        {"odd coordinate count", {0, 0, 1, 0, 0}, 0},
        {"three on a line", {0, 0, 1, 1, 2, 2}, 0},
        {"ten on a line", {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0}, 0},
        {"one point repeated", {3, 3, 3, 3, 3, 3, 3, 3}, 0},
        {"two points repeated", {0, 0, 1, 1, 0, 0, 1, 1}, 0},
        {"non-finite points", {nan, 0, 0, inf, -inf, nan}, 0},
        {"non-finite among good", {0, 0, nan, 5, 1, 0, 0, inf, 0, 1}, 1},
        {"large coordinates", {-1e100, -1e100, 1e100, -1e100, 0, 1e100}, 1},
        {"overflowing coordinates", {-1e308, -1e308, 1e308, -1e308, 0, 1e308}, kAny},
        {"tiny triangle", {0, 0, 1e-17, 0, 0, 1e-17}, 1},
    };
    for (const auto& c : cases)
    {
        const DelaunayTriangulation triangulation(c.points);
        if (c.triangles != kAny)
        {
            EXPECT_EQ(triangulation.triangles.size(), 3 * c.triangles) << c.name;
        }
        for (const std::uint64_t index : triangulation.triangles)
        {
            // Must stop the test on failure, because the next line reads both coordinates at this
            // index.
            ASSERT_LT(2 * index + 1, c.points.size()) << c.name;
            EXPECT_TRUE(std::isfinite(c.points[2 * index]) && std::isfinite(c.points[2 * index + 1])) << c.name;
        }
    }
}

} // namespace
