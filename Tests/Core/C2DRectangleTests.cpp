/*
 * Checks the integer point, size, vector and rectangle types. A rectangle holds a corner plus
 * width and height, so its right and bottom edges are computed as x + width and y + height.
 * Intersect returns a new rectangle, whereas Subtract, Normalize and Offset change the one they
 * are called on. Two tables of RectCase rows drive the intersection and subtraction tests.
 */
#include "Core/C2DPoint.h"
#include "Core/C2DRectangle.h"
#include "Core/C2DSize.h"
#include "Core/C2DVector.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace Corvel::Core {

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// C2DRectangle and outside the unnamed one. Failed comparisons then print the four fields.
void PrintTo(const C2DRectangle& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

TEST(C2DPointTests, CompareAddAndNegateFieldByField)
{
    C2DPoint p(3, -4);
    EXPECT_EQ(p, C2DPoint(3, -4));
    EXPECT_NE(p, C2DPoint(3, 4));
    EXPECT_NE(p, C2DPoint(-3, -4));
    p += C2DPoint(10, 20);
    EXPECT_EQ(p, C2DPoint(13, 16));
    EXPECT_EQ(p + C2DPoint(1, 1), C2DPoint(14, 17));
    EXPECT_EQ(-p, C2DPoint(-13, -16));
    EXPECT_EQ(p, C2DPoint(13, 16)) << "negation must not change the operand";

    C2DSize s(5, 6);
    s += C2DSize(1, -1);
    EXPECT_EQ(s, C2DSize(6, 5));
    EXPECT_EQ(-s, C2DSize(-6, -5));
    EXPECT_NE(s, C2DSize(6, 6));

    C2DVector v(7, 8);
    v += C2DVector(-7, 1);
    EXPECT_EQ(v, C2DVector(0, 9));
    EXPECT_EQ(-v, C2DVector(0, -9));
}

TEST(C2DPointTests, FieldAccessorsWorkThroughMemberPointers)
{
    C2DSize size(1, 2);
    // Taking these addresses compiles only while the accessors keep exactly these signatures.
    void (C2DSize::*setter)(std::int32_t) = &C2DSize::SetHeight;
    std::int32_t (C2DSize::*getter)() const = &C2DSize::GetHeight;
    (size.*setter)(42);
    EXPECT_EQ((size.*getter)(), 42);
    EXPECT_EQ(size.GetWidth(), 1);

    C2DPoint point;
    point.SetX(-5);
    point.SetY(9);
    EXPECT_EQ(point, C2DPoint(-5, 9));
}

// Two operands and the rectangle that the operation under test must give.
struct RectCase
{
    C2DRectangle a;
    C2DRectangle b;
    C2DRectangle expected;
};

TEST(C2DRectangleTests, IntersectTable)
{
    // The result starts at the larger left and top edges and ends at the smaller right and bottom
    // ones, with negative extents raised to 0. In row two x is max(0, 20) = 20 and the right edge
    // is min(10, 25) = 10, so the width is 0. In the last row x + width exceeds the int range, yet
    // the width must come out as INT_MAX - (INT_MAX - 1) = 1.
    const RectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}}, // touching edges share nothing
        {{-5, -5, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{INT_MAX - 1, 0, INT_MAX, 10}, {0, 0, INT_MAX, 10}, {INT_MAX - 1, 0, 1, 10}},
    };
    for (const RectCase& c : cases)
    {
        EXPECT_EQ(c.a.Intersect(c.b), c.expected);
        // Intersection must not depend on the order of the operands.
        EXPECT_EQ(c.b.Intersect(c.a), c.expected);
    }
}

TEST(C2DRectangleTests, SubtractTable)
{
    // A cut happens only if the second rectangle spans the first fully in one direction and covers
    // an end of it in the other; otherwise the rest would not be one rectangle and nothing
    // changes. In row one x from 6 to 16 covers the right end, leaving width 6. Full cover moves
    // the top to the other's bottom edge, -1 + 12 = 11, with height 0.
    const RectCase cases[] = {
        {{0, 0, 10, 10}, {6, -1, 10, 20}, {0, 0, 6, 10}},   // cuts the right part
        {{0, 0, 10, 10}, {-2, -2, 5, 20}, {3, 0, 7, 10}},   // cuts the left part
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},     // inside: would split
        {{0, 0, 10, 10}, {-1, 6, 20, 10}, {0, 0, 10, 6}},   // cuts the bottom
        {{0, 0, 10, 10}, {-1, -3, 20, 5}, {0, 2, 10, 8}},   // cuts the top
        {{0, 0, 10, 10}, {3, -1, 4, 20}, {0, 0, 10, 10}},   // vertical band in the middle
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 10, 10}},   // spans neither direction
        {{0, 0, 10, 10}, {-1, -1, 12, 12}, {0, 11, 10, 0}}, // covered entirely
        {{0, 0, 10, 10}, {20, -1, 5, 20}, {0, 0, 10, 10}},  // outside on the right
        {{0, 0, 10, 10}, {-20, -1, 5, 20}, {0, 0, 10, 10}}, // outside on the left
    };
    for (const RectCase& c : cases)
    {
        // Subtract works in place, so a copy keeps the table row intact.
        C2DRectangle r = c.a;
        r.Subtract(c.b);
        EXPECT_EQ(r, c.expected) << "subtracting (" << c.b.x << ", " << c.b.y << ", " << c.b.width << ", "
                                 << c.b.height << ")";
    }
}

TEST(C2DRectangleTests, CornersNormalizeAndOffset)
{
    // Both corners belong to the rectangle, so equal corners give size 1 by 1, and x from 1 to 4
    // gives width 4.
    EXPECT_EQ(C2DRectangle::FromCorners(C2DPoint(2, 3), C2DPoint(2, 3)), C2DRectangle(2, 3, 1, 1));
    EXPECT_EQ(C2DRectangle::FromCorners(C2DPoint(1, 1), C2DPoint(4, 7)), C2DRectangle(1, 1, 4, 7));

    // A negative width extends to the left: x becomes 10 - 4 = 6 and the width 4.
    C2DRectangle r(10, 10, -4, 5);
    r.Normalize();
    EXPECT_EQ(r, C2DRectangle(6, 10, 4, 5));
    C2DRectangle both(10, 10, -4, -6);
    both.Normalize();
    EXPECT_EQ(both, C2DRectangle(6, 4, 4, 6));

    C2DRectangle moved(C2DPoint(1, 2), C2DSize(3, 4));
    EXPECT_EQ(moved, C2DRectangle(1, 2, 3, 4));
    moved.Offset(C2DPoint(-1, 5));
    EXPECT_EQ(moved, C2DRectangle(0, 7, 3, 4));
}

} // namespace
} // namespace Corvel::Core
