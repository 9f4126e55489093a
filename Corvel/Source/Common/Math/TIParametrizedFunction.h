#pragma once

#include "Containers/IConstValueIterator.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"

namespace Corvel::Math
{

// The function object of a formula that names model objects, with the places
// where each named value goes. T is IConstant, IFunction or IBinaryFunction.
// Setting values and evaluating must not overlap; the caller orders them.
template <class T> class TIParametrizedFunction
{
public:
    // Not handed over; null before the function object is set.
    virtual T* GetFunction() const = 0;
    // True when the name is listed and at least one placeholder took the value.
    virtual bool SetParameter(const char* name, double value) = 0;
    // Every call of the named curve evaluates one new clone of it (borrowed
    // argument). True when at least one call place was updated.
    virtual bool SetFunction(const char* name, const IFunction* function) = 0;
    virtual bool SetBinaryFunction(const char* name, const IBinaryFunction* function) = 0;
    // Iterators over the names, owned by the caller; they must not outlive this object.
    virtual Containers::IConstValueIterator<const char*>* NewParameterNamesIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* NewFunctionNamesIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* NewBinaryFunctionNamesIterator() const = 0;
    virtual ~TIParametrizedFunction() = default;
};

} // namespace Corvel::Math
