/*
 * Parses small SVG documents and checks the sub-paths, bounds and stroke values stored for their
 * shapes. An element's text is wrapped in a 100 x 100 picture, parsed, and its sub-paths are
 * collected in one list that the tests index. The points of a sub-path lie in one flat float
 * array, with point i at 2i and 2i + 1. A sub-path has one starting point and three more for each
 * cubic segment, lines included, so n segments give 1 + 3n points. Curve bounds and arcs are
 * checked against separate calculations made here in double precision.
 */
#include "Graphics/SVGParser.h"
#include "Graphics/SVGParserState.h"

#include "SVGTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Corvel::Graphics;
using CorvelTest::ParseSVG;
using CorvelTest::PathsOf;
using CorvelTest::ShapesOf;

namespace
{

// The document's sub-paths in document order, drawn 100 x 100 with a view box of the
// same size so that coordinates stay as written.
struct Parsed
{
    // The pointers in the two lists lead into this image, so it is kept beside them and they must
    // not be used after it is gone.
    CorvelTest::SVGImagePtr image;
    std::vector<const SVGShapeData*> shapes;
    std::vector<const SVGPathData*> paths;
};

// The lists are filled shape by shape, so a shape with several sub-paths puts them next to each
// other. Since the view box and the size agree, a percentage is also taken of 100.
Parsed ParseElement(const std::string& element)
{
    Parsed parsed;
    parsed.image = ParseSVG("<svg width='100' height='100' viewBox='0 0 100 100'>" + element + "</svg>");
    parsed.shapes = ShapesOf(parsed.image.get());
    for (const SVGShapeData* shape : parsed.shapes)
        for (const SVGPathData* path : PathsOf(shape))
            parsed.paths.push_back(path);
    return parsed;
}

// The path data goes between single quotes and so must not contain one.
std::string PathElement(const std::string& d)
{
    return "<path d='" + d + "'/>";
}

// The line from (0, 0) to (30, 60) is stored as a cubic with controls at (10, 20) and (20, 40).
// That makes four points, eight floats, and an open sub-path.
TEST(SVGPath, AMoveAndALineMakeOneSegmentWithControlsAtTheThirds)
{
    const Parsed p = ParseElement(PathElement("M 0 0 L 30 60"));
    ASSERT_EQ(p.paths.size(), 1u);
    ASSERT_EQ(p.paths[0]->count, 4);
    const float expected[8] = {0, 0, 10, 20, 20, 40, 30, 60};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(p.paths[0]->points[i], expected[i], 1e-5) << i;
    EXPECT_EQ(p.paths[0]->closed, 0);
}

// Two drawn lines and the closing one are three segments, so 1 + 3 * 3 = 10 points, and the last,
// at floats 18 and 19, is the start (10, 10) again. The relative line after Z begins there too and
// ends at (15, 15).
TEST(SVGPath, AClosedTriangleStoresItsClosingLineAndTheNextSubpathStartsAtItsFirstPoint)
{
    const Parsed p = ParseElement(PathElement("M 10 10 L 40 10 L 40 40 Z l 5 5"));
    ASSERT_EQ(p.paths.size(), 2u);
    EXPECT_EQ(p.paths[0]->count, 10);
    EXPECT_EQ(p.paths[0]->closed, 1);
    EXPECT_FLOAT_EQ(p.paths[0]->points[18], 10);
    EXPECT_FLOAT_EQ(p.paths[0]->points[19], 10);
    ASSERT_EQ(p.paths[1]->count, 4);
    EXPECT_FLOAT_EQ(p.paths[1]->points[0], 10);
    EXPECT_FLOAT_EQ(p.paths[1]->points[1], 10);
    EXPECT_FLOAT_EQ(p.paths[1]->points[6], 15);
    EXPECT_FLOAT_EQ(p.paths[1]->points[7], 15);
}

// Path data with the point counts its sub-paths should have. An empty lastPoint skips the end
// point check, as in the case that draws nothing.
struct PathCase
{
    const char* d;
    std::vector<int> counts;        // points of each sub-path
    std::vector<float> lastPoint; // of the last sub-path
};

class SVGPathCommands : public ::testing::TestWithParam<PathCase>
{
};

// The number of sub-paths is asserted first because the loop indexes the expected counts by it.
TEST_P(SVGPathCommands, BuildsTheSubpaths)
{
    const Parsed p = ParseElement(PathElement(GetParam().d));
    ASSERT_EQ(p.paths.size(), GetParam().counts.size()) << GetParam().d;
    for (std::size_t i = 0; i < p.paths.size(); ++i)
        EXPECT_EQ(p.paths[i]->count, GetParam().counts[i]) << GetParam().d << " sub-path " << i;
    if (!p.paths.empty() && GetParam().lastPoint.size() == 2)
    {
        // The last point's x and y are the final two floats in use, at 2 * count - 2 and 2 * count
        // - 1.
        const SVGPathData* last = p.paths.back();
        EXPECT_NEAR(last->points[2 * last->count - 2], GetParam().lastPoint[0], 1e-4) << GetParam().d;
        EXPECT_NEAR(last->points[2 * last->count - 1], GetParam().lastPoint[1], 1e-4) << GetParam().d;
    }
}

// Counts follow the 1 + 3n rule. In the relative case the pen goes from (1, 1) to (3, 3), (6, 3)
// and (6, 2), three lines and so 10 points. In the case with Z the first sub-path has its line and
// the closing line, 7 points, and the next has one line, 4 points. The numbers 1e999 and -1e999
// overflow and are expected to end as 0, not as infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, SVGPathCommands,
    ::testing::Values(
        PathCase{"L 10 10 M 0 0 L 5 5", {4}, {5, 5}},           // nothing before the first move
        PathCase{"M 0 0 10 10 20 0", {7}, {20, 0}},              // numbers after a move repeat as lines
        PathCase{"m 1 1 2 2 h 3 v -1", {10}, {6, 2}},            // relative move, then relative lines
        PathCase{"M 0 0 H 10 V 10", {7}, {10, 10}},
        PathCase{"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", {7}, {20, 0}},
        PathCase{"M 0 0 Q 5 10 10 0 T 20 0", {7}, {20, 0}},
        PathCase{"M 0 0 L 10", {}, {}},                          // a missing number draws nothing
        PathCase{"M 0 0 X 5 5 L 10 10", {4}, {10, 10}},          // an unknown letter drops its numbers
        PathCase{"M 0 0 L 1 1 Z 5 5 L 2 2", {7, 4}, {2, 2}},     // numbers after Z are ignored
        PathCase{"M 0 0 A 0 10 0 0 1 10 10", {4}, {10, 10}},     // rx 0 is a line
        PathCase{"M 5 5 A 10 10 0 0 1 5 5", {4}, {5, 5}},        // end on start: one empty segment
        PathCase{"M 0 0 A 10 10 0 0 1 20 0", {10}, {20, 0}},     // half a circle: three segments under a quarter turn
        PathCase{"M0,0L10-10", {4}, {10, -10}},                  // a sign separates numbers
        PathCase{"M 0 0 L 10 10 M 20 20", {4}, {10, 10}},        // a lone move is dropped
        PathCase{"M 0 0 L 1e999 -1e999", {4}, {0, 0}},
        PathCase{"M 0 0 A 3e38 3e38 0 0 1 10 0", {4}, {10, 0}})); // radii beyond a float: a line

