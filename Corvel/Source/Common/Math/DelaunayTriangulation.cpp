/*
 * Builds the whole triangulation in the constructor: filter the points, choose a seed triangle,
 * sort by distance from its circumcentre, then join each further point to the growing hull. The
 * hull is a circular linked list running clockwise (y up), and a hash by angle finds a hull point
 * near each new one. Half-edge e starts at point triangles[e] and runs to the next corner of its
 * triangle. AddTriangle appends and links triangles, while Legalize flips edges and updates
 * hullTri where a flip moves a hull edge. HashKey depends on the centre and the hash size, so both
 * are set before its first use.
 */
#include "Math/DelaunayTriangulation.h"

#include <algorithm>
#include <cmath>

namespace Corvel::Math {

namespace {

// Two points closer than this in both coordinates count as one.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double SquaredDistance(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

// Squared circumradius of (a, b, c), infinite when they are on one line.
double SquaredCircumradius(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double ex = cx - ax;
    const double ey = cy - ay;
    const double bl = dx * dx + dy * dy;
    const double cl = ex * ex + ey * ey;
    const double d = dx * ey - dy * ex;
    if (bl == 0.0 || cl == 0.0 || d == 0.0)
        return kInfinity;
    // The centre relative to a. For (0, 0), (2, 0), (0, 2): bl, cl and d are all 4, so x = y = 1
    // and the squared radius is 2.
    const double x = (ey * bl - dy * cl) * 0.5 / d;
    const double y = (dx * cl - ex * bl) * 0.5 / d;
    const double r = x * x + y * y;
    // Overflow also counts as infinite, so the seed search, which needs r < best, passes over such
    // a triangle.
    return std::isfinite(r) ? r : kInfinity;
}

// Divides by d unchecked, so the points must not be on one line; the seed search ensures this by
// rejecting infinite radii.
void Circumcenter(double ax, double ay, double bx, double by, double cx, double cy, double& x, double& y)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double ex = cx - ax;
    const double ey = cy - ay;
    const double bl = dx * dx + dy * dy;
    const double cl = ex * ex + ey * ey;
    const double d = dx * ey - dy * ex;
    x = ax + (ey * bl - dy * cl) * 0.5 / d;
    y = ay + (dx * cl - ex * bl) * 0.5 / d;
}

// True when p, q, r turn counter-clockwise (y up).
bool Orient(double px, double py, double qx, double qy, double rx, double ry)
{
    // For (0, 0), (1, 0), (1, 1) this is 0 - 1 = -1, so true. Points on one line give 0 and false,
    // so an edge seen end-on does not count as visible.
    return (qy - py) * (rx - qx) - (qx - px) * (ry - qy) < 0.0;
}

// True when p lies strictly inside the circle through a, b, c.
bool InCircle(double ax, double ay, double bx, double by, double cx, double cy, double px, double py)
{
    const double dx = ax - px;
    const double dy = ay - py;
    const double ex = bx - px;
    const double ey = by - py;
    const double fx = cx - px;
    const double fy = cy - py;
    const double ap = dx * dx + dy * dy;
    const double bp = ex * ex + ey * ey;
    const double cp = fx * fx + fy * fy;
    // The sign is right only for a, b, c turning clockwise (y up), the winding the triangles are
    // built with. Four points on one circle give 0, so they cause no flip.
    return dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx) < 0.0;
}

// Monotonic in the angle of (dx, dy), in [0, 1], without trigonometry.
double PseudoAngle(double dx, double dy)
{
    const double sum = std::fabs(dx) + std::fabs(dy);
    if (!(sum > 0.0) || !std::isfinite(sum))
        return 0.0;
    const double p = dx / sum;
    // Grows counter-clockwise from the negative x axis: down gives 0.25, right 0.5, up 0.75, and
    // just above the negative x axis it approaches 1.
    return (dy > 0.0 ? 3.0 - p : 1.0 + p) / 4.0;
}

} // namespace

