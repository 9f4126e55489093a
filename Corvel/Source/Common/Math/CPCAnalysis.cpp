/*
 * Gathers samples as matrix rows and decomposes their centred Gram matrix into eigenvalues and
 * eigenvectors. AddSample, Clear and a changed variable count set a dirty flag, which lets Analyze
 * skip work when nothing changed. The ratio and the projection only read stored results, so
 * Analyze has to run before them.
 */
#include "Math/CPCAnalysis.h"

#include <algorithm>

namespace Corvel::Math {

namespace {

std::int32_t ValidCount(std::int32_t count) { return count > 0 ? count : 0; }

} // namespace

CPCAnalysis::CPCAnalysis(std::int32_t variablesCount) noexcept
    : m_VariablesCount(ValidCount(variablesCount))
{
}

void CPCAnalysis::SetVariablesCount(std::int32_t variablesCount) noexcept
{
    variablesCount = ValidCount(variablesCount);
    if (variablesCount == m_VariablesCount)
        return;
    m_VariablesCount = variablesCount;
    Clear();
}

void CPCAnalysis::AssignVariablesCount(std::int32_t variablesCount)
{
    // The dirty flag is left alone too, so with a clean flag Analyze would skip the restored
    // samples.
    m_VariablesCount = ValidCount(variablesCount);
}

void CPCAnalysis::Clear() noexcept
{
    m_Samples.resize(0, 0);
    m_Eigenvalues.resize(0);
    m_Eigenvectors.resize(0, 0);
    m_EigenvectorsT.resize(0, 0);
    m_Dirty = true;
}

void CPCAnalysis::AddSample(const double* values) noexcept
{
    if (!values)
        return;
    const Eigen::Index row = m_Samples.rows();
    // Cells that a change of the variable count adds to earlier rows read as 0.
    m_Samples.conservativeResizeLike(Eigen::MatrixXd::Zero(row + 1, m_VariablesCount));
    for (std::int32_t column = 0; column < m_VariablesCount; ++column)
        m_Samples(row, column) = values[column];
    m_Dirty = true;
}

void CPCAnalysis::Analyze() noexcept
{
    // size() is rows times columns, so rows without variables stop here as well.
    if (!m_Dirty || m_Samples.size() == 0)
        return;
    const Eigen::RowVectorXd mean = m_Samples.colwise().sum() / static_cast<double>(m_Samples.rows());
    const Eigen::MatrixXd centred = m_Samples.rowwise() - mean;
    // Not divided by the sample count: the eigenvectors are the covariance matrix's,
    // and no ratio notices the common factor of the eigenvalues.
    const Eigen::MatrixXd gram = centred.transpose() * centred;
    // The solver returns the eigenvalues in increasing order, which is why GetExplainedRatio finds
    // the largest ones at the tail.
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(gram, Eigen::ComputeEigenvectors);
    m_Eigenvalues = solver.eigenvalues();
    m_Eigenvectors = solver.eigenvectors();
    m_EigenvectorsT = m_Eigenvectors.transpose();
    m_Dirty = false;
}

double CPCAnalysis::GetExplainedRatio(std::int32_t k) const noexcept
{
    const Eigen::Index n = m_Eigenvalues.size();
    const double total = m_Eigenvalues.sum();
    // Eigenvalues 1, 3, 6 with k = 2 give (3 + 6) / 10 = 0.9; a k beyond n counts as n.
    const Eigen::Index largest = k <= 0 ? 0 : std::min<Eigen::Index>(k, n);
    const double part = largest == 0 ? 0.0 : m_Eigenvalues.tail(largest).sum();
    return total != 0.0 ? part / total : part;
}

Eigen::MatrixXd CPCAnalysis::GetNormalizedProjection() const noexcept
{
    if (m_Eigenvectors.rows() != m_Samples.cols() || m_Samples.size() == 0)
        return Eigen::MatrixXd();
    // The samples are not centred here: the mean would only shift each column by a constant, which
    // subtracting the minimum cancels. A column 2, 4, 6 becomes 0, 0.5, 1.
    Eigen::MatrixXd projection = m_Samples * m_Eigenvectors;
    const Eigen::RowVectorXd minima = projection.colwise().minCoeff();
    const Eigen::RowVectorXd maxima = projection.colwise().maxCoeff();
    if ((maxima.array() != minima.array()).any())
    {
        for (Eigen::Index column = 0; column < projection.cols(); ++column)
        {
            const double range = maxima(column) - minima(column);
            if (range != 0.0)
                projection.col(column) = (projection.col(column).array() - minima(column)) / range;
            else
                projection.col(column).setZero();
        }
    }
    return projection;
}

} // namespace Corvel::Math