TEST(SVGPath, SmoothCurvesReflectThePreviousControlPoint)
{
    // An S after a Q mirrors the quadratic control (5, 10) through the end point (10, 0).
    const Parsed p = ParseElement(PathElement("M 0 0 Q 5 10 10 0 S 20 0 20 0"));
    ASSERT_EQ(p.paths.size(), 1u);
    ASSERT_EQ(p.paths[0]->count, 7);
    // A quadratic becomes a cubic whose first control lies two thirds of the way from the start to
    // the quadratic control, here (3.33, 6.67).
    EXPECT_NEAR(p.paths[0]->points[2], 0 + 2.0f / 3 * 5, 1e-4);
    EXPECT_NEAR(p.paths[0]->points[3], 0 + 2.0f / 3 * 10, 1e-4);
    // Floats 8 and 9 are the first control of the second segment. Mirroring (5, 10) through (10,
    // 0) gives (15, -10). Mirroring the converted cubic control (6.67, 6.67) instead would give
    // (13.33, -6.67), so the test tells the two apart.
    EXPECT_NEAR(p.paths[0]->points[8], 15, 1e-4);
    EXPECT_NEAR(p.paths[0]->points[9], -10, 1e-4);
}

// The x of the first point shows the horizontal radius in use: the outline starts at 10 + rx when
// the corners are rounded and at 10 when they are not.
struct RectCase
{
    const char* attributes;
    int points; // 0: no shape
    float firstX;
};

