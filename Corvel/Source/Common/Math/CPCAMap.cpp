#include "Math/CPCAMap.h"

#include "Math/DelaunayTriangulation.h"

#include <cmath>

namespace Corvel::Math {

namespace {

// Fills the columns below the two main ones of corner row `corner` with a blend of
// sample a (which gave the corner its first component) and sample b (its second),
// each weighted by the other's squared distance to the corner.
void BlendCorner(Eigen::MatrixXd& points, Eigen::Index corner, Eigen::Index a, Eigen::Index b)
{
    const Eigen::Index n = points.cols();
    const double dA = points(corner, n - 2) - points(a, n - 2);
    const double dB = points(corner, n - 1) - points(b, n - 1);
    const double sum = dA * dA + dB * dB;
    const double wA = sum == 0.0 ? 0.5 : dB * dB / sum;
    const double wB = sum == 0.0 ? 0.5 : dA * dA / sum;
    for (Eigen::Index j = 0; j < n - 2; ++j)
        points(corner, j) = wA * points(a, j) + wB * points(b, j);
}

// A barycentric weight of a position inside the triangle. Positions on the border of the
// map (a sample at a bound, x or y at 0 or 1) come out of the arithmetic a rounding error
// outside it: they count as inside.
bool IsWeight(double weight)
{
    constexpr double kRounding = 1e-9;
    return weight >= -kRounding && weight <= 1.0 + kRounding;
}

} // namespace

CPCAMap::CPCAMap(CPCAnalysis& analysis) noexcept
    : m_pAnalysis(&analysis)
{
}

void CPCAMap::Update() noexcept
{
    const Eigen::MatrixXd& samples = m_pAnalysis->GetSamples();
    const Eigen::MatrixXd& eigenvectors = m_pAnalysis->GetEigenvectors();
    const Eigen::Index n = samples.cols();
    if (samples.size() == 0 || m_pAnalysis->GetVariablesCount() == 0 || n < 2 || eigenvectors.rows() != n
        || eigenvectors.cols() != n)
        return;

    const Eigen::MatrixXd projection = samples * eigenvectors;
    const Eigen::Index m = projection.rows();
    m_Min1 = projection.col(n - 1).minCoeff();
    m_Max1 = projection.col(n - 1).maxCoeff();
    m_Min2 = projection.col(n - 2).minCoeff();
    m_Max2 = projection.col(n - 2).maxCoeff();

    m_Points.resize(m + 4, n);
    m_Points.topRows(m) = projection;

    // The last sample reaching each bound.
    Eigen::Index j = 0, k = 0, i = 0, l = 0;
    for (Eigen::Index row = 0; row < m; ++row)
    {
        if (projection(row, n - 1) == m_Min1)
            j = row;
        if (projection(row, n - 1) == m_Max1)
            k = row;
        if (projection(row, n - 2) == m_Min2)
            i = row;
        if (projection(row, n - 2) == m_Max2)
            l = row;
    }
    const struct
    {
        double first;
        double second;
        Eigen::Index firstSample;
        Eigen::Index secondSample;
    } corners[4] = {{m_Min1, m_Min2, j, i}, {m_Max1, m_Min2, k, i}, {m_Min1, m_Max2, j, l}, {m_Max1, m_Max2, k, l}};
    for (Eigen::Index c = 0; c < 4; ++c)
    {
        const Eigen::Index row = m + c;
        m_Points(row, n - 1) = corners[c].first;
        m_Points(row, n - 2) = corners[c].second;
        BlendCorner(m_Points, row, corners[c].firstSample, corners[c].secondSample);
    }

    std::vector<double> plane(static_cast<std::size_t>(2 * (m + 4)));
    for (Eigen::Index row = 0; row < m + 4; ++row)
    {
        plane[static_cast<std::size_t>(2 * row)] = m_Points(row, n - 1);
        plane[static_cast<std::size_t>(2 * row + 1)] = m_Points(row, n - 2);
    }
    DelaunayTriangulation triangulation(plane);
    m_Triangles = std::move(triangulation.triangles);
}

Eigen::Index CPCAMap::UsableColumns() const
{
    const Eigen::Index n = m_Points.cols();
    const Eigen::MatrixXd& eigenvectors = m_pAnalysis->GetEigenvectors();
    const Eigen::MatrixXd& transposed = m_pAnalysis->GetEigenvectorsTransposed();
    // A map left over from an analysis that was cleared since holds points the
    // eigenvectors no longer fit; it is treated as having no columns.
    if (eigenvectors.rows() != n || eigenvectors.cols() != n || transposed.rows() != n || transposed.cols() != n)
        return 0;
    return n;
}

std::int32_t CPCAMap::Synthesize(double* values, double x, double y) const noexcept
{
    const Eigen::Index n = UsableColumns();
    if (n < 2 || !values)
        return -1;
    const Eigen::Index m = m_Points.rows() - 4;

    const double targetX = m_Min1 + (m_Max1 - m_Min1) * x;
    const double targetY = m_Min2 + (m_Max2 - m_Min2) * y;
    values[n - 1] = targetX;
    values[n - 2] = targetY;

    std::int32_t dominant = -1;
    for (std::size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
    {
        const Eigen::Index a = static_cast<Eigen::Index>(m_Triangles[t]);
        const Eigen::Index b = static_cast<Eigen::Index>(m_Triangles[t + 1]);
        const Eigen::Index c = static_cast<Eigen::Index>(m_Triangles[t + 2]);
        const double xa = m_Points(a, n - 1), ya = m_Points(a, n - 2);
        const double xb = m_Points(b, n - 1), yb = m_Points(b, n - 2);
        const double xc = m_Points(c, n - 1), yc = m_Points(c, n - 2);
        const double det = (xa - xc) * (yb - yc) + (ya - yc) * (xc - xb);
        if (det == 0.0)
            continue; // a flat triangle contains no position
        const double wa = ((xc - xb) * (targetY - yc) + (yb - yc) * (targetX - xc)) / det;
        if (!IsWeight(wa))
            continue;
        const double wb = ((targetY - yc) * (xa - xc) + (yc - ya) * (targetX - xc)) / det;
        if (!IsWeight(wb))
            continue;
        double wc = 1.0 - (wa + wb);
        if (std::fabs(wc) < 1e-6)
            wc = 0.0;
        if (!IsWeight(wc))
            continue;

        for (Eigen::Index j = 0; j < n - 2; ++j)
            values[j] = wc * m_Points(c, j) + wb * m_Points(b, j) + wa * m_Points(a, j);

        // Ties: the first point wins over the third, the third over the second.
        const Eigen::Index candidates[3] = {a, c, b};
        const double weights[3] = {wa, wc, wb};
        double bestWeight = 0.0;
        for (int p = 0; p < 3; ++p)
        {
            if (candidates[p] < m && (dominant < 0 || weights[p] > bestWeight))
            {
                dominant = static_cast<std::int32_t>(candidates[p]);
                bestWeight = weights[p];
            }
        }
        if (dominant < 0)
            dominant = m > 0 ? 0 : -1;
        break;
    }

    const Eigen::Map<const Eigen::RowVectorXd> row(values, n);
    const Eigen::RowVectorXd variables = row * m_pAnalysis->GetEigenvectorsTransposed();
    Eigen::Map<Eigen::RowVectorXd>(values, n) = variables;
    return dominant;
}

void CPCAMap::Project(double* values, double& x, double& y) const noexcept
{
    const Eigen::Index n = UsableColumns();
    if (n < 2 || !values)
        return;
    const Eigen::RowVectorXd coordinates = Eigen::Map<const Eigen::RowVectorXd>(values, n) * m_pAnalysis->GetEigenvectors();
    Eigen::Map<Eigen::RowVectorXd>(values, n) = coordinates;
    x = 0.0;
    y = 0.0;
    if (m_Min1 != m_Max1 && m_Min2 != m_Max2)
    {
        x = (values[n - 1] - m_Min1) / (m_Max1 - m_Min1);
        y = (values[n - 2] - m_Min2) / (m_Max2 - m_Min2);
    }
}

} // namespace Corvel::Math