DelaunayTriangulation::DelaunayTriangulation(const std::vector<double>& coordinates)
    : m_Coordinates(coordinates)
{
    const std::uint64_t total = coordinates.size() / 2;
    std::vector<std::uint64_t> ids;
    ids.reserve(total);
    for (std::uint64_t i = 0; i < total; ++i)
    {
        if (std::isfinite(X(i)) && std::isfinite(Y(i)))
            ids.push_back(i);
    }
    const std::size_t n = ids.size();
    if (n < 3)
        return;

    double minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    for (const std::uint64_t i : ids)
    {
        minX = std::min(minX, X(i));
        minY = std::min(minY, Y(i));
        maxX = std::max(maxX, X(i));
        maxY = std::max(maxY, Y(i));
    }
    // Halving before adding keeps the sum of two huge coordinates from overflowing.
    const double boxX = minX / 2.0 + maxX / 2.0;
    const double boxY = minY / 2.0 + maxY / 2.0;

    // Seed: the point nearest the box centre, its nearest other point, and the third
    // point that makes the smallest circumcircle with them. Ties keep the lower index.
    std::uint64_t i0 = kInvalid, i1 = kInvalid, i2 = kInvalid;
    double best = kInfinity;
    for (const std::uint64_t i : ids)
    {
        const double d = SquaredDistance(boxX, boxY, X(i), Y(i));
        // The first test guarantees a choice even when the squared distances overflow to infinity.
        if (i0 == kInvalid || d < best)
        {
            i0 = i;
            best = d;
        }
    }
    best = kInfinity;
    for (const std::uint64_t i : ids)
    {
        const double d = SquaredDistance(X(i0), Y(i0), X(i), Y(i));
        // d > 0 passes over repeats of i0, which could not form a triangle with it.
        if (i != i0 && d > 0.0 && d < best)
        {
            i1 = i;
            best = d;
        }
    }
    if (i1 == kInvalid)
        return;
    best = kInfinity;
    for (const std::uint64_t i : ids)
    {
        if (i == i0 || i == i1)
            continue;
        const double r = SquaredCircumradius(X(i0), Y(i0), X(i1), Y(i1), X(i), Y(i));
        if (r < best)
        {
            i2 = i;
            best = r;
        }
    }
    if (i2 == kInvalid)
        return; // every point on one line

    // Makes the seed clockwise. The visibility test, InCircle and the hull order all rely on this
    // winding.
    if (Orient(X(i0), Y(i0), X(i1), Y(i1), X(i2), Y(i2)))
        std::swap(i1, i2);
    Circumcenter(X(i0), Y(i0), X(i1), Y(i1), X(i2), Y(i2), m_CenterX, m_CenterY);

    // Indexed by original point number, not by position in ids, hence sized for all points,
    // including those left out.
    std::vector<double> distances(total, 0.0);
    for (const std::uint64_t i : ids)
        distances[i] = SquaredDistance(X(i), Y(i), m_CenterX, m_CenterY);
    // Equal distances keep index order, so of two equal points the lower index is added.
    std::sort(ids.begin(), ids.end(), [&distances](std::uint64_t a, std::uint64_t b) {
        return distances[a] < distances[b] || (distances[a] == distances[b] && a < b);
    });

    // About the square root of n buckets: 10 points give 4.
    const std::size_t hashSize = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    m_Hash.assign(hashSize, kInvalid);
    hullPrev.assign(total, kInvalid);
    hullNext.assign(total, kInvalid);
    hullTri.assign(total, kInvalid);

    hullStart = i0;
    // Links the ring i0, i1, i2, i0. hullTri[p] is the half-edge from p to hullNext[p], so the
    // three seed edges are 0, 1 and 2.
    hullNext[i0] = hullPrev[i2] = i1;
    hullNext[i1] = hullPrev[i0] = i2;
    hullNext[i2] = hullPrev[i1] = i0;
    hullTri[i0] = 0;
    hullTri[i1] = 1;
    hullTri[i2] = 2;
    m_Hash[HashKey(X(i0), Y(i0))] = i0;
    m_Hash[HashKey(X(i1), Y(i1))] = i1;
    m_Hash[HashKey(X(i2), Y(i2))] = i2;

    // n points give at most 2n - 2 - h triangles with h hull points; h is at least 3, hence 2n -
    // 5. Four points give at most 3.
    const std::size_t maxTriangles = n < 3 ? 0 : 2 * n - 5;
    triangles.reserve(maxTriangles * 3);
    halfedges.reserve(maxTriangles * 3);
    AddTriangle(i0, i1, i2, kInvalid, kInvalid, kInvalid);

    double previousX = 0.0, previousY = 0.0;
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::uint64_t i = ids[k];
        const double x = X(i);
        const double y = Y(i);
        if (k > 0 && std::fabs(x - previousX) <= kEpsilon && std::fabs(y - previousY) <= kEpsilon)
            continue;
        // Stored before the seed points are skipped, so that a repeat sorted right after a seed
        // point is recognised too.
        previousX = x;
        previousY = y;
        if (i == i0 || i == i1 || i == i2)
            continue;

        // A hull point near the new point's angle, then the first hull edge it sees.
        std::uint64_t start = kInvalid;
        const std::size_t key = HashKey(x, y);
        for (std::size_t j = 0; j < hashSize; ++j)
        {
            const std::uint64_t candidate = m_Hash[(key + j) % hashSize];
            // Hash entries are not erased when a point leaves the hull; such a point has hullNext
            // pointing at itself and is passed over here.
            if (candidate != kInvalid && candidate != hullNext[candidate])
            {
                start = candidate;
                break;
            }
        }
        if (start == kInvalid)
            start = hullStart;
        // One step back, since the visible stretch may begin before the point found. With (0, 0),
        // (1, 0), (0, 1) as seed, (1, 1) finds point 2, steps back to 0, rejects edge 0-2 and
        // stops at edge 2-1.
        start = hullPrev[start];
        std::uint64_t e = start;
        std::uint64_t q = hullNext[e];
        while (!Orient(x, y, X(e), Y(e), X(q), Y(q)))
        {
            e = q;
            if (e == start)
            {
                e = kInvalid;
                break;
            }
            q = hullNext[e];
        }
        if (e == kInvalid)
            continue; // sees no hull edge: it repeats or lies on a point already added

        // Half-edge t + 2 is paired with the old hull edge; t and t + 1 are the new outer edges,
        // from e to i and from i to the old neighbour.
        std::uint64_t t = AddTriangle(e, i, hullNext[e], kInvalid, kInvalid, hullTri[e]);
        hullTri[i] = Legalize(t + 2);
        hullTri[e] = t;

        std::uint64_t next = hullNext[e];
        q = hullNext[next];
        // Walks forward over further edges the point sees, filling each with a triangle that
        // shares the previous edge from i.
        while (Orient(x, y, X(next), Y(next), X(q), Y(q)))
        {
            t = AddTriangle(next, i, q, hullTri[i], kInvalid, hullTri[next]);
            hullTri[i] = Legalize(t + 2);
            hullNext[next] = next; // off the hull
            next = q;
            q = hullNext[next];
        }
        // If the very first edge tested was visible, edges before it may be too, so the walk
        // continues backwards. Otherwise the edge before e was already rejected.
        if (e == start)
        {
            q = hullPrev[e];
            while (Orient(x, y, X(q), Y(q), X(e), Y(e)))
            {
                t = AddTriangle(q, i, e, kInvalid, hullTri[e], hullTri[q]);
                Legalize(t + 2);
                hullTri[q] = t;
                hullNext[e] = e;
                e = q;
                q = hullPrev[e];
            }
        }

        hullStart = hullPrev[i] = e;
        hullNext[e] = hullPrev[next] = i;
        hullNext[i] = next;
        m_Hash[HashKey(x, y)] = i;
        m_Hash[HashKey(X(e), Y(e))] = e;
    }
}

