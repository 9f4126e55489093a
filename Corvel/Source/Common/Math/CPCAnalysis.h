#pragma once

#include <Eigen/Dense>

#include <cstdint>

namespace Corvel::Math {

// Principal components of a set of samples, each a vector of n variable values:
// the eigen decomposition of the centred samples' Gram matrix. Nothing here reports an
// error; a failed allocation ends the process.
class CPCAnalysis
{
public:
    explicit CPCAnalysis(std::int32_t variablesCount) noexcept;

    // The engine's SetDimension: a new count drops the samples and results and marks
    // the analysis dirty; the same count keeps them and the clean state.
    void SetVariablesCount(std::int32_t variablesCount) noexcept;
    std::int32_t GetVariablesCount() const { return m_VariablesCount; }
    void Clear() noexcept;
    // Appends values[0 .. n - 1] as a new row.
    void AddSample(const double* values) noexcept;
    // Does nothing unless samples changed since the last analysis; without any sample
    // it stays dirty and keeps the cleared results.
    void Analyze() noexcept;

    // Share of the k largest eigenvalues in their sum (the plain part when the sum is 0).
    double GetExplainedRatio(std::int32_t k) const noexcept;
    // Samples projected on the eigenvectors, each column scaled to [0, 1] (a column
    // without range becomes 0; when no column has a range the projection is unscaled).
    // Empty while the analysis does not match the samples.
    Eigen::MatrixXd GetNormalizedProjection() const noexcept;

    // The owner stores and restores the samples itself: after filling the matrix it
    // sets the count (AssignVariablesCount keeps the samples), marks the analysis dirty
    // and calls Analyze.
    Eigen::MatrixXd& GetSamples() { return m_Samples; }
    const Eigen::MatrixXd& GetSamples() const { return m_Samples; }
    void AssignVariablesCount(std::int32_t variablesCount);
    bool IsDirty() const { return m_Dirty; }
    void SetDirty(bool dirty) { m_Dirty = dirty; }

    // Increasing; the last is the largest.
    const Eigen::VectorXd& GetEigenvalues() const { return m_Eigenvalues; }
    // Column j belongs to eigenvalue j: column n - 1 is the first principal component.
    const Eigen::MatrixXd& GetEigenvectors() const { return m_Eigenvectors; }
    const Eigen::MatrixXd& GetEigenvectorsTransposed() const { return m_EigenvectorsT; }

private:
    Eigen::MatrixXd m_Samples;
    std::int32_t m_VariablesCount;
    bool m_Dirty = true;
    Eigen::VectorXd m_Eigenvalues;
    Eigen::MatrixXd m_Eigenvectors;
    Eigen::MatrixXd m_EigenvectorsT;
};

// The engine record that the analysis action and the analysis data property own.
using CPCAEngine = CPCAnalysis;

} // namespace Corvel::Math