class SVGRect : public ::testing::TestWithParam<RectCase>
{
};

// A square outline has 4 segments and 13 points, a rounded one 9 segments and 28 points. An rx of
// 50 is cut to half the width of 40, so the outline starts at 10 + 20 = 30. An rx of 0.00005 still
// rounds, while the same ry gives square corners. A zero or absent width makes no shape, even when
// 0em is taken of a font size too large for a float.
TEST_P(SVGRect, RoundsItsCornersByTheRadii)
{
    const Parsed p = ParseElement(std::string("<rect x='10' y='10' ") + GetParam().attributes + "/>");
    if (GetParam().points == 0)
    {
        EXPECT_TRUE(p.shapes.empty()) << GetParam().attributes;
        return;
    }
    ASSERT_EQ(p.paths.size(), 1u) << GetParam().attributes;
    EXPECT_EQ(p.paths[0]->count, GetParam().points) << GetParam().attributes;
    EXPECT_NEAR(p.paths[0]->points[0], GetParam().firstX, 1e-5) << GetParam().attributes;
    EXPECT_EQ(p.paths[0]->closed, 1);
}

// A square rectangle is a move, three lines and the closing line; a rounded one has
// four corner curves between four lines, then the closing line.
INSTANTIATE_TEST_SUITE_P(Cases, SVGRect,
                         ::testing::Values(RectCase{"width='40' height='20'", 13, 10},
                                           RectCase{"width='40' height='20' rx='5'", 28, 15},
                                           RectCase{"width='40' height='20' ry='5'", 28, 15},
                                           RectCase{"width='40' height='20' rx='0.00005' ry='5'", 28, 10.00005f},
                                           RectCase{"width='40' height='20' rx='5' ry='0.00005'", 13, 10},
                                           RectCase{"width='40' height='20' rx='50'", 28, 30},
                                           RectCase{"width='0' height='20'", 0, 0},
                                           RectCase{"width='40'", 0, 0},
                                           RectCase{"font-size='3e38in' width='0em' height='20'", 0, 0}));

TEST(SVGRect, ARadiusWithoutItsPartnerIsUsedForBothCorners)
{
    const Parsed p = ParseElement("<rect width='40' height='20' rx='5'/>");
    ASSERT_EQ(p.paths.size(), 1u);
    // After the top edge the first corner curve ends 5 below the top, on the right edge.
    EXPECT_NEAR(p.paths[0]->points[12], 40, 1e-5);
    // Floats 12 and 13 are point 6: the start at (5, 0), three points for the top edge to (35, 0),
    // then three for the corner to (40, 5).
    EXPECT_NEAR(p.paths[0]->points[13], 5, 1e-5);
}

// An element and whether a shape should come of it.
struct RoundCase
{
    const char* element;
    bool made;
};

class SVGRoundShape : public ::testing::TestWithParam<RoundCase>
{
};

