/*
 * Turns SVG shape elements into outlines made of cubic curves and appends them, with their stroke
 * and paint settings, to the picture's shape list. Geometry first goes as points into one buffer
 * in the parser state: a start point, then three points per segment, so a usable outline has 3n +
 * 1 points. CommitSVGSubpath copies that buffer through the current transform into a pending path,
 * and CommitSVGShape moves the pending paths into one shape. Attributes change the current style
 * while they are read, so both commits must come after the last attribute. The bounds helpers
 * serve the stored boxes and the gradients.
 */
#include "Graphics/SVGParser.h"
#include "Graphics/SVGParserState.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Corvel::Graphics
{

namespace
{

// Control points at one and two thirds of a straight line make a cubic that runs along it at even
// speed.
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
// Control distance, as a share of the radius, at which one cubic closely follows a quarter circle.
constexpr float kKappa = 0.5522847f;

// Appends one point to the shared buffer, growing it when needed. A failed or refused growth drops
// the point silently; callers notice only through the point count, which CommitSVGSubpath checks.
void AddPoint(SVGParserState& state, float x, float y)
{
    if (state.pointCount + 1 > state.pointCapacity)
    {
        // A document holds a bounded number of points; past it the sub-path stays short.
        if (state.pointCapacity >= kMaxSVGPoints)
            return;
        // Capacity counts points, not floats: it starts at 8 points, which take 16 floats, and
        // doubles to 16, 32 and so on.
        const std::int32_t capacity = state.pointCapacity > 0 ? state.pointCapacity * 2 : 8;
        // The result is kept apart from state.points because a failed realloc leaves the old block
        // valid and still owned by the state.
        auto* grown = static_cast<float*>(std::realloc(state.points, static_cast<std::size_t>(capacity) * 2 * sizeof(float)));
        if (grown == nullptr)
            return;
        state.points = grown;
        state.pointCapacity = capacity;
    }
    state.points[2 * state.pointCount] = x;
    state.points[2 * state.pointCount + 1] = y;
    ++state.pointCount;
}

// Sets the start of an outline. With points already in the buffer it overwrites the last one
// instead of starting a second outline, so a caller that wants a new sub-path must commit and set
// pointCount to 0 first.
void MoveTo(SVGParserState& state, float x, float y)
{
    if (state.pointCount > 0)
    {
        state.points[2 * state.pointCount - 2] = x;
        state.points[2 * state.pointCount - 1] = y;
    }
    else
        AddPoint(state, x, y);
}

// Stores a line as a cubic, so later code handles a single kind of segment. From (0, 0) to (9, 0)
// it adds (3, 0), (6, 0) and (9, 0). Without a start point it adds nothing.
void LineTo(SVGParserState& state, float x, float y)
{
    if (state.pointCount <= 0)
        return;
    const float px = state.points[2 * state.pointCount - 2];
    const float py = state.points[2 * state.pointCount - 1];
    const float dx = x - px, dy = y - py;
    AddPoint(state, px + dx * kThird, py + dy * kThird);
    AddPoint(state, x - dx * kThird, y - dy * kThird);
    AddPoint(state, x, y);
}

// Adds a segment that starts at the buffer's last point; without one the curve is dropped, which
// keeps the 3n + 1 layout.
void CurveTo(SVGParserState& state, float x1, float y1, float x2, float y2, float x, float y)
{
    if (state.pointCount <= 0)
        return;
    AddPoint(state, x1, y1);
    AddPoint(state, x2, y2);
    AddPoint(state, x, y);
}

// The origin is the view's minimum for positions and 0 for sizes and radii; the reference is the
// view extent the length is measured against.
float ReadLength(SVGParserState& state, const char* value, float origin, float reference)
{
    return SVGLengthToUser(state, ParseSVGLength(value), origin, reference);
}

float XLike(SVGParserState& state, const char* value)
{
    return ReadLength(state, value, state.viewMinX, state.viewWidth);
}

float YLike(SVGParserState& state, const char* value)
{
    return ReadLength(state, value, state.viewMinY, state.viewHeight);
}

// Bounds are ordered min x, min y, max x, max y. fmin and fmax return the other operand when one
// is NaN, so a NaN coordinate does not replace a valid limit.
void ExtendBounds(float* bounds, float x, float y)
{
    bounds[0] = std::fmin(bounds[0], x);
    bounds[1] = std::fmin(bounds[1], y);
    bounds[2] = std::fmax(bounds[2], x);
    bounds[3] = std::fmax(bounds[3], y);
}

// Joins a box into the running one. The first box is copied, since joining it with a zeroed start
// value would pull the origin into the result.
void UniteBounds(float* bounds, const float* other, bool first)
{
    if (first)
    {
        std::memcpy(bounds, other, 4 * sizeof(float));
        return;
    }
    ExtendBounds(bounds, other[0], other[1]);
    ExtendBounds(bounds, other[2], other[3]);
}

// Builds the outline from the top left corner towards growing x, with a curve at each corner if
// both radii count. Geometry waits until the loop ends because the radii depend on each other and
// on the final size.
void ParseRect(SVGParserState& state, const char** attributes)
{
    // A radius of -1 means not given, which differs from a given 0: only a missing radius takes
    // over the other one.
    float x = 0, y = 0, w = 0, h = 0, rx = -1, ry = -1;
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        if (ParseSVGStyleAttribute(state, name, value))
            continue;
        if (std::strcmp(name, "x") == 0)
            x = XLike(state, value);
        else if (std::strcmp(name, "y") == 0)
            y = YLike(state, value);
        else if (std::strcmp(name, "width") == 0)
            w = ReadLength(state, value, 0, state.viewWidth);
        else if (std::strcmp(name, "height") == 0)
            h = ReadLength(state, value, 0, state.viewHeight);
        else if (std::strcmp(name, "rx") == 0)
            rx = std::fabs(ReadLength(state, value, 0, state.viewWidth));
        else if (std::strcmp(name, "ry") == 0)
            ry = std::fabs(ReadLength(state, value, 0, state.viewHeight));
    }
    // The comparisons of a value with itself are true only for NaN; such a size, like a zero one,
    // yields no shape.
    if (w == 0 || h == 0 || w != w || h != h)
        return;
    if (rx < 0 && ry > 0)
        rx = ry;
    if (ry < 0 && rx > 0)
        ry = rx;
    // A radius still at -1 becomes 0, then each is limited to half its side so that opposite
    // corners cannot overlap: rx 30 on a width of 40 becomes 20.
    rx = std::fmax(rx, 0.0f);
    ry = std::fmax(ry, 0.0f);
    rx = std::fmin(rx, w / 2);
    ry = std::fmin(ry, h / 2);
    // A negligible radius on either axis gives square corners. Three lines are enough, as the
    // closing commit adds the fourth.
    if (rx < 0.00001f || ry < 0.0001f)
    {
        MoveTo(state, x, y);
        LineTo(state, x + w, y);
        LineTo(state, x + w, y + h);
        LineTo(state, x, y + h);
    }
    else
    {
        // Control points are measured from the corner, hence the complement of kKappa. With x 0, w
        // 100 and rx 10 the top right curve starts at 90 and its first control lies at about 95.5.
        const float k = 1 - kKappa;
        MoveTo(state, x + rx, y);
        LineTo(state, x + w - rx, y);
        CurveTo(state, x + w - rx * k, y, x + w, y + ry * k, x + w, y + ry);
        LineTo(state, x + w, y + h - ry);
        CurveTo(state, x + w, y + h - ry * k, x + w - rx * k, y + h, x + w - rx, y + h);
        LineTo(state, x + rx, y + h);
        CurveTo(state, x + rx * k, y + h, x, y + h - ry * k, x, y + h - ry);
        LineTo(state, x, y + ry);
        CurveTo(state, x, y + ry * k, x + rx * k, y, x + rx, y);
    }
    CommitSVGSubpath(state, true);
    CommitSVGShape(state);
}

// Serves circle and ellipse; the flag decides whether r or the pair rx and ry is read, so the
// other element's radius attributes are ignored.
void ParseEllipse(SVGParserState& state, const char** attributes, bool circle)
{
    float cx = 0, cy = 0, rx = 0, ry = 0;
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        if (ParseSVGStyleAttribute(state, name, value))
            continue;
        if (std::strcmp(name, "cx") == 0)
            cx = XLike(state, value);
        else if (std::strcmp(name, "cy") == 0)
            cy = YLike(state, value);
        else if (circle && std::strcmp(name, "r") == 0)
            rx = ry = std::fabs(ReadLength(state, value, 0, SVGDiagonalReference(state)));
        else if (!circle && std::strcmp(name, "rx") == 0)
            rx = std::fabs(ReadLength(state, value, 0, state.viewWidth));
        else if (!circle && std::strcmp(name, "ry") == 0)
            ry = std::fabs(ReadLength(state, value, 0, state.viewHeight));
    }
    // Written as a negated test so that NaN radii are rejected together with zero.
    if (!(rx > 0) || !(ry > 0))
        return;
    // Four quarter curves, starting at the point with the largest x and going first towards
    // growing y. The last one ends on the start point.
    MoveTo(state, cx + rx, cy);
    CurveTo(state, cx + rx, cy + ry * kKappa, cx + rx * kKappa, cy + ry, cx, cy + ry);
    CurveTo(state, cx - rx * kKappa, cy + ry, cx - rx, cy + ry * kKappa, cx - rx, cy);
    CurveTo(state, cx - rx, cy - ry * kKappa, cx - rx * kKappa, cy - ry, cx, cy - ry);
    CurveTo(state, cx + rx * kKappa, cy - ry, cx + rx, cy - ry * kKappa, cx + rx, cy);
    CommitSVGSubpath(state, true);
    CommitSVGShape(state);
}

