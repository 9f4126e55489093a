/*
 * Parses small SVG documents and checks how gradients end up as the paints of shapes: which stops
 * they hold, where they lie and when they are refused. Most tests build markup with Document, take
 * the resulting shapes and map picture points through the stored gradient transform, which leads
 * from picture space to a unit space. The last groups push the parser to its limits, taking their
 * sizes from the parser's own constants, and check matrix inversion.
 */
#include "Graphics/SVGParser.h"
#include "Graphics/SVGParserState.h"

#include "SVGTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Corvel::Graphics;
using CorvelTest::ParseSVG;
using CorvelTest::ShapesOf;

namespace
{

// A 100 x 100 picture: definitions, then the shape that uses them.
CorvelTest::SVGImagePtr Document(const std::string& definitions, const std::string& shape)
{
    // Size and view box agree, so one user unit is one output unit and the tests can compare with
    // the numbers in the markup. The definitions must come before the shape, because a gradient
    // defined after its user is not found.
    return ParseSVG("<svg width='100' height='100' viewBox='0 0 100 100'><defs>" + definitions + "</defs>" + shape +
                    "</svg>");
}

// Null when the document gave no shape. The tests keep the image in a local variable for as long
// as they use the shape.
const SVGShapeData* FirstShape(const CorvelTest::SVGImagePtr& image)
{
    auto shapes = ShapesOf(image.get());
    return shapes.empty() ? nullptr : shapes[0];
}

// Where a picture point lies in the gradient's unit space.
void UnitPoint(const SVGGradient& g, float x, float y, float& ux, float& uy)
{
    // The six numbers are in SVG matrix order a b c d e f, so the offsets sit at 4 and 5.
    const float* t = g.transform;
    ux = t[0] * x + t[2] * y + t[4];
    uy = t[1] * x + t[3] * y + t[5];
}

// The linear gradient's position (0 at its start, 1 at its end) at a picture point.
float LinearPosition(const SVGShapeData* shape, float x, float y)
{
    // The unit y axis runs along the gradient line, so ux, the distance across it, is dropped. The
    // fill must be a gradient, as the pointer is followed unchecked.
    float ux = 0, uy = 0;
    UnitPoint(*shape->fill.gradient, x, y, ux, uy);
    return uy;
}

// A plain character pointer, which is why the tests wrap the literal before it in std::string: two
// pointers cannot be joined with +.
const char* const kTwoStops = "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>";

TEST(SVGGradientStops, AreStoredByOffsetAndAStopAfterTheClosingTagStillJoins)
{
    // The stops come as 0.8, 0.2 and then 50% after the closing tag, so both the sorting and the
    // late arrival are covered.
    auto image = Document("<linearGradient id='g'><stop offset='0.8' stop-color='red'/>"
                          "<stop offset='0.2' stop-color='lime'/></linearGradient><stop offset='50%' stop-color='blue' "
                          "stop-opacity='0.5'/>",
                          "<rect width='10' height='10' fill='url(#g)'/>");
    const SVGShapeData* shape = FirstShape(image);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->fill.kind, kSVGPaintLinearGradient);
    const SVGGradient& g = *shape->fill.gradient;
    ASSERT_EQ(g.stopCount, 3);
    EXPECT_FLOAT_EQ(g.GetStops()[0].offset, 0.2f);
    EXPECT_FLOAT_EQ(g.GetStops()[1].offset, 0.5f);
    EXPECT_FLOAT_EQ(g.GetStops()[2].offset, 0.8f);
    // Colours are packed as alpha, blue, green, red from the high byte down, so opaque lime is
    // 0xFF00FF00. For the half-transparent blue, 0.5 * 255 = 127.5 is cut to 127, or 0x7F.
    EXPECT_EQ(g.GetStops()[0].color, 0xFF00FF00u);
    EXPECT_EQ(g.GetStops()[1].color, 0x7FFF0000u);
}

struct PaintCase
{
    const char* definitions;
    const char* shape;
    // The paint expected after the reference is resolved; kSVGPaintNone means it was dropped while
    // the shape itself stays.
    std::uint8_t kind;
};

class SVGGradientPaint : public ::testing::TestWithParam<PaintCase>
{
};

TEST_P(SVGGradientPaint, ResolvesOnlyDefinedGradientsWithStops)
{
    auto image = Document(GetParam().definitions, GetParam().shape);
    const SVGShapeData* shape = FirstShape(image);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->fill.kind, GetParam().kind) << GetParam().definitions;
}

