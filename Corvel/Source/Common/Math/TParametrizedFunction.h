#pragma once

#include "Containers/IConstValueIterator.h"
#include "Core/CCharStringHash.h"
#include "Math/CBinaryFunctionProxy.h"
#include "Math/CConstant.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Math/CFunctionProxy.h"
#include "Math/TIParametrizedFunction.h"

#include <boost/unordered_map.hpp>

#include <vector>

namespace Corvel::Math
{

// The value that stands for a named parameter in a function object of kind T.
template <class T> struct TParameterPlaceholder;

template <> struct TParameterPlaceholder<IConstant>
{
    using Type = CConstant;
};

template <> struct TParameterPlaceholder<IFunction>
{
    using Type = CConstantFunction;
};

template <> struct TParameterPlaceholder<IBinaryFunction>
{
    using Type = CConstantBinaryFunction;
};

// For every name, the list of its places in the function object, in the order
// the builder met them. The lists point into the function object and own nothing;
// the maps own their copies of the names.
template <class T> class TParametrizedFunction : public virtual TIParametrizedFunction<T>
{
public:
    using Placeholder = typename TParameterPlaceholder<T>::Type;
    template <class Element>
    using TNameMap = boost::unordered_map<const char*, std::vector<Element*>, CoreUtilities::CCharStringHash,
                                          CoreUtilities::CCharEquals>;

    TParametrizedFunction() = default;
    TParametrizedFunction(const TParametrizedFunction&) = delete;
    TParametrizedFunction& operator=(const TParametrizedFunction&) = delete;

    T* GetFunction() const override;
    bool SetParameter(const char* name, double value) override;
    bool SetFunction(const char* name, const IFunction* function) override;
    bool SetBinaryFunction(const char* name, const IBinaryFunction* function) override;
    Containers::IConstValueIterator<const char*>* NewParameterNamesIterator() const override;
    Containers::IConstValueIterator<const char*>* NewFunctionNamesIterator() const override;
    Containers::IConstValueIterator<const char*>* NewBinaryFunctionNamesIterator() const override;
    ~TParametrizedFunction() override;

    // Takes the function object over, destroying the previous one.
    virtual void SetFormulaFunction(T* function);

    // For the builder: appends a place to the name's list (made when absent).
    // False when memory runs out; the element stays the caller's.
    bool AddParameter(const char* name, Placeholder* placeholder);
    bool AddFunction(const char* name, CFunctionProxy* proxy);
    bool AddBinaryFunction(const char* name, CBinaryFunctionProxy* proxy);

private:
    TNameMap<Placeholder> m_Parameters;
    TNameMap<CFunctionProxy> m_Functions;
    TNameMap<CBinaryFunctionProxy> m_BinaryFunctions;
    T* m_pFunction = nullptr;
};

extern template class TParametrizedFunction<IConstant>;
extern template class TParametrizedFunction<IFunction>;
extern template class TParametrizedFunction<IBinaryFunction>;

} // namespace Corvel::Math