// Missing coordinates stay 0. The sub-path is committed open, so no segment leads back to the
// start.
void ParseLine(SVGParserState& state, const char** attributes)
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        const char* name = attributes[i];
        const char* value = attributes[i + 1];
        if (ParseSVGStyleAttribute(state, name, value))
            continue;
        if (std::strcmp(name, "x1") == 0)
            x1 = XLike(state, value);
        else if (std::strcmp(name, "y1") == 0)
            y1 = YLike(state, value);
        else if (std::strcmp(name, "x2") == 0)
            x2 = XLike(state, value);
        else if (std::strcmp(name, "y2") == 0)
            y2 = YLike(state, value);
    }
    MoveTo(state, x1, y1);
    LineTo(state, x2, y2);
    CommitSVGSubpath(state, false);
    CommitSVGShape(state);
}

// Reads coordinate pairs: the first pair starts the outline and later ones add lines. An x without
// a y at the end of the list is dropped, so "0,0 5,5 9" gives one line.
void ParsePoints(SVGParserState& state, const char* s)
{
    char token[64];
    float pending = 0;
    bool havePending = false;
    bool first = true;
    while (*s != '\0')
    {
        if (IsSVGSpace(*s) || *s == ',')
        {
            ++s;
            continue;
        }
        float number = 0;
        if (StartsSVGNumber(*s))
        {
            s = ScanSVGNumber(s, token);
            number = static_cast<float>(ParseSVGNumberValue(token));
        }
        else
            ++s; // a stray character reads as 0
        if (!havePending)
        {
            pending = number;
            havePending = true;
            continue;
        }
        havePending = false;
        if (first)
            MoveTo(state, pending, number);
        else
            LineTo(state, pending, number);
        first = false;
    }
}