// The first two cases refer in a circle, to each other and to themselves, and must end without
// stops. The third defines its gradient after the shape. In the fourth a radial gradient borrows
// the stops of a linear one but keeps its own kind, and url(r) works without the # sign. The last
// two have no stops and no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SVGGradientPaint,
    ::testing::Values(
        PaintCase{"<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/>",
                  "<rect width='9' height='9' fill='url(#a)'/>", kSVGPaintNone},
        PaintCase{"<linearGradient id='a' xlink:href='#a'/>", "<rect width='9' height='9' fill='url(#a)'/>",
                  kSVGPaintNone},
        PaintCase{"", "<rect width='9' height='9' fill='url(#later)'/><linearGradient id='later'><stop offset='0'/></linearGradient>",
                  kSVGPaintNone},
        PaintCase{"<linearGradient id='s'><stop offset='0'/></linearGradient><radialGradient id='r' xlink:href='#s'/>",
                  "<rect width='9' height='9' fill='url(r)'/>", kSVGPaintRadialGradient},
        PaintCase{"<linearGradient id='empty'/>", "<rect width='9' height='9' fill='url(#empty)'/>", kSVGPaintNone},
        PaintCase{"<linearGradient id='g'><stop offset='0'/></linearGradient>", "<rect width='9' height='9' fill='url()'/>",
                  kSVGPaintNone}));

TEST(SVGLinearGradient, WithoutCoordinatesRunsAcrossTheShapesBoundingBox)
{
    // The box spans x from 20 to 60, so x = 40 is halfway. The y values differ between the checks
    // to show that height has no influence on a horizontal gradient.
    auto image = Document(std::string("<linearGradient id='g'>") + kTwoStops + "</linearGradient>",
                          "<rect x='20' y='10' width='40' height='30' fill='url(#g)'/>");
    const SVGShapeData* shape = FirstShape(image);
    ASSERT_EQ(shape->fill.kind, kSVGPaintLinearGradient);
    EXPECT_NEAR(LinearPosition(shape, 20, 25), 0, 1e-5);
    EXPECT_NEAR(LinearPosition(shape, 60, 10), 1, 1e-5);
    EXPECT_NEAR(LinearPosition(shape, 40, 40), 0.5, 1e-5);
}

TEST(SVGLinearGradient, BareCoordinatesUnderBoundingBoxUnitsAreFractionsOfTheBox)
{
    // On the first box, 100 wide, 0.25 and 0.75 fall at x = 25 and 75. The second starts at 50 and
    // is 20 wide, so they fall at 50 + 5 = 55 and 50 + 15 = 65.
    auto image = Document(std::string("<linearGradient id='g' x1='0.25' x2='0.75'>") + kTwoStops + "</linearGradient>",
                          "<rect width='100' height='50' fill='url(#g)'/><rect x='50' width='20' height='20' "
                          "fill='url(#g)'/>");
    auto shapes = ShapesOf(image.get());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_NEAR(LinearPosition(shapes[0], 25, 0), 0, 1e-5);
    EXPECT_NEAR(LinearPosition(shapes[0], 75, 0), 1, 1e-5);
    // The second user takes the same fractions of its own box.
    EXPECT_NEAR(LinearPosition(shapes[1], 55, 0), 0, 1e-5);
    EXPECT_NEAR(LinearPosition(shapes[1], 65, 0), 1, 1e-5);
}

TEST(SVGLinearGradient, UserSpaceCoordinatesIgnoreTheShapesSize)
{
    // The rectangle covers only x from 40 to 50, yet the gradient still runs from 0 to 100.
    auto image = Document(std::string("<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' x2='100'>") +
                              kTwoStops + "</linearGradient>",
                          "<rect x='40' width='10' height='10' fill='url(#g)'/>");
    const SVGShapeData* shape = FirstShape(image);
    EXPECT_NEAR(LinearPosition(shape, 0, 0), 0, 1e-5);
    EXPECT_NEAR(LinearPosition(shape, 100, 0), 1, 1e-5);
}

