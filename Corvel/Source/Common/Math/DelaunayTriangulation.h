#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace Corvel::Math {

// Delaunay triangulation of points given as x0, y0, x1, y1, ... by a sweep-hull
// construction: points are added in order of distance from the circumcentre of a seed
// triangle, each joined to the hull edges it sees, then edges are flipped until every
// triangle's circumcircle is empty.
// Points with a non-finite coordinate are left out, as is every point that repeats an
// earlier one (the lower index is kept). Fewer than three usable points, or points all
// on one line, give no triangles.
class DelaunayTriangulation
{
public:
    static constexpr std::uint64_t kInvalid = std::numeric_limits<std::uint64_t>::max();

    // The coordinates are read during construction only.
    explicit DelaunayTriangulation(const std::vector<double>& coordinates);

    // Three point indices per triangle, all triangles turning the same way.
    std::vector<std::uint64_t> triangles;
    // The half-edge opposite each half-edge of triangles, or kInvalid on the hull.
    std::vector<std::uint64_t> halfedges;
    std::vector<std::uint64_t> hullPrev;
    std::vector<std::uint64_t> hullNext;
    std::vector<std::uint64_t> hullTri;
    std::uint64_t hullStart = kInvalid;

private:
    double X(std::uint64_t i) const { return m_Coordinates[2 * i]; }
    double Y(std::uint64_t i) const { return m_Coordinates[2 * i + 1]; }
    std::size_t HashKey(double x, double y) const;
    std::uint64_t AddTriangle(std::uint64_t i0, std::uint64_t i1, std::uint64_t i2, std::uint64_t a,
        std::uint64_t b, std::uint64_t c);
    void Link(std::uint64_t a, std::uint64_t b);
    std::uint64_t Legalize(std::uint64_t a);

    const std::vector<double>& m_Coordinates;
    std::vector<std::uint64_t> m_Hash;
    std::vector<std::uint64_t> m_EdgeStack;
    double m_CenterX = 0.0;
    double m_CenterY = 0.0;
};

} // namespace Corvel::Math