// Points go into the buffer untransformed as the attribute is met, so a transform attribute after
// it still applies at the commit. A single point makes no segment and therefore no shape.
void ParseSVGPolyElement(SVGParserState& state, const char** attributes, bool closed)
{
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        if (ParseSVGStyleAttribute(state, attributes[i], attributes[i + 1]))
            continue;
        if (std::strcmp(attributes[i], "points") == 0)
            ParsePoints(state, attributes[i + 1]);
    }
    CommitSVGSubpath(state, closed);
    CommitSVGShape(state);
}

// Signed angle in radians from u to v, taken from the dot product, with the sign from the cross
// product: (1, 0) to (0, 1) gives about 1.57, (1, 0) to (0, -1) gives about -1.57. A zero vector
// gives 0.
float VectorAngle(float ux, float uy, float vx, float vy)
{
    const float length = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
    float r = length > 0 ? (ux * vx + uy * vy) / length : 1.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    r = std::fmax(-1.0f, std::fmin(1.0f, r));
    const float angle = std::acos(r);
    return ux * vy < uy * vx ? -angle : angle;
}

// Converts an arc given by its end points into centre, start angle and sweep, then into cubics. It
// moves the caller's current point to the end. Arguments are both radii, the rotation in degrees,
// the large-arc and sweep flags, and the end point.
void ArcTo(SVGParserState& state, float& cpx, float& cpy, const float* args, bool relative)
{
    float rx = std::fabs(args[0]);
    float ry = std::fabs(args[1]);
    const float phi = args[2] * 0.017453294f;
    const int largeArc = std::fabs(args[3]) > 1e-6f ? 1 : 0;
    const int sweep = std::fabs(args[4]) > 1e-6f ? 1 : 0;
    const float x1 = cpx, y1 = cpy;
    const float x2 = relative ? cpx + args[5] : args[5];
    const float y2 = relative ? cpy + args[6] : args[6];
    // Fallback for arcs that cannot be computed; it still advances the current point, so later
    // relative commands stay in place.
    auto straight = [&] {
        LineTo(state, x2, y2);
        cpx = x2;
        cpy = y2;
    };
    float dx = x1 - x2, dy = y1 - y2;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Radii whose products overflow a float bend the arc no measurable amount.
    if (distance < 1e-6f || rx < 1e-6f || ry < 1e-6f || !std::isfinite(rx * rx * ry * ry))
    {
        straight();
        return;
    }
    const float sinPhi = std::sin(phi), cosPhi = std::cos(phi);
    // Half the chord, turned into the ellipse's own axes, where the centre can be found without
    // the rotation.
    const float x1p = cosPhi * dx / 2.0f + sinPhi * dy / 2.0f;
    const float y1p = -sinPhi * dx / 2.0f + cosPhi * dy / 2.0f;
    const float lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // Above 1 the radii are too small to span the end points, so both grow just enough. From (0,
    // 0) to (20, 0) with radii 5, lambda is 100 / 25 = 4, and the radii double to 10.
    if (lambda > 1)
    {
        const float root = std::sqrt(lambda);
        rx *= root;
        ry *= root;
    }
    float sa = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    // With radii that only just reach, rounding can leave a slightly negative value, whose root
    // would be NaN.
    if (sa < 0)
        sa = 0;
    const float sb = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    float s = sb > 0 ? std::sqrt(sa / sb) : 0;
    // Two ellipses of this size pass through both points; the flags pick the centre, and equal
    // flags take the one on the negative side.
    if (largeArc == sweep)
        s = -s;
    const float cxp = s * rx * y1p / ry;
    const float cyp = s * -ry * x1p / rx;
    const float cx = (x1 + x2) / 2.0f + cosPhi * cxp - sinPhi * cyp;
    const float cy = (y1 + y2) / 2.0f + sinPhi * cxp + cosPhi * cyp;
    const float ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const float vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const float theta1 = VectorAngle(1.0f, 0.0f, ux, uy);
    float delta = VectorAngle(ux, uy, vx, vy);
    // VectorAngle gives the short way round, so a full turn is added or taken off when its
    // direction disagrees with the sweep flag: 90 degrees with sweep 0 becomes -270.
    if (sweep == 0 && delta > 0)
        delta -= 6.2831855f;
    else if (sweep == 1 && delta < 0)
        delta += 6.2831855f;
    if (!std::isfinite(delta) || !std::isfinite(theta1) || !std::isfinite(cx) || !std::isfinite(cy))
    {
        straight();
        return;
    }
    // The factor is 2 / pi, so this is the number of quarter turns, rounded down, plus one; a
    // piece stays within about a quarter turn, where a cubic fits well. A sweep of 120 degrees
    // gives 1.33 + 1, hence 2 pieces of 60.
    const int segments = static_cast<int>(std::fabs(delta) * 0.63661975f + 1.0f);
    const float half = delta / static_cast<float>(segments) / 2.0f;
    // Tangent length as a share of the radius for one piece. A negative sweep flips it, so that
    // the control points lie along the direction of travel.
    float kappa = std::fabs(4.0f / 3.0f * (1.0f - std::cos(half)) / std::sin(half));
    if (delta < 0)
        kappa = -kappa;
    float px = 0, py = 0, ptx = 0, pty = 0;
    // The first pass only records the start point and its tangent. Each later pass joins the
    // previous point to the new one, with controls placed forward from the old point and back from
    // the new.
    for (int i = 0; i <= segments; ++i)
    {
        const float alpha = theta1 + delta * static_cast<float>(i) / static_cast<float>(segments);
        const float ca = std::cos(alpha), sn = std::sin(alpha);
        const float ex = ca * rx, ey = sn * ry;
        const float tx = -sn * rx * kappa, ty = ca * ry * kappa;
        const float x = cosPhi * ex - sinPhi * ey + cx;
        const float y = sinPhi * ex + cosPhi * ey;
        const float yy = y + cy;
        const float rtx = cosPhi * tx - sinPhi * ty;
        const float rty = sinPhi * tx + cosPhi * ty;
        if (i > 0)
            CurveTo(state, px + ptx, py + pty, x - rtx, yy - rty, x, yy);
        px = x;
        py = yy;
        ptx = rtx;
        pty = rty;
    }
    // The given end is stored rather than the computed one, so rounding does not carry into later
    // relative commands.
    cpx = x2;
    cpy = y2;
}

