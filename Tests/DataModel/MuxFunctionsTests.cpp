#include "DataModel/MuxFunctions.h"

#include <cstddef>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "Core/CEventProvider.h"

namespace Corvel::DataModel::Objects {
namespace {

class CNumber : public Core::TIConstValue<double>
{
public:
    explicit CNumber(double value) : m_Value(value) {}
    double GetValue() const override { return m_Value; }
    Core::IEventProvider& GetValueChangedEvent() const override { return m_Changed; }

private:
    double m_Value;
    mutable Core::CEventProvider m_Changed;
};

class CNumbersIterator : public MuxValueIterator
{
public:
    explicit CNumbersIterator(const std::vector<double>& values)
    {
        for (double value : values)
            m_Numbers.emplace_back(value);
    }
    bool IsEnd() const override { return m_Index >= m_Numbers.size(); }
    void SetEnd() override { m_Index = m_Numbers.size(); }
    void First() override { m_Index = 0; }
    void Next() override { ++m_Index; }
    const Core::TIConstValue<double>& Get() const override { return m_Numbers[m_Index]; }

private:
    std::deque<CNumber> m_Numbers; // never moved: the values hold event providers
    std::size_t m_Index = 99; // the functions must start with First
};

struct MuxCase
{
    const char* keyword;
    MuxFunction function;
    std::vector<double> values;
    double expected;
};

TEST(MuxFunctionsTest, ReduceTheValuesAsTheirKeywordsSay)
{
    const MuxCase cases[] = {
        {"max", &MuxMaximum, {0.2, 0.9, -3.0}, 0.9},
        {"max", &MuxMaximum, {}, 0.0},
        {"min", &MuxMinimum, {0.2, 0.9, -3.0}, -3.0},
        {"min", &MuxMinimum, {}, 0.0},
        {"mean", &MuxMean, {1.0, 2.0, 6.0}, 3.0},
        {"mean", &MuxMean, {}, 0.0},
        {"-max", &MuxNegatedMaximum, {0.2, 0.9}, -0.9},
        {"-min", &MuxNegatedMinimum, {0.2, 0.9}, -0.2},
        {"-mean", &MuxNegatedMean, {1.0, 2.0}, -1.5},
        {"<", &MuxIncreasing, {1.0, 2.0, 2.0}, 0.0},
        {"<", &MuxIncreasing, {1.0, 2.0, 3.0}, 1.0},
        {"<", &MuxIncreasing, {5.0}, 1.0},
        {"<", &MuxIncreasing, {2.0, 1.0, 3.0}, 0.0},
        {"<=", &MuxNonDecreasing, {1.0, 2.0, 2.0}, 1.0},
        {"<=", &MuxNonDecreasing, {1.0, 0.5}, 0.0},
        {">", &MuxDecreasing, {3.0, 2.0, 1.0}, 1.0},
        {">", &MuxDecreasing, {3.0, 3.0}, 0.0},
        {">=", &MuxNonIncreasing, {3.0, 3.0, 1.0}, 1.0},
        {">=", &MuxNonIncreasing, {3.0, 4.0}, 0.0},
        {"=", &MuxAllEqual, {0.5, 0.5, 0.5}, 1.0},
        {"=", &MuxAllEqual, {0.5, 0.5, 0.6}, 0.0},
        {"=", &MuxAllEqual, {0.5}, 1.0},
    };
    for (const MuxCase& test : cases)
    {
        CNumbersIterator values(test.values);
        EXPECT_DOUBLE_EQ(test.function(values), test.expected)
            << test.keyword << " over " << test.values.size() << " values";
    }
}

} // namespace
} // namespace Corvel::DataModel::Objects