TEST(SVGLinearGradient, FollowsTheGradientTransformAndTheElementsTransform)
{
    // x1 is left out and counts as 0, so the line runs from 0 to 10. The gradient's own translate
    // moves it to 10 to 20, and the group's scale of 2 then makes it 20 to 40. Applied the other
    // way round, the two would give 10 to 30.
    auto image = Document(std::string("<linearGradient id='g' gradientUnits='userSpaceOnUse' x2='10' "
                                      "gradientTransform='translate(10 0)'>") +
                              kTwoStops + "</linearGradient>",
                          "<g transform='scale(2)'><rect width='40' height='10' fill='url(#g)'/></g>");
    const SVGShapeData* shape = FirstShape(image);
    EXPECT_NEAR(LinearPosition(shape, 20, 0), 0, 1e-5);
    EXPECT_NEAR(LinearPosition(shape, 40, 0), 1, 1e-5);
}

TEST(SVGRadialGradient, WithoutFocusHasItAtTheCentreAndItsUnitCircleIsTheEndCircle)
{
    auto image = Document(std::string("<radialGradient id='r' gradientUnits='userSpaceOnUse' cx='50' cy='40' r='20'>") +
                              kTwoStops + "</radialGradient>",
                          "<rect width='100' height='100' fill='url(#r)'/>");
    const SVGShapeData* shape = FirstShape(image);
    ASSERT_EQ(shape->fill.kind, kSVGPaintRadialGradient);
    EXPECT_FLOAT_EQ(shape->fill.gradient->focalX, 0);
    EXPECT_FLOAT_EQ(shape->fill.gradient->focalY, 0);
    // The centre (50, 40) maps to the origin and the radius of 20 to length 1, so the point (70,
    // 40) on the end circle lands on (1, 0).
    float ux = 0, uy = 0;
    UnitPoint(*shape->fill.gradient, 70, 40, ux, uy);
    EXPECT_NEAR(ux, 1, 1e-5);
    EXPECT_NEAR(uy, 0, 1e-5);
    UnitPoint(*shape->fill.gradient, 50, 40, ux, uy);
    EXPECT_NEAR(std::hypot(ux, uy), 0, 1e-5);
}

TEST(SVGRadialGradient, AFocusIsStoredInUnitSpace)
{
    auto image = Document(std::string("<radialGradient id='r' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='20' "
                                      "fx='60' fy='40'>") +
                              kTwoStops + "</radialGradient>",
                          "<rect width='100' height='100' fill='url(#r)'/>");
    const SVGShapeData* shape = FirstShape(image);
    // The offset from the centre is divided by the radius: (60 - 50) / 20 = 0.5 and (40 - 50) / 20
    // = -0.5.
    EXPECT_FLOAT_EQ(shape->fill.gradient->focalX, 0.5f);
    EXPECT_FLOAT_EQ(shape->fill.gradient->focalY, -0.5f);
}

TEST(SVGRadialGradient, OfNoRadiusPaintsItsLastStopAsAPlainColour)
{
    auto image = Document("<radialGradient id='r' r='0'><stop offset='0' stop-color='red'/>"
                          "<stop offset='1' stop-color='blue' stop-opacity='0.5'/></radialGradient>",
                          "<rect width='100' height='100' fill='url(#r)' stroke='url(#r)'/>");
    const SVGShapeData* shape = FirstShape(image);
    // With no radius there is nothing to spread the stops over, so the paint becomes a colour with
    // the last stop's opacity included: blue at 127 of 255. The stroke goes the same way.
    ASSERT_EQ(shape->fill.kind, kSVGPaintColor);
    EXPECT_EQ(shape->fill.color, 0x7FFF0000u);
    EXPECT_EQ(shape->stroke.kind, kSVGPaintColor);
}

// Offsets rise by one percent from 0%, and colours are left out because the callers care about the
// number of stops.
std::string Stops(int count)
{
    std::string stops;
    for (int i = 0; i < count; ++i)
        stops += "<stop offset='" + std::to_string(i) + "%'/>";
    return stops;
}

// The five stops too many are dropped, while the gradient itself stays usable.
TEST(SVGGradientBounds, AGradientKeepsAtMostItsStopBound)
{
    auto image = Document("<linearGradient id='g'>" + Stops(kMaxSVGGradientStops + 5) + "</linearGradient>",
                          "<rect width='9' height='9' fill='url(#g)'/>");
    const SVGShapeData* shape = FirstShape(image);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->fill.kind, kSVGPaintLinearGradient);
    EXPECT_EQ(shape->fill.gradient->stopCount, kMaxSVGGradientStops);
}