// Numbers one run of the command takes. Both 0 and -1 make ParsePathData drop the letter as the
// active command.
int SVGPathArgumentCount(char command)
{
    switch (command)
    {
    case 'A': case 'a': return 7;
    case 'C': case 'c': return 6;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'L': case 'l': case 'M': case 'm': case 'T': case 't': return 2;
    case 'Q': case 'q': case 'S': case 's': return 4;
    case 'Z': case 'z': return 0;
    default: return -1;
    }
}

// Position shared by successive path commands, in untransformed coordinates. It starts at the
// origin, so a leading relative move acts like an absolute one.
struct SVGPathCursor
{
    float x = 0, y = 0;     // current point
    float cx = 0, cy = 0;   // previous control point
};

// Executes one complete group of arguments and updates the cursor. The curve cases return early to
// keep their control point; the others fall through to the reset at the end.
void RunPathCommand(SVGParserState& state, SVGPathCursor& p, char& command, const float* n)
{
    const bool relative = command >= 'a' && command <= 'z';
    const float bx = relative ? p.x : 0, by = relative ? p.y : 0;
    switch (command)
    {
    case 'M':
    case 'm':
        p.x = bx + n[0];
        p.y = by + n[1];
        MoveTo(state, p.x, p.y);
        // Further pairs after a move are lines, so the caller's command changes here: "M 0 0 5 5"
        // moves to the origin and draws a line to (5, 5).
        command = relative ? 'l' : 'L';
        break;
    case 'L':
    case 'l':
        p.x = bx + n[0];
        p.y = by + n[1];
        LineTo(state, p.x, p.y);
        break;
    case 'H':
    case 'h':
        p.x = bx + n[0];
        LineTo(state, p.x, p.y);
        break;
    case 'V':
    case 'v':
        p.y = by + n[0];
        LineTo(state, p.x, p.y);
        break;
    case 'C':
    case 'c':
    case 'S':
    case 's': {
        // S mirrors the previous control point through the current one.
        const bool smooth = command == 'S' || command == 's';
        const float* c2 = smooth ? n : n + 2;
        // After a command that is not a curve the stored control point equals the current point,
        // so the mirrored one does too.
        const float c1x = smooth ? 2 * p.x - p.cx : bx + n[0];
        const float c1y = smooth ? 2 * p.y - p.cy : by + n[1];
        CurveTo(state, c1x, c1y, bx + c2[0], by + c2[1], bx + c2[2], by + c2[3]);
        p.cx = bx + c2[0];
        p.cy = by + c2[1];
        p.x = bx + c2[2];
        p.y = by + c2[3];
        return;
    }
    case 'Q':
    case 'q':
    case 'T':
    case 't': {
        const bool smooth = command == 'T' || command == 't';
        const float qx = smooth ? 2 * p.x - p.cx : bx + n[0];
        const float qy = smooth ? 2 * p.y - p.cy : by + n[1];
        const float* end = smooth ? n : n + 2;
        const float ex = bx + end[0], ey = by + end[1];
        // Raises the quadratic to an equal cubic, with controls two thirds of the way from each
        // end to the quadratic's control. From (0, 0) over (3, 6) to (6, 0) they are (2, 4) and
        // (4, 4).
        CurveTo(state, p.x + kTwoThirds * (qx - p.x), p.y + kTwoThirds * (qy - p.y), ex + kTwoThirds * (qx - ex),
                ey + kTwoThirds * (qy - ey), ex, ey);
        p.cx = qx;
        p.cy = qy;
        p.x = ex;
        p.y = ey;
        return;
    }
    case 'A':
    case 'a':
        ArcTo(state, p.x, p.y, n, relative);
        break;
    default:
        return;
    }
    // Lines, moves and arcs leave no control point to reflect.
    p.cx = p.x;
    p.cy = p.y;
}

