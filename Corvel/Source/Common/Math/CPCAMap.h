#pragma once

#include "Math/CPCAnalysis.h"

#include <Eigen/Dense>

#include <cstdint>
#include <vector>

namespace Corvel::Math {

// The plane of the first two principal components of an analysis: the samples
// projected on the eigenvectors, four corner points at the bounds, and a Delaunay
// triangulation of all of them, through which a map position becomes variable values
// and variable values a map position.
class CPCAMap
{
public:
    explicit CPCAMap(CPCAnalysis& analysis) noexcept;

    // Rebuilds points, bounds and triangles; nothing changes while the analysis has
    // fewer than two variables, no sample, or no results matching its samples.
    void Update() noexcept;

    // (x, y) in [0, 1] over the bounds of the first and second component → n variable
    // values. Returns the index of the sample that weighs most at the position, or -1
    // outside every triangle (the two main components are still set from x and y and
    // the caller's other entries projected back with them).
    std::int32_t Synthesize(double* values, double x, double y) const noexcept;

    // n variable values → (x, y); values is overwritten with its coordinates on the
    // eigenvectors. Bounds without width give (0, 0).
    void Project(double* values, double& x, double& y) const noexcept;

    const Eigen::MatrixXd& GetPoints() const { return m_Points; }
    const std::vector<std::uint64_t>& GetTriangles() const { return m_Triangles; }
    double GetMin1() const { return m_Min1; }
    double GetMax1() const { return m_Max1; }
    double GetMin2() const { return m_Min2; }
    double GetMax2() const { return m_Max2; }

private:
    // Column count when the analysis's eigenvectors still fit the points, else 0.
    Eigen::Index UsableColumns() const;

    CPCAnalysis* m_pAnalysis;
    Eigen::MatrixXd m_Points;
    double m_Min1 = 0.0;
    double m_Max1 = 0.0;
    double m_Min2 = 0.0;
    double m_Max2 = 0.0;
    std::vector<std::uint64_t> m_Triangles;
};

} // namespace Corvel::Math