// A zero radius on either axis makes no shape. The circle with r -10 is expected to be made like
// the one with r 10.
TEST_P(SVGRoundShape, IsMadeOnlyWithPositiveRadii)
{
    const Parsed p = ParseElement(GetParam().element);
    EXPECT_EQ(!p.shapes.empty(), GetParam().made) << GetParam().element;
    if (GetParam().made)
    {
        ASSERT_EQ(p.paths.size(), 1u);
        // Four quarter curves take 1 + 3 * 4 = 13 points, and the closing line adds 3.
        EXPECT_EQ(p.paths[0]->count, 13 + 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SVGRoundShape,
                         ::testing::Values(RoundCase{"<circle cx='50' cy='50' r='10'/>", true},
                                           RoundCase{"<circle cx='50' cy='50' r='0'/>", false},
                                           RoundCase{"<circle cx='50' cy='50' r='-10'/>", true},
                                           RoundCase{"<ellipse cx='50' cy='50' rx='10' ry='0'/>", false},
                                           RoundCase{"<ellipse cx='50' cy='50' rx='10' ry='5'/>", true}));

// Bounds are stored as left, top, right, bottom. With a radius of 10 around (50, 50) the right
// side is at 60 and the top at 40.
TEST(SVGCircle, TheRadiusPercentageIsOfTheNormalisedDiagonal)
{
    const Parsed p = ParseElement("<circle cx='50' cy='50' r='10%'/>");
    ASSERT_EQ(p.shapes.size(), 1u);
    // 10 % of sqrt(100^2 + 100^2) / sqrt(2) = 10.
    EXPECT_NEAR(p.shapes[0]->bounds[2], 60, 1e-4);
    EXPECT_NEAR(p.shapes[0]->bounds[1], 40, 1e-4);
}

// The expected last point also shows whether the outline returns to its start, as a polygon does.
struct PolyCase
{
    const char* element;
    int points;
    int closed;
    float lastX, lastY;
};

class SVGPoly : public ::testing::TestWithParam<PolyCase>
{
};

// In the first polyline the lone 7 has no partner and is dropped, leaving two lines and 7 points.
// In the second the x is no number, and the point is expected at (10, 0). The polygon stores its
// closing line, so it has 10 points and ends on its first one.
TEST_P(SVGPoly, PairsItsNumbers)
{
    const Parsed p = ParseElement(GetParam().element);
    ASSERT_EQ(p.paths.size(), 1u) << GetParam().element;
    EXPECT_EQ(p.paths[0]->count, GetParam().points) << GetParam().element;
    EXPECT_EQ(p.paths[0]->closed, GetParam().closed);
    EXPECT_FLOAT_EQ(p.paths[0]->points[2 * GetParam().points - 2], GetParam().lastX) << GetParam().element;
    EXPECT_FLOAT_EQ(p.paths[0]->points[2 * GetParam().points - 1], GetParam().lastY) << GetParam().element;
}

INSTANTIATE_TEST_SUITE_P(Cases, SVGPoly,
                         ::testing::Values(PolyCase{"<polyline points='0,0 10,0 10,10 7'/>", 7, 0, 10, 10},
                                           PolyCase{"<polyline points='0 0 10 x'/>", 4, 0, 10, 0},
                                           PolyCase{"<polygon points='0,0 10,0 10,10'/>", 10, 1, 0, 0},
                                           PolyCase{"<line x1='1' y1='2' x2='3' y2='4'/>", 4, 0, 3, 4}));

// Points of a cubic at t.
float CubicAt(const float* p, int axis, double t)
{
    // The array holds four x, y pairs, and axis 0 or 1 picks the coordinate. The sum is made in
    // double and narrowed once, which keeps rounding far below the test's tolerance.
    const double u = 1 - t;
    return static_cast<float>(u * u * u * p[axis] + 3 * u * u * t * p[2 + axis] + 3 * u * t * t * p[4 + axis] +
                              t * t * t * p[6 + axis]);
}

TEST(SVGCubicBounds, AreWithinATenThousandthOfADenselySampledCurve)
{
    // The curves cover extremes between the ends, controls lying on the ends, a curve that returns
    // to its start, a straight line, one flat in y that doubles back in x, and one with controls
    // far outside.
    const float curves[][8] = {
        {0, 0, 10, 20, 20, -20, 30, 0}, {0, 0, 0, 0, 10, 10, 10, 10}, {5, 5, -30, 40, 60, 40, 5, 5},
        {0, 0, 1, 1, 2, 2, 3, 3},       {0, 0, 30, 0, 0, 0, 10, 0},   {-7, 3, 100, -50, -100, 80, 12, 4},
    };
    for (const auto& c : curves)
    {
        float bounds[4];
        SVGCubicBounds(bounds, c, c + 2, c + 4, c + 6);
        // Starting from the curve's first point gives the minimum and maximum a real value to grow
        // from.
        float sampled[4] = {c[0], c[1], c[0], c[1]};
        // The loop includes both ends. Near an extreme the curve is flat, so with steps of
        // 1/100000 the sampled extreme misses the true one by far less than the tolerance of 1e-4.
        for (int i = 0; i <= 100000; ++i)
        {
            const double t = i / 100000.0;
            sampled[0] = std::fmin(sampled[0], CubicAt(c, 0, t));
            sampled[1] = std::fmin(sampled[1], CubicAt(c, 1, t));
            sampled[2] = std::fmax(sampled[2], CubicAt(c, 0, t));
            sampled[3] = std::fmax(sampled[3], CubicAt(c, 1, t));
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(bounds[k], sampled[k], 1e-4) << "curve starting " << c[0] << "," << c[1] << " side " << k;
    }
}

// The centre by the endpoint-to-centre conversion of the SVG 1.1 implementation notes,
// in double precision, with the radii scaled up when they cannot reach.
struct ArcCentre
{
    // The radii here are positive and, where needed, enlarged, so they describe the ellipse
    // actually drawn and not the one asked for.
    double cx, cy, rx, ry;
};

// A separate calculation, so that an error in the parser's arc code is not repeated in the
// expected values. The radii must not be zero and the two ends must differ, because both are
// divided by.
ArcCentre IndependentCentre(double x1, double y1, double rx, double ry, double degrees, int largeArc, int sweep,
                            double x2, double y2)
{
    const double phi = degrees * M_PI / 180;
    const double c = std::cos(phi), s = std::sin(phi);
    // Half the vector from end to start, turned back by the rotation so that the ellipse's axes
    // line up with x and y.
    const double xp = c * (x1 - x2) / 2 + s * (y1 - y2) / 2;
    const double yp = -s * (x1 - x2) / 2 + c * (y1 - y2) / 2;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // Above 1 the ellipse is too small to reach both ends, and growing both radii by the root
    // makes it just reach. Radii 3 and 2 turned by 10 degrees, from (20, 30) to (80, 40), give
    // about 103, so they grow about tenfold to 30.4 and 20.3.
    const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    if (lambda > 1)
    {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double numerator = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
    // For enlarged radii the exact value is 0, and rounding can push it slightly below, where the
    // square root would give NaN.
    numerator = std::fmax(numerator, 0.0);
    double factor = std::sqrt(numerator / (rx * rx * yp * yp + ry * ry * xp * xp));
    // Two ellipses pass through both ends, and the sign picks one. With radius 25 from (20, 30) to
    // (60, 30) the factor is 0.75: unequal flags put the centre at (40, 45), equal flags at (40,
    // 15).
    if (largeArc == sweep)
        factor = -factor;
    const double cxp = factor * rx * yp / ry;
    const double cyp = -factor * ry * xp / rx;
    // Turns the centre back into the picture's axes and moves it by the midpoint of the two ends.
    return {c * cxp - s * cyp + (x1 + x2) / 2, s * cxp + c * cyp + (y1 + y2) / 2, rx, ry};
}

// The arguments of an arc that starts at (20, 30), the point fixed in the test.
struct ArcCase
{
    float rx, ry, rotation;
    int largeArc, sweep;
    float x2, y2;
};

class SVGArc : public ::testing::TestWithParam<ArcCase>
{
};

// Every segment end lies on the ellipse around the independently computed centre, and
// the arc ends at its end point.
TEST_P(SVGArc, SegmentEndsLieOnTheEllipseOfTheIndependentCentre)
{
    const ArcCase& a = GetParam();
    const std::string d = "M 20 30 A " + std::to_string(a.rx) + " " + std::to_string(a.ry) + " " +
                          std::to_string(a.rotation) + " " + std::to_string(a.largeArc) + " " +
                          std::to_string(a.sweep) + " " + std::to_string(a.x2) + " " + std::to_string(a.y2);
    const Parsed p = ParseElement(PathElement(d));
    ASSERT_EQ(p.paths.size(), 1u) << d;
    const ArcCentre centre = IndependentCentre(20, 30, a.rx, a.ry, a.rotation, a.largeArc, a.sweep, a.x2, a.y2);
    const double phi = a.rotation * M_PI / 180;
    const SVGPathData* path = p.paths[0];
    // Steps by three to visit the segment ends, because the two controls between them do not lie
    // on the curve.
    for (int i = 0; i < path->count; i += 3)
    {
        const double dx = path->points[2 * i] - centre.cx, dy = path->points[2 * i + 1] - centre.cy;
        // Undoes the rotation and divides by the radii, which turns the ellipse into a unit
        // circle, so u * u + v * v must be 1.
        const double u = (std::cos(phi) * dx + std::sin(phi) * dy) / centre.rx;
        const double v = (-std::sin(phi) * dx + std::cos(phi) * dy) / centre.ry;
        EXPECT_NEAR(u * u + v * v, 1.0, 2e-3) << d << " point " << i / 3;
    }
    EXPECT_NEAR(path->points[2 * path->count - 2], a.x2, 1e-3) << d;
    EXPECT_NEAR(path->points[2 * path->count - 1], a.y2, 1e-3) << d;
}

// The first four cases take the flag combinations on one circle. The others add rotation, radii
// too short to reach the end point, and a negative radius, which counts by its absolute value.
INSTANTIATE_TEST_SUITE_P(Cases, SVGArc,
                         ::testing::Values(ArcCase{25, 25, 0, 0, 1, 60, 30}, ArcCase{25, 25, 0, 1, 1, 60, 30},
                                           ArcCase{25, 25, 0, 0, 0, 60, 30}, ArcCase{25, 25, 0, 1, 0, 60, 30},
                                           ArcCase{40, 15, 30, 0, 1, 70, 60}, ArcCase{40, 15, -45, 1, 0, 70, 60},
                                           ArcCase{3, 2, 10, 0, 1, 80, 40}, ArcCase{-30, 20, 90, 1, 1, 10, 70}));

// Under a scale of 2 by 4 lengths without a direction grow by the mean, 3, so the width 2 and the
// dash 2 both become 6. The geometric mean, about 2.83, would fail. The right bound is 10 * 2 = 20
// and does not include the stroke.
TEST(SVGShape, StrokeWidthAndDashesFollowTheElementsScale)
{
    const Parsed p = ParseElement("<g transform='scale(2 4)'><line x2='10' stroke-width='2' "
                                  "stroke-dasharray='1 2'/></g>");
    ASSERT_EQ(p.shapes.size(), 1u);
    EXPECT_FLOAT_EQ(p.shapes[0]->strokeWidth, 6);
    EXPECT_FLOAT_EQ(p.shapes[0]->dashes[1], 6);
    EXPECT_FLOAT_EQ(p.shapes[0]->bounds[2], 20);
}

// The group's display none holds for the rectangle inside it although that asks for inline. The
// shape stays in the list with the lowest flag bit clear, so drawing code must test that bit.
TEST(SVGShape, AHiddenElementIsStillMadeButMarkedInvisible)
{
    const Parsed p = ParseElement("<g display='none'><rect width='5' height='5' display='inline'/></g>");
    ASSERT_EQ(p.shapes.size(), 1u);
    EXPECT_EQ(p.shapes[0]->flags & 1, 0);
}

} // namespace
