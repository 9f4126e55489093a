#pragma once

#include "Math/CFormulaTree.h"
#include "Math/IBinaryFunction.h"
#include "Math/IConstant.h"
#include "Math/IFunction.h"

namespace Corvel::Math
{

// Turns the syntax tree of a formula into a function object of kind T (IConstant,
// IFunction or IBinaryFunction), one node at a time. Every operation returns a
// new object owned by the caller, or null; whatever a failed operation built or
// took over is destroyed before it returns. Made on the stack for one parse.
template <class T> class TLocalFormulaBuilder
{
public:
    TLocalFormulaBuilder() = default;
    TLocalFormulaBuilder(const TLocalFormulaBuilder&) = delete;
    TLocalFormulaBuilder& operator=(const TLocalFormulaBuilder&) = delete;

    // A name used as a value; here only "pi".
    virtual T* BuildParameter(FormulaNode node);
    // The function (taken over) applied to the node's only operand.
    virtual T* BuildComposition(FormulaNode node, IFunction* function);
    virtual T* BuildUnaryCall(FormulaNode node);
    virtual T* BuildBinaryCall(FormulaNode node);
    // "if" only.
    virtual T* BuildTernaryCall(FormulaNode node);
    virtual ~TLocalFormulaBuilder() = default;

    T* Build(FormulaNode node);
    // The function (taken over) applied to the node's two operands, left value first.
    T* BuildOperator(FormulaNode node, IBinaryFunction* function);
    // Null for a null text or a text that is not a formula.
    T* ParseAndBuild(const char* text);

protected:
    // The text of a PARAM node's only child; null for another shape.
    static const char* GetParameterName(FormulaNode node);
    // The shared prototype of a built-in name of its argument count, or null.
    static const IFunction* FindUnaryFunction(const char* name);
    static const IBinaryFunction* FindBinaryFunction(const char* name);
    // A constant of kind T; null when memory runs out.
    static T* NewConstant(double value);
};

extern template class TLocalFormulaBuilder<IConstant>;
extern template class TLocalFormulaBuilder<IFunction>;
extern template class TLocalFormulaBuilder<IBinaryFunction>;

} // namespace Corvel::Math
