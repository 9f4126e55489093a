/*
 * Checks the principal component engine on sample sets small enough to work out by hand. Samples
 * go in as rows, Analyze turns them into eigenvalues and eigenvectors, and the getters, the
 * explained ratio and the normalized projection read that result. A dirty flag links the steps:
 * new samples raise it, Analyze lowers it once there is a sample, and Analyze does nothing while
 * it is down. The expected numbers rest on two conventions: eigenvalues are sums of squared
 * deviations, not divided by the sample count, and they ascend, so the strongest component is the
 * last column.
 */
#include "Math/CPCAnalysis.h"

#include "Tests/Math/PCASamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Corvel::Math::CPCAnalysis;
using Corvel::Test::AddSamples;

// No sample and no result, with the analysis due.
void ExpectEmptyAndDirty(const CPCAnalysis& analysis)
{
    EXPECT_TRUE(analysis.IsDirty());
    EXPECT_EQ(analysis.GetSamples().rows(), 0);
    // Columns are checked as well as rows, because a 0 x 2 matrix left from an earlier count would
    // pass the row check alone.
    EXPECT_EQ(analysis.GetSamples().cols(), 0);
    EXPECT_EQ(analysis.GetEigenvalues().size(), 0);
    EXPECT_EQ(analysis.GetEigenvectors().size(), 0);
    EXPECT_EQ(analysis.GetEigenvectorsTransposed().size(), 0);
}

