#pragma once

#include "Math/CBinaryFunctionFormulaBuilder.h"
#include "Math/CConstantFormulaBuilder.h"
#include "Math/CFunctionFormulaBuilder.h"
#include "Math/TParametrizedFunction.h"

#include <memory>
#include <new>

namespace Corvel::Math
{

// The plain builder of each kind of result.
template <class T> struct TPlainFormulaBuilder;

template <> struct TPlainFormulaBuilder<IConstant>
{
    using Type = CConstantFormulaBuilder;
};

template <> struct TPlainFormulaBuilder<IFunction>
{
    using Type = CFunctionFormulaBuilder;
};

template <> struct TPlainFormulaBuilder<IBinaryFunction>
{
    using Type = CBinaryFunctionFormulaBuilder;
};

// A plain builder that turns the names it does not know into named places of its
// target: other names into parameters, unknown calls of one or two arguments into
// calls of named curves or surfaces.
template <class T> class TParametrizedFunctionFormulaBuilder : public TPlainFormulaBuilder<T>::Type
{
    using Base = typename TPlainFormulaBuilder<T>::Type;

public:
    // The target is filled, not owned; the variable names go to the plain builder.
    template <class... VariableNames>
    explicit TParametrizedFunctionFormulaBuilder(TParametrizedFunction<T>* target,
                                                 VariableNames... variableNames)
        : Base(variableNames...), m_pTarget(target)
    {
    }

    T* BuildParameter(FormulaNode node) override;
    T* BuildUnaryCall(FormulaNode node) override;
    T* BuildBinaryCall(FormulaNode node) override;

private:
    TParametrizedFunction<T>* m_pTarget;
};

extern template class TParametrizedFunctionFormulaBuilder<IConstant>;
extern template class TParametrizedFunctionFormulaBuilder<IFunction>;
extern template class TParametrizedFunctionFormulaBuilder<IBinaryFunction>;

// The entry points' common sequence: an empty target, the builder over it, the
// build, and the target handed to the caller only when the build succeeded.
template <class Builder, class T, class... VariableNames>
TIParametrizedFunction<T>* ParseParametrizedFormula(const char* text, VariableNames... variableNames)
{
    if (text == nullptr)
        return nullptr;
    try
    {
        std::unique_ptr<TParametrizedFunction<T>> result(new (std::nothrow) TParametrizedFunction<T>());
        if (result == nullptr)
            return nullptr;
        Builder builder(result.get(), variableNames...);
        T* function = builder.ParseAndBuild(text);
        // A failed build leaves places of destroyed objects in the lists: the
        // whole target goes with it.
        if (function == nullptr)
            return nullptr;
        result->SetFormulaFunction(function);
        return result.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

// A new parametrized constant owned by the caller, or null.
TIParametrizedFunction<IConstant>* ParseParametrizedConstantFormula(const char* text);

} // namespace Corvel::Math
