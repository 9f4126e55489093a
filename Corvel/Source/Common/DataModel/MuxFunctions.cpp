#include "DataModel/MuxFunctions.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

namespace {

// When either side is a NaN the later value wins, as with the processor's maximum
// and minimum of doubles.
double Fold(MuxValueIterator& values, double (*combine)(double, double))
{
    values.First();
    if (values.IsEnd())
        return 0.0;
    double result = values.Get().GetValue();
    for (values.Next(); !values.IsEnd(); values.Next())
        result = combine(result, values.Get().GetValue());
    return result;
}

double Larger(double result, double value)
{
    return result > value ? result : value;
}

double Smaller(double result, double value)
{
    return result < value ? result : value;
}

template <class Relation>
double AllPairs(MuxValueIterator& values, Relation holds)
{
    values.First();
    if (values.IsEnd())
        return 0.0;
    double previous = values.Get().GetValue();
    for (values.Next(); !values.IsEnd(); values.Next())
    {
        const double value = values.Get().GetValue();
        if (!holds(previous, value))
            return 0.0;
        previous = value;
    }
    return 1.0;
}

} // namespace

double MuxMaximum(MuxValueIterator& values)
{
    return Fold(values, &Larger);
}

double MuxMinimum(MuxValueIterator& values)
{
    return Fold(values, &Smaller);
}

double MuxMean(MuxValueIterator& values)
{
    double sum = 0.0;
    std::int64_t count = 0;
    for (values.First(); !values.IsEnd(); values.Next())
    {
        sum += values.Get().GetValue();
        ++count;
    }
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

double MuxNegatedMaximum(MuxValueIterator& values)
{
    return -MuxMaximum(values);
}

double MuxNegatedMinimum(MuxValueIterator& values)
{
    return -MuxMinimum(values);
}

double MuxNegatedMean(MuxValueIterator& values)
{
    return -MuxMean(values);
}

double MuxIncreasing(MuxValueIterator& values)
{
    return AllPairs(values, [](double a, double b) { return a < b; });
}

double MuxNonDecreasing(MuxValueIterator& values)
{
    return AllPairs(values, [](double a, double b) { return a <= b; });
}

double MuxDecreasing(MuxValueIterator& values)
{
    return AllPairs(values, [](double a, double b) { return a > b; });
}

double MuxNonIncreasing(MuxValueIterator& values)
{
    return AllPairs(values, [](double a, double b) { return a >= b; });
}

double MuxAllEqual(MuxValueIterator& values)
{
    return AllPairs(values, [](double a, double b) { return a == b; });
}

} // namespace Corvel::DataModel::Objects
