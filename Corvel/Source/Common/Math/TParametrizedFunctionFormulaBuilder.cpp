/*
 * Extends the plain formula builders so that an unresolved name yields a replaceable object
 * instead of a failure. Each override lets the plain builder's names win, then creates a
 * placeholder or proxy, records it in the target under the name, and returns it or passes it on as
 * part of the function being built. The target therefore holds pointers to objects that belong to
 * the result.
 */
#include "Math/TParametrizedFunctionFormulaBuilder.h"

#include <new>

namespace Corvel::Math
{

template <class T> T* TParametrizedFunctionFormulaBuilder<T>::BuildParameter(FormulaNode node)
{
    if (T* result = Base::BuildParameter(node))
        return result;
    const char* name = this->GetParameterName(node);
    if (name == nullptr || *name == '\0' || m_pTarget == nullptr)
        return nullptr;
    // Evaluates as 0.0 until SetParameter gives the name a value. Every occurrence gets its own
    // placeholder, and the target groups them by name.
    auto* placeholder = new (std::nothrow) typename TParametrizedFunction<T>::Placeholder(0.0);
    if (placeholder == nullptr)
        return nullptr;
    if (!m_pTarget->AddParameter(name, placeholder))
    {
        // A refused element was not listed, so it is still owned here.
        delete placeholder;
        return nullptr;
    }
    return placeholder;
}

template <class T> T* TParametrizedFunctionFormulaBuilder<T>::BuildUnaryCall(FormulaNode node)
{
    const char* name = CFormulaTree::GetText(node);
    // A built-in name whose argument fails would fail again as a named curve.
    if (this->FindUnaryFunction(name) != nullptr)
        return Base::BuildUnaryCall(node);
    if (CFormulaTree::GetChildCount(node) != 1 || *name == '\0' || m_pTarget == nullptr)
        return nullptr;
    auto* proxy = new (std::nothrow) CFunctionProxy();
    if (proxy == nullptr)
        return nullptr;
    if (!m_pTarget->AddFunction(name, proxy))
    {
        delete proxy;
        return nullptr;
    }
    // The proxy is already listed at this point, so a null result has to fail the whole build.
    return this->BuildComposition(node, proxy);
}

template <class T> T* TParametrizedFunctionFormulaBuilder<T>::BuildBinaryCall(FormulaNode node)
{
    const char* name = CFormulaTree::GetText(node);
    if (this->FindBinaryFunction(name) != nullptr)
        return Base::BuildBinaryCall(node);
    if (CFormulaTree::GetChildCount(node) != 2 || *name == '\0' || m_pTarget == nullptr)
        return nullptr;
    auto* proxy = new (std::nothrow) CBinaryFunctionProxy();
    if (proxy == nullptr)
        return nullptr;
    // Binary calls have their own map, so one name used with one argument and with two makes two
    // independent entries.
    if (!m_pTarget->AddBinaryFunction(name, proxy))
    {
        delete proxy;
        return nullptr;
    }
    return this->BuildOperator(node, proxy);
}

template class TParametrizedFunctionFormulaBuilder<IConstant>;
template class TParametrizedFunctionFormulaBuilder<IFunction>;
template class TParametrizedFunctionFormulaBuilder<IBinaryFunction>;

TIParametrizedFunction<IConstant>* ParseParametrizedConstantFormula(const char* text)
{
    // No variable names are passed on, so the builder gets nothing but its target.
    return ParseParametrizedFormula<TParametrizedFunctionFormulaBuilder<IConstant>, IConstant>(text);
}

} // namespace Corvel::Math