// Scans the path text, gathering numbers until the active command has enough and then running it.
// The command stays active, so "L 1 1 2 2" draws two lines. Sub-paths are committed at a move, at
// a close and at the end of the text, and together form one shape.
void ParsePathData(SVGParserState& state, const char* s)
{
    SVGPathCursor p;
    char command = 0;
    int needed = 0;
    float numbers[10];
    int count = 0;
    bool moved = false;
    char token[64];
    state.pointCount = 0;
    while (*s != '\0')
    {
        if (IsSVGSpace(*s) || *s == ',')
        {
            ++s;
            continue;
        }
        if (StartsSVGNumber(*s))
        {
            const char* start = s;
            s = ScanSVGNumber(s, token);
            const char* digits = token[0] == '+' || token[0] == '-' ? token + 1 : token;
            // With no active command a number is not taken whole: its first character goes on as
            // an unknown letter and the scan resumes at the next one.
            if (command != 0 && (*digits == '.' || IsSVGDigit(*digits)))
            {
                if (needed <= 0)
                    continue; // after Z, and for letters without numbers
                numbers[count++] = static_cast<float>(ParseSVGNumberValue(token));
                if (count == needed)
                {
                    // Noted before the call, because RunPathCommand turns the move into a line
                    // command.
                    const bool move = command == 'M' || command == 'm';
                    RunPathCommand(state, p, command, numbers);
                    moved = moved || move;
                    count = 0;
                }
                continue;
            }
            // A sign or point that starts no number is a letter of its own.
            s = start + 1;
            token[0] = *start;
        }
        else
            token[0] = *s++;
        const char letter = token[0];
        // A new letter discards an unfinished group: in "L 10 L 5 5" the lone 10 has no effect.
        count = 0;
        if (letter == 'M' || letter == 'm')
        {
            if (state.pointCount > 0)
                CommitSVGSubpath(state, false);
            state.pointCount = 0;
            command = letter;
            needed = 2;
            continue;
        }
        // Until a move has received both its coordinates, other commands are ignored, since there
        // is no start point to draw from.
        if (!moved)
        {
            command = 0;
            needed = 0;
            continue;
        }
        if (letter == 'Z' || letter == 'z')
        {
            if (state.pointCount > 0)
            {
                // Closing returns the current point to the start of the sub-path, and the MoveTo
                // below starts a new one there for commands that follow without a move. If none
                // do, that single point is never committed.
                p.x = p.cx = state.points[0];
                p.y = p.cy = state.points[1];
                CommitSVGSubpath(state, true);
            }
            state.pointCount = 0;
            MoveTo(state, p.x, p.y);
            command = letter;
            needed = 0;
            continue;
        }
        needed = SVGPathArgumentCount(letter);
        command = needed > 0 ? letter : 0;
    }
    if (state.pointCount > 0)
        CommitSVGSubpath(state, false);
    CommitSVGShape(state);
}