// The mean is (1, 1), so each variable has a squared deviation sum of 1 + 0 + 1 = 2 and the cross
// sum is 2 as well. The matrix [[2, 2], [2, 2]] has the eigenvalues 0 and 4.
TEST(CPCAnalysisTests, DiagonalLineHasEigenvaluesZeroAndFour)
{
    CPCAnalysis analysis(2);
    AddSamples(analysis, {{0, 0}, {1, 1}, {2, 2}});
    analysis.Analyze();
    ASSERT_EQ(analysis.GetEigenvalues().size(), 2);
    EXPECT_NEAR(analysis.GetEigenvalues()(0), 0.0, 1e-12);
    EXPECT_NEAR(analysis.GetEigenvalues()(1), 4.0, 1e-12);
    // The first component runs along the diagonal.
    EXPECT_NEAR(std::fabs(analysis.GetEigenvectors()(0, 1)), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(std::fabs(analysis.GetEigenvectors()(1, 1)), std::sqrt(0.5), 1e-12);
    // The sign of an eigenvector is arbitrary, hence the absolute values above. Equal signed
    // entries still tell the diagonal (1, 1) from the other diagonal (1, -1).
    EXPECT_NEAR(analysis.GetEigenvectors()(0, 1), analysis.GetEigenvectors()(1, 1), 1e-12);
    EXPECT_TRUE(analysis.GetEigenvectorsTransposed().isApprox(analysis.GetEigenvectors().transpose()));

    // The ratio counts components from the strongest down: k = 1 gives 4 / (0 + 4) = 1. A k below
    // 1 gives 0 and a k past the number of variables counts them all.
    const struct
    {
        int k;
        double ratio;
    } cases[] = {{-1, 0.0}, {0, 0.0}, {1, 1.0}, {2, 1.0}, {7, 1.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(analysis.GetExplainedRatio(c.k), c.ratio, 1e-12) << "k = " << c.k;
}

// Each variable deviates by 1 in four samples and the cross products cancel, so both eigenvalues
// are 4 and one component explains 4 / 8. With equal eigenvalues the directions are not unique, so
// none is checked.
TEST(CPCAnalysisTests, SquareCornersShareTheVarianceEvenly)
{
    CPCAnalysis analysis(2);
    AddSamples(analysis, {{0, 0}, {2, 0}, {0, 2}, {2, 2}});
    analysis.Analyze();
    EXPECT_NEAR(analysis.GetEigenvalues()(0), 4.0, 1e-12);
    EXPECT_NEAR(analysis.GetEigenvalues()(1), 4.0, 1e-12);
    EXPECT_NEAR(analysis.GetExplainedRatio(1), 0.5, 1e-12);
}

// The total variance is 0 here, so a plain division would give NaN. The ratio falls back to the
// sum itself, which is exactly 0.
TEST(CPCAnalysisTests, IdenticalSamplesGiveThePlainSumOfZeroEigenvalues)
{
    CPCAnalysis analysis(3);
    AddSamples(analysis, {{1, 2, 3}, {1, 2, 3}});
    analysis.Analyze();
    EXPECT_EQ(analysis.GetExplainedRatio(2), 0.0);
    EXPECT_EQ(analysis.GetExplainedRatio(3), 0.0);
}

TEST(CPCAnalysisTests, DirtyStateFollowsTheSamples)
{
    CPCAnalysis analysis(2);
    EXPECT_TRUE(analysis.IsDirty());
    analysis.Analyze(); // no sample: stays dirty, no results
    EXPECT_TRUE(analysis.IsDirty());
    EXPECT_EQ(analysis.GetEigenvalues().size(), 0);

    AddSamples(analysis, {{0, 0}, {1, 3}});
    analysis.Analyze();
    EXPECT_FALSE(analysis.IsDirty());
    // Deviations of 0.5 and 1.5 on either side of the mean give a matrix with the eigenvalues 0
    // and 5, so this is about 5.
    const double largest = analysis.GetEigenvalues()(1);

    // Clean: a second Analyze leaves even edited samples alone.
    analysis.GetSamples()(1, 1) = 100.0;
    analysis.Analyze();
    EXPECT_EQ(analysis.GetEigenvalues()(1), largest);

    // Adding a sample appends a row behind the existing ones and makes the analysis due again.
    const double sample[] = {5, 5};
    analysis.AddSample(sample);
    EXPECT_TRUE(analysis.IsDirty());
    EXPECT_EQ(analysis.GetSamples().rows(), 3);
    EXPECT_EQ(analysis.GetSamples()(0, 1), 0.0);
    EXPECT_EQ(analysis.GetSamples()(2, 0), 5.0);
}

TEST(CPCAnalysisTests, TheSameCountKeepsTheAnalysisAndAnotherStartsFromNothing)
{
    const struct
    {
        int count;
        int newCount;
        bool keeps;
    } cases[] = {
        {2, 2, true},
        {3, 3, true},
        {2, 3, false},
        {3, 1, false},
        {2, -1, false}, // no usable count: none
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " -> " << c.newCount);
        CPCAnalysis analysis(c.count);
        // The count must be at least 1 in each case, because the first element is changed below.
        // The two samples differ in that variable alone, by 3, which gives one eigenvalue of 4.5
        // and zeros for the rest.
        const std::vector<double> first(static_cast<std::size_t>(c.count), 1.0);
        std::vector<double> second(first);
        second[0] = 4.0;
        AddSamples(analysis, {first, second});
        analysis.Analyze();
        ASSERT_FALSE(analysis.IsDirty());
        // Held as a vector of its own, so that the comparison after the count change has the
        // earlier values to go by.
        const Eigen::VectorXd eigenvalues = analysis.GetEigenvalues();

        analysis.SetVariablesCount(c.newCount);
        EXPECT_EQ(analysis.GetVariablesCount(), std::max(c.newCount, 0));
        if (c.keeps)
        {
            EXPECT_FALSE(analysis.IsDirty());
            EXPECT_EQ(analysis.GetSamples().rows(), 2);
            // Sizes must agree before the next line, since Eigen requires equal sizes for an
            // elementwise comparison.
            ASSERT_EQ(analysis.GetEigenvalues().size(), eigenvalues.size());
            EXPECT_TRUE(analysis.GetEigenvalues() == eigenvalues);
            EXPECT_EQ(analysis.GetEigenvectors().cols(), c.count);
            EXPECT_EQ(analysis.GetEigenvectorsTransposed().rows(), c.count);
            continue;
        }
        ExpectEmptyAndDirty(analysis);
        // A count of 0 leaves no variable to fill, so there is no sample to add.
        if (c.newCount <= 0)
            continue;
        // The next analysis sees only what came after the change.
        const std::vector<double> next(static_cast<std::size_t>(c.newCount), 2.0);
        analysis.AddSample(next.data());
        analysis.Analyze();
        EXPECT_EQ(analysis.GetSamples().rows(), 1);
        EXPECT_EQ(analysis.GetSamples().cols(), c.newCount);
        // Even one sample, with no variance at all, yields one eigenvalue per variable.
        EXPECT_EQ(analysis.GetEigenvalues().size(), c.newCount);
    }
}

TEST(CPCAnalysisTests, ClearLeavesAnEmptyDirtyEngineOfTheSameCount)
{
    // Clearing an engine that never held a sample must give the same state as clearing an analysed
    // one.
    CPCAnalysis fresh(3);
    fresh.Clear();
    ExpectEmptyAndDirty(fresh);
    EXPECT_EQ(fresh.GetVariablesCount(), 3);

    CPCAnalysis analysed(2);
    AddSamples(analysed, {{0, 1}, {2, 5}});
    analysed.Analyze();
    analysed.Clear();
    ExpectEmptyAndDirty(analysed);
    EXPECT_EQ(analysed.GetVariablesCount(), 2);
    EXPECT_EQ(analysed.GetNormalizedProjection().size(), 0);
}

// An owner can write the sample matrix directly and then has to bring the rest in line itself.
// AssignVariablesCount sets the count and keeps the samples, where SetVariablesCount with another
// count would drop them. The engine starts with a count of 1, so the assignment has a visible
// effect.
TEST(CPCAnalysisTests, OwnerRestoredSamplesAnalyseLikeAddedOnes)
{
    CPCAnalysis added(3);
    AddSamples(added, {{1, 0, 2}, {0, 4, 1}, {3, 1, 1}, {2, 2, 5}});
    added.Analyze();

    CPCAnalysis restored(1);
    restored.GetSamples() = added.GetSamples();
    restored.AssignVariablesCount(3);
    restored.SetDirty(true);
    restored.Analyze();
    EXPECT_EQ(restored.GetVariablesCount(), 3);
    EXPECT_EQ(restored.GetSamples().rows(), 4);
    EXPECT_TRUE(restored.GetEigenvalues().isApprox(added.GetEigenvalues()));
}

TEST(CPCAnalysisTests, UnusableArgumentsChangeNothing)
{
    // A negative count is taken as 0, and a usable count can still be set afterwards.
    CPCAnalysis analysis(-4);
    EXPECT_EQ(analysis.GetVariablesCount(), 0);
    analysis.SetVariablesCount(2);
    analysis.AddSample(nullptr);
    EXPECT_EQ(analysis.GetSamples().rows(), 0);
    EXPECT_EQ(analysis.GetNormalizedProjection().size(), 0); // not analysed yet
}

TEST(CPCAnalysisTests, NormalizedProjectionScalesEachColumnToUnitRange)
{
    // One sample: nothing to scale, the raw projection comes back.
    CPCAnalysis single(2);
    AddSamples(single, {{3, -1}});
    single.Analyze();
    // The projection uses the samples as they are, without subtracting the mean. With one sample a
    // centred projection would be all zeros, so this comparison tells the two apart.
    const Eigen::MatrixXd raw = single.GetSamples() * single.GetEigenvectors();
    const Eigen::MatrixXd projection = single.GetNormalizedProjection();
    ASSERT_EQ(projection.rows(), 1);
    EXPECT_TRUE(projection.isApprox(raw));

    // Two samples apart along x only: the first component spans [0, 1], the other has
    // no range and becomes 0.
    CPCAnalysis pair(2);
    AddSamples(pair, {{0, 5}, {2, 5}});
    pair.Analyze();
    const Eigen::MatrixXd normalized = pair.GetNormalizedProjection();
    ASSERT_EQ(normalized.rows(), 2);
    // The x axis carries the variance, so column 1 projects the samples to 0 and either 2 or -2.
    // Which row becomes 0 depends on the arbitrary sign, hence the minimum and maximum. Column 0
    // projects both samples to the same value.
    EXPECT_EQ(std::min(normalized(0, 1), normalized(1, 1)), 0.0);
    EXPECT_EQ(std::max(normalized(0, 1), normalized(1, 1)), 1.0);
    EXPECT_EQ(normalized(0, 0), 0.0);
    EXPECT_EQ(normalized(1, 0), 0.0);
}

} // namespace