std::size_t DelaunayTriangulation::HashKey(double x, double y) const
{
    // An angle of exactly 1 gives the bucket past the end; the modulo wraps it to 0, where the
    // same direction from below also lands.
    const double scaled = std::floor(PseudoAngle(x - m_CenterX, y - m_CenterY) * static_cast<double>(m_Hash.size()));
    const std::size_t bucket = scaled > 0.0 ? static_cast<std::size_t>(scaled) : 0;
    return bucket % m_Hash.size();
}

std::uint64_t DelaunayTriangulation::AddTriangle(std::uint64_t i0, std::uint64_t i1, std::uint64_t i2, std::uint64_t a,
    std::uint64_t b, std::uint64_t c)
{
    // Always a multiple of 3, which lets Legalize find a triangle's first half-edge as a - a % 3.
    const std::uint64_t t = triangles.size();
    triangles.push_back(i0);
    triangles.push_back(i1);
    triangles.push_back(i2);
    halfedges.resize(t + 3, kInvalid);
    Link(t, a);
    Link(t + 1, b);
    Link(t + 2, c);
    return t;
}

void DelaunayTriangulation::Link(std::uint64_t a, std::uint64_t b)
{
    halfedges[a] = b;
    if (b != kInvalid)
        halfedges[b] = a;
}