// The path data is held back until the other attributes are read, because ParsePathData commits
// sub-paths on the way and these need the final transform. A missing d attribute draws nothing.
void ParsePath(SVGParserState& state, const char** attributes)
{
    const char* data = nullptr;
    for (int i = 0; attributes[i] != nullptr; i += 2)
    {
        if (std::strcmp(attributes[i], "d") == 0)
            data = attributes[i + 1];
        else
            ParseSVGStyleAttribute(state, attributes[i], attributes[i + 1]);
    }
    if (data != nullptr)
        ParsePathData(state, data);
}

// Fills in one paint from the style: a plain colour, a gradient looked up by reference, or none
// for other kinds.
bool MakeSVGPaint(SVGParserState& state, const SVGShapeData& shape, std::uint8_t kind, const char* reference,
                  std::uint32_t color, float opacity, SVGPaintData& paint)
{
    paint.kind = kSVGPaintNone;
    if (kind == kSVGStyleColor)
    {
        paint.kind = kSVGPaintColor;
        // Opacity becomes the top byte, which the colour must have left at zero for the sum to
        // work. An opacity of 0.5 gives 127, the fraction being cut off.
        paint.color = color + (static_cast<std::uint32_t>(opacity * 255.0f) << 24);
        return true;
    }
    if (kind != kSVGStyleReference)
        return true;
    // Stored points are already transformed, so the inverse takes them back to the element's own
    // coordinates before the gradient receives its box.
    float inverse[6];
    InvertSVGTransform(inverse, CurrentSVGStyle(state).transform);
    float local[4];
    SVGLocalBounds(local, shape.paths, inverse);
    return ResolveSVGGradient(state, reference, local, paint);
}

} // namespace

