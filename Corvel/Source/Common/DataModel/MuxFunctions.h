#pragma once

#include "DataModel/IConstIterator.h"
#include "DataModel/TIConstValue.h"

namespace Corvel::DataModel::Objects {

// How a multiple parameter link reduces its source values to one: a plain function
// that walks the iterator from First.
using MuxValueIterator = Containers::IConstIterator<Core::TIConstValue<double>>;
using MuxFunction = double (*)(MuxValueIterator& values);

// The largest, the smallest, the mean and their negations; 0 for no values.
double MuxMaximum(MuxValueIterator& values);
double MuxMinimum(MuxValueIterator& values);
double MuxMean(MuxValueIterator& values);
double MuxNegatedMaximum(MuxValueIterator& values);
double MuxNegatedMinimum(MuxValueIterator& values);
double MuxNegatedMean(MuxValueIterator& values);

// 1 when every value stands in that relation to the next one, else 0. A single
// value gives 1; no value at all gives 0, there being nothing to order.
double MuxIncreasing(MuxValueIterator& values);
double MuxNonDecreasing(MuxValueIterator& values);
double MuxDecreasing(MuxValueIterator& values);
double MuxNonIncreasing(MuxValueIterator& values);
double MuxAllEqual(MuxValueIterator& values);

} // namespace Corvel::DataModel::Objects