// Flips the edge a and, in turn, the edges a flip exposes, until every triangle met
// passes the empty-circle test. Returns the half-edge now facing the hull.
std::uint64_t DelaunayTriangulation::Legalize(std::uint64_t a)
{
    std::size_t depth = 0;
    std::uint64_t ar = 0;
    m_EdgeStack.clear();
    while (true)
    {
        const std::uint64_t b = halfedges[a];
        const std::uint64_t a0 = a - a % 3;
        // The other two half-edges of the triangle, wrapping within it: for a = 5, a0 is 3, ar is
        // 4 and al is 3.
        ar = a0 + (a + 2) % 3;
        if (b == kInvalid)
        {
            if (depth == 0)
                break;
            a = m_EdgeStack[--depth];
            continue;
        }
        const std::uint64_t b0 = b - b % 3;
        const std::uint64_t al = a0 + (a + 1) % 3;
        const std::uint64_t bl = b0 + (b + 2) % 3;
        const std::uint64_t p0 = triangles[ar];
        const std::uint64_t pr = triangles[a];
        const std::uint64_t pl = triangles[al];
        const std::uint64_t p1 = triangles[bl];
        if (InCircle(X(p0), Y(p0), X(pr), Y(pr), X(pl), Y(pl), X(p1), Y(p1)))
        {
            // Replaces the diagonal pr-pl by p0-p1 by changing one corner in each triangle, so no
            // entries are added or moved.
            triangles[a] = p1;
            triangles[b] = p0;
            const std::uint64_t hbl = halfedges[bl];
            if (hbl == kInvalid)
            {
                // The flipped edge was on the hull: the hull point that named it moves on.
                std::uint64_t e = hullStart;
                do
                {
                    if (hullTri[e] == bl)
                    {
                        hullTri[e] = a;
                        break;
                    }
                    e = hullPrev[e];
                } while (e != hullStart);
            }
            // The two outer edges that changed triangle are relinked first; linking ar to bl as
            // the new diagonal overwrites halfedges[ar], which the second call still reads.
            Link(a, hbl);
            Link(b, halfedges[ar]);
            Link(ar, bl);
            const std::uint64_t br = b0 + (b + 1) % 3;
            if (depth < m_EdgeStack.size())
                m_EdgeStack[depth] = br;
            else
                m_EdgeStack.push_back(br);
            // Edge a is examined again next, now as an outer edge, while br waits on the stack.
            // depth, not the vector's size, counts the waiting edges, because popping leaves old
            // entries behind.
            ++depth;
        }
        else
        {
            if (depth == 0)
                break;
            a = m_EdgeStack[--depth];
        }
    }
    return ar;
}

} // namespace Corvel::Math