// The loop fills the table with gradients that have no stops, so the one called last finds no
// room. Its fill resolves to nothing because it was never stored. The stroke uses the newest
// stored gradient, which must still be empty: had the refused gradient's stop been added to it,
// the stroke would have become a gradient.
TEST(SVGGradientBounds, GradientsPastTheBoundAreRefusedAndTheirStopsJoinNoEarlierOne)
{
    std::string definitions;
    for (int i = 0; i < kMaxSVGGradients; ++i)
        definitions += "<linearGradient id='g" + std::to_string(i) + "'/>";
    definitions += "<linearGradient id='last'><stop offset='0'/></linearGradient>";
    const std::string lastKept = "g" + std::to_string(kMaxSVGGradients - 1);
    auto image = Document(definitions, "<rect width='9' height='9' fill='url(#last)' stroke='url(#" + lastKept + ")'/>");
    const SVGShapeData* shape = FirstShape(image);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->fill.kind, kSVGPaintNone);
    EXPECT_EQ(shape->stroke.kind, kSVGPaintNone);
}

TEST(SVGGradientBounds, PaintsStopTakingGradientsOnceTheDocumentsCopiedStopsReachTheirBound)
{
    // Each paint copies a full set of stops, so the whole-number quotient is how many paints fit.
    // With bounds of 100 and 32, for instance, three paints use 96 and a fourth would need 128.
    const int paintsWithin = static_cast<int>(kMaxSVGPaintStops / kMaxSVGGradientStops);
    std::string shapes;
    for (int i = 0; i < paintsWithin + 1; ++i)
        shapes += "<rect width='9' height='9' fill='url(#g)'/>";
    auto image = Document("<linearGradient id='g'>" + Stops(kMaxSVGGradientStops) + "</linearGradient>", shapes);
    auto all = ShapesOf(image.get());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(paintsWithin + 1));
    // The last paint within the bound still has its gradient; the next loses its fill but the
    // shape is kept.
    EXPECT_EQ(all[paintsWithin - 1]->fill.kind, kSVGPaintLinearGradient);
    EXPECT_EQ(all[paintsWithin]->fill.kind, kSVGPaintNone);
}

TEST(SVGGradientBounds, LookUpsStopFindingGradientsOnceTheyHaveComparedTheirBoundOfDefinitions)
{
    // Defined first, the gradient is the last one each look-up compares.
    std::string definitions = "<linearGradient id='first'><stop offset='0'/></linearGradient>";
    // Starts at 1 because the gradient called first already takes one place, which fills the table
    // exactly without passing its bound.
    for (int i = 1; i < kMaxSVGGradients; ++i)
        definitions += "<linearGradient id='g" + std::to_string(i) + "'/>";
    // Each look-up compares the full table before it reaches its target, so the quotient is the
    // number that can finish. The one after it must fail although the gradient exists.
    const int lookUpsWithin = static_cast<int>(kMaxSVGGradientSearchSteps / kMaxSVGGradients);
    std::string shapes;
    for (int i = 0; i < lookUpsWithin + 1; ++i)
        shapes += "<rect width='9' height='9' fill='url(#first)'/>";
    auto image = Document(definitions, shapes);
    auto all = ShapesOf(image.get());
    ASSERT_EQ(all.size(), static_cast<std::size_t>(lookUpsWithin + 1));
    EXPECT_EQ(all[lookUpsWithin - 1]->fill.kind, kSVGPaintLinearGradient);
    EXPECT_EQ(all[lookUpsWithin]->fill.kind, kSVGPaintNone);
}

TEST(SVGTransformInverse, OfASingularMatrixIsTheIdentity)
{
    // The determinant is 1 * 4 - 2 * 2 = 0, so no inverse exists.
    const float singular[6] = {1, 2, 2, 4, 5, 6};
    float inverse[6];
    InvertSVGTransform(inverse, singular);
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(inverse[i], identity[i]);
    // This matrix sends (1, 2) to (2 * 1 + 10, 4 * 2 + 20) = (12, 28). The inverse has to bring
    // both back, and overwrites the identity left from above.
    const float m[6] = {2, 0, 0, 4, 10, 20};
    InvertSVGTransform(inverse, m);
    EXPECT_FLOAT_EQ(inverse[0] * 12 + inverse[4], 1); // 2 * 1 + 10 maps back to 1
    EXPECT_FLOAT_EQ(inverse[3] * 28 + inverse[5], 2);
}

} // namespace