// Picks the reader by element name. The buffer is emptied first because commits leave their points
// in it; an unknown name adds no shape.
void ParseSVGShapeElement(SVGParserState& state, const char* name, const char** attributes)
{
    state.pointCount = 0;
    if (std::strcmp(name, "path") == 0)
        ParsePath(state, attributes);
    else if (std::strcmp(name, "rect") == 0)
        ParseRect(state, attributes);
    else if (std::strcmp(name, "circle") == 0)
        ParseEllipse(state, attributes, true);
    else if (std::strcmp(name, "ellipse") == 0)
        ParseEllipse(state, attributes, false);
    else if (std::strcmp(name, "line") == 0)
        ParseLine(state, attributes);
    else if (std::strcmp(name, "polyline") == 0)
        ParseSVGPolyElement(state, attributes, false);
    else if (std::strcmp(name, "polygon") == 0)
        ParseSVGPolyElement(state, attributes, true);
}

// Tight box of one cubic. It begins with the end points and widens only where the curve turns back
// inside the segment.
void SVGCubicBounds(float* bounds, const float* p0, const float* p1, const float* p2, const float* p3)
{
    bounds[0] = std::fmin(p0[0], p3[0]);
    bounds[1] = std::fmin(p0[1], p3[1]);
    bounds[2] = std::fmax(p0[0], p3[0]);
    bounds[3] = std::fmax(p0[1], p3[1]);
    auto inside = [&](const float* p) {
        return p[0] >= bounds[0] && p[0] <= bounds[2] && p[1] >= bounds[1] && p[1] <= bounds[3];
    };
    // A cubic stays within the hull of its four points, so with both controls inside the box there
    // is nothing to widen.
    if (inside(p1) && inside(p2))
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        const double v0 = p0[axis], v1 = p1[axis], v2 = p2[axis], v3 = p3[axis];
        // Coefficients of the derivative a*t*t + b*t + c on this axis; its roots are the turning
        // points. For the values 0, 4, 4, 0 they are 0, -24 and 12, so t is 0.5 and the curve
        // reaches 3, not 4.
        const double a = -3 * v0 + 9 * v1 - 9 * v2 + 3 * v3;
        const double b = 6 * v0 - 12 * v1 + 6 * v2;
        const double c = 3 * v1 - 3 * v0;
        double roots[2];
        int count = 0;
        if (std::fabs(a) < 1e-12)
        {
            if (std::fabs(b) > 1e-12)
                roots[count++] = -c / b;
        }
        else
        {
            const double discriminant = b * b - 4 * a * c;
            // A double root is skipped: there the curve pauses without turning back, so it sets no
            // new limit.
            if (discriminant > 1e-12)
            {
                const double root = std::sqrt(discriminant);
                roots[count++] = (-b + root) / (2 * a);
                roots[count++] = (-b - root) / (2 * a);
            }
        }
        for (int i = 0; i < count; ++i)
        {
            const double t = roots[i];
            if (t > 1e-12 && t < 1 - 1e-12)
            {
                const double u = 1 - t;
                const auto value =
                    static_cast<float>(u * u * u * v0 + 3 * u * u * t * v1 + 3 * u * t * t * v2 + t * t * t * v3);
                bounds[axis] = std::fmin(bounds[axis], value);
                bounds[axis + 2] = std::fmax(bounds[axis + 2], value);
            }
        }
    }
}

// Box of the paths after applying the transform m to their points. Points are transformed before
// measuring, because a box turned afterwards could be too large. Without segments the box is all
// zeros.
void SVGLocalBounds(float* bounds, const SVGPathData* paths, const float* m)
{
    bool first = true;
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
    for (const SVGPathData* path = paths; path != nullptr; path = path->next)
    {
        for (std::int32_t i = 0; i + 3 < path->count; i += 3)
        {
            float p[4][2];
            for (int k = 0; k < 4; ++k)
            {
                const float x = path->points[2 * (i + k)], y = path->points[2 * (i + k) + 1];
                p[k][0] = m[0] * x + m[2] * y + m[4];
                p[k][1] = m[1] * x + m[3] * y + m[5];
            }
            float segment[4];
            SVGCubicBounds(segment, p[0], p[1], p[2], p[3]);
            UniteBounds(bounds, segment, first);
            first = false;
        }
    }
}

// Copies the buffer, transformed, into a new path at the head of the pending list, so later
// sub-paths come first. The buffer keeps its points; the caller resets pointCount before starting
// another sub-path.
void CommitSVGSubpath(SVGParserState& state, bool closed)
{
    // Fewer than four points hold no complete segment.
    if (state.pointCount < 4)
        return;
    if (closed)
        LineTo(state, state.points[0], state.points[1]);
    const std::int32_t count = state.pointCount;
    // Fails when AddPoint has dropped points and left a segment incomplete; the whole sub-path is
    // then discarded.
    if ((count - 1) % 3 != 0)
        return;
    // This limit counts the points stored over the whole document, while the one in AddPoint
    // concerns a single buffer.
    if (state.storedPoints + count > kMaxSVGPoints)
        return;
    auto* path = static_cast<SVGPathData*>(std::calloc(1, sizeof(SVGPathData)));
    if (path == nullptr)
        return;
    path->points = static_cast<float*>(std::malloc(static_cast<std::size_t>(count) * 2 * sizeof(float)));
    if (path->points == nullptr)
    {
        std::free(path);
        return;
    }
    const float* t = CurrentSVGStyle(state).transform;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const float x = state.points[2 * i], y = state.points[2 * i + 1];
        path->points[2 * i] = t[0] * x + t[2] * y + t[4];
        path->points[2 * i + 1] = t[1] * x + t[3] * y + t[5];
    }
    path->count = count;
    path->closed = closed ? 1 : 0;
    for (std::int32_t i = 0; i + 3 < count; i += 3)
    {
        float segment[4];
        const float* p = path->points + 2 * i;
        SVGCubicBounds(segment, p, p + 2, p + 4, p + 6);
        UniteBounds(path->bounds, segment, i == 0);
    }
    state.storedPoints += count;
    path->next = state.paths;
    state.paths = path;
}

// Turns the pending paths and the current style into one shape at the end of the picture's list.
// Without pending paths it does nothing, so elements with no usable geometry leave no entry.
void CommitSVGShape(SVGParserState& state)
{
    if (state.paths == nullptr)
        return;
    if (state.shapeCount >= kMaxSVGShapes)
    {
        // Past the document's bound the element draws nothing.
        FreeSVGPaths(state.paths);
        state.paths = nullptr;
        return;
    }
    auto* shape = static_cast<SVGShapeData*>(std::calloc(1, sizeof(SVGShapeData)));
    if (shape == nullptr)
        return;
    const SVGStyleState& style = CurrentSVGStyle(state);
    std::memcpy(shape->identifier, style.identifier, sizeof shape->identifier);
    const float* t = style.transform;
    // Points are stored transformed, so stroke lengths must be scaled to match, using the mean of
    // the two axis scales. A scale of 2 by 4 turns a width of 1 into 3; a pure rotation leaves it
    // unchanged.
    const float scale = (std::sqrt(t[0] * t[0] + t[2] * t[2]) + std::sqrt(t[1] * t[1] + t[3] * t[3])) * 0.5f;
    shape->strokeWidth = style.strokeWidth * scale;
    shape->dashOffset = style.dashOffset * scale;
    for (int i = 0; i < 8; ++i)
        shape->dashes[i] = style.dashes[i] * scale;
    shape->dashCount = static_cast<std::int8_t>(style.dashCount);
    shape->lineJoin = style.lineJoin;
    shape->lineCap = style.lineCap;
    shape->miterLimit = style.miterLimit;
    shape->fillRule = style.fillRule;
    shape->opacity = style.opacity;
    // Ownership passes to the shape, and the pending list is cleared so the next element starts
    // empty. The paint calls below read these paths for their box, so this must come first.
    shape->paths = state.paths;
    state.paths = nullptr;
    bool first = true;
    for (const SVGPathData* path = shape->paths; path != nullptr; path = path->next)
    {
        UniteBounds(shape->bounds, path->bounds, first);
        first = false;
    }
    MakeSVGPaint(state, *shape, style.fillKind, style.fillReference, style.fillColor, style.fillOpacity,
                 shape->fill);
    MakeSVGPaint(state, *shape, style.strokeKind, style.strokeReference, style.strokeColor, style.strokeOpacity,
                 shape->stroke);
    // A hidden shape is still stored and counted, with the flag cleared.
    shape->flags = style.visible ? 1 : 0;
    // Appending at the tail keeps the shapes in document order.
    if (state.lastShape != nullptr)
        state.lastShape->next = shape;
    else
        state.image->shapes = shape;
    state.lastShape = shape;
    ++state.shapeCount;
}

// Frees a whole list with the points of each path; null is allowed. The next pointer is read
// before its node is freed.
void FreeSVGPaths(SVGPathData* paths)
{
    while (paths != nullptr)
    {
        SVGPathData* next = paths->next;
        std::free(paths->points);
        std::free(paths);
        paths = next;
    }
}

} // namespace Corvel::Graphics
