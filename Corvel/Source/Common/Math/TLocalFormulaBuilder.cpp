/*
 * Builds a tree of function objects from formula text. ParseAndBuild parses the text, then Build
 * walks the nodes recursively, choosing by token type and calling itself for the operands. Named
 * functions and operators are cloned from shared prototypes, and TFormulaKind wraps the parts in
 * the class that suits the result kind: constant, function of one variable or function of two.
 * Null means failure at every level and passes up to the root, so a formula is built whole or not
 * at all. Unique pointers hold the parts until a finished object takes them over.
 */
#include "Math/TLocalFormulaBuilder.h"

#include "Core/StringHelpers.h"
#include "Math/CBinaryFunctionComposition.h"
#include "Math/CBinaryFunctionsCombination.h"
#include "Math/CBinaryFunctionsIf.h"
#include "Math/CConstant.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantComposition.h"
#include "Math/CConstantFunction.h"
#include "Math/CConstantsCombination.h"
#include "Math/CConstantsIf.h"
#include "Math/CFunctionsCombination.h"
#include "Math/CFunctionsComposition.h"
#include "Math/CFunctionsIf.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"

#include <cstring>
#include <memory>
#include <new>
#include <numbers>

namespace Corvel::Math
{

namespace
{

template <class T> using Owned = std::unique_ptr<T>;

// What differs between the three kinds of result: the classes that hold the parts.
template <class T> struct TFormulaKind;

// The three specialisations offer the same four factory functions, which lets the builder's code
// stay identical for every result kind. Parts arrive as references to their holders: on success
// the new object owns them, on failure they stay with the caller's holders, which delete them.
template <> struct TFormulaKind<IConstant>
{
    static IConstant* NewConstant(double value) { return new (std::nothrow) CConstant(value); }

    static IConstant* NewComposition(Owned<IFunction>& function, Owned<IConstant>& operand)
    {
        // The parts are passed with get() and released only once the object exists. Releasing them
        // in the argument list would leak them if the allocation gave null.
        IConstant* result = new (std::nothrow) CConstantComposition(function.get(), operand.get(), true);
        if (result != nullptr)
        {
            function.release();
            operand.release();
        }
        return result;
    }

    static IConstant* NewCombination(Owned<IConstant>& left, Owned<IConstant>& right,
                                     Owned<IBinaryFunction>& function)
    {
        // The arguments go operands first, combining function last. The final true hands over all
        // three, so each must be a separate heap object and never a shared prototype.
        IConstant* result =
            new (std::nothrow) CConstantsCombination(left.get(), right.get(), function.get(), true);
        if (result != nullptr)
        {
            left.release();
            right.release();
            function.release();
        }
        return result;
    }

    // Taking the array by reference fixes its length at three in the type, so the indexes below
    // cannot run past it.
    static IConstant* NewIf(Owned<IConstant> (&operands)[3])
    {
        IConstant* result =
            new (std::nothrow) CConstantsIf(operands[0].get(), operands[1].get(), operands[2].get(), true);
        if (result != nullptr)
        {
            for (Owned<IConstant>& operand : operands)
                operand.release();
        }
        return result;
    }
};

template <> struct TFormulaKind<IFunction>
{
    static IFunction* NewConstant(double value) { return new (std::nothrow) CConstantFunction(value); }

    // Two stages: function(operand(x)).
    static IFunction* NewComposition(Owned<IFunction>& function, Owned<IFunction>& operand)
    {
        // This kind uses a list of stages instead of a two-part constructor, so the list is
        // created with its two places first and filled afterwards.
        Owned<CFunctionsComposition> result(new (std::nothrow) CFunctionsComposition(2, true));
        // The count is checked before anything is released. If the list did not get its two
        // places, both parts are still in their holders and are deleted there.
        if (result == nullptr || result->GetCount() != 2)
            return nullptr;
        // The operand takes entry 0 because it is applied first. For exp(2), entry 0 is the
        // constant function 2 and entry 1 is exp.
        result->SetAt(0, operand.release());
        result->SetAt(1, function.release());
        // The list already owns both stages here, so giving up its holder passes the whole
        // composition to the caller.
        return result.release();
    }

    static IFunction* NewCombination(Owned<IFunction>& left, Owned<IFunction>& right,
                                     Owned<IBinaryFunction>& function)
    {
        IFunction* result =
            new (std::nothrow) CFunctionsCombination(left.get(), right.get(), function.get(), true);
        if (result != nullptr)
        {
            left.release();
            right.release();
            function.release();
        }
        return result;
    }

    static IFunction* NewIf(Owned<IFunction> (&operands)[3])
    {
        IFunction* result =
            new (std::nothrow) CFunctionsIf(operands[0].get(), operands[1].get(), operands[2].get(), true);
        if (result != nullptr)
        {
            for (Owned<IFunction>& operand : operands)
                operand.release();
        }
        return result;
    }
};

template <> struct TFormulaKind<IBinaryFunction>
{
    static IBinaryFunction* NewConstant(double value)
    {
        return new (std::nothrow) CConstantBinaryFunction(value);
    }

    // The outer function takes one variable even for this kind: it is applied to the single value
    // that the two-variable operand yields.
    static IBinaryFunction* NewComposition(Owned<IFunction>& function, Owned<IBinaryFunction>& operand)
    {
        IBinaryFunction* result =
            new (std::nothrow) CBinaryFunctionComposition(function.get(), operand.get(), true);
        if (result != nullptr)
        {
            function.release();
            operand.release();
        }
        return result;
    }

    // All three parts have the same type here, so the compiler would not notice a swap of an
    // operand and the combining function. Keep the order left, right, function.
    static IBinaryFunction* NewCombination(Owned<IBinaryFunction>& left, Owned<IBinaryFunction>& right,
                                           Owned<IBinaryFunction>& function)
    {
        IBinaryFunction* result =
            new (std::nothrow) CBinaryFunctionsCombination(left.get(), right.get(), function.get(), true);
        if (result != nullptr)
        {
            left.release();
            right.release();
            function.release();
        }
        return result;
    }

    static IBinaryFunction* NewIf(Owned<IBinaryFunction> (&operands)[3])
    {
        IBinaryFunction* result = new (std::nothrow)
            CBinaryFunctionsIf(operands[0].get(), operands[1].get(), operands[2].get(), true);
        if (result != nullptr)
        {
            for (Owned<IBinaryFunction>& operand : operands)
                operand.release();
        }
        return result;
    }
};

// Maps an operator token to its shared prototype, or to null for a token that is no binary
// operator. The result is borrowed; Build clones it before it goes into a formula, because formula
// nodes delete their parts.
const IBinaryFunction* FindOperator(FormulaTokenType type)
{
    switch (type)
    {
    case FormulaTokenType::Or:
        return &GetOrFunction();
    case FormulaTokenType::And:
        return &GetAndFunction();
    case FormulaTokenType::Equals:
        return &GetEqualityFunction();
    case FormulaTokenType::NotEquals:
        return &GetNotEqualFunction();
    case FormulaTokenType::LowerThan:
        return &GetLowerThanFunction();
    case FormulaTokenType::LowerThanEqual:
        return &GetLowerThanEqualFunction();
    case FormulaTokenType::GreaterThan:
        return &GetGreaterThanFunction();
    case FormulaTokenType::GreaterThanEqual:
        return &GetGreaterThanEqualFunction();
    case FormulaTokenType::Plus:
        return &GetSumFunction();
    case FormulaTokenType::Minus:
        return &GetDifferenceFunction();
    case FormulaTokenType::Mult:
        return &GetProductFunction();
    case FormulaTokenType::Div:
        return &GetDivisionFunction();
    case FormulaTokenType::Mod:
        return &GetModuloFunction();
    case FormulaTokenType::Pow:
        return &GetPowerFunction();
    default:
        return nullptr;
    }
}

struct CUnaryName
{
    const char* name;
    // A pointer to the accessor rather than to the object keeps the table constexpr and puts off
    // the accessor call until a name matches.
    const IFunction& (*prototype)();
};

struct CBinaryName
{
    const char* name;
    const IBinaryFunction& (*prototype)();
};

// Searched in this order; the first match wins.
constexpr CUnaryName kUnaryNames[] = {
    {"exp", &GetExpFunction},     {"log", &GetLogFunction},   {"cosh", &GetCoshFunction},
    {"sinh", &GetSinhFunction},   {"tanh", &GetTanhFunction}, {"sqrt", &GetSquareRootFunction},
    {"cos", &GetCosFunction},     {"sin", &GetSinFunction},   {"tan", &GetTanFunction},
    {"floor", &GetFloorFunction}, {"ceil", &GetCeilFunction}, {"round", &GetRoundFunction},
    {"abs", &GetAbsFunction},
};

// Kept apart from the one-argument names because the number of arguments selects the table: min
// with one argument is looked up among the unary names, is not found and fails.
constexpr CBinaryName kBinaryNames[] = {
    {"min", &GetMinFunction},
    {"max", &GetMaxFunction},
    {"bitvalue", &GetBitValueFunction},
};

} // namespace

// The only name known here is pi, which becomes a constant. Any other name gives null, and that
// makes the entire formula fail.
template <class T> T* TLocalFormulaBuilder<T>::BuildParameter(FormulaNode node)
{
    const char* name = GetParameterName(node);
    if (name != nullptr && std::strcmp(name, "pi") == 0)
        return NewConstant(std::numbers::pi);
    return nullptr;
}

// Takes ownership of function at once, even when it then fails, so callers can pass the result of
// Clone() straight in. A null clone is caught here as well.
template <class T> T* TLocalFormulaBuilder<T>::BuildComposition(FormulaNode node, IFunction* function)
{
    Owned<IFunction> outer(function);
    if (outer == nullptr || CFormulaTree::GetChildCount(node) != 1)
        return nullptr;
    // The operand is built as kind T while the outer function stays an IFunction, so the same code
    // serves all three kinds.
    Owned<T> operand(Build(CFormulaTree::GetChild(node, 0)));
    if (operand == nullptr)
        return nullptr;
    return TFormulaKind<T>::NewComposition(outer, operand);
}

template <class T> T* TLocalFormulaBuilder<T>::BuildUnaryCall(FormulaNode node)
{
    if (CFormulaTree::GetChildCount(node) != 1)
        return nullptr;
    const IFunction* prototype = FindUnaryFunction(CFormulaTree::GetText(node));
    if (prototype == nullptr)
        return nullptr;
    // The clone is not tested here, since BuildComposition accepts null and returns null for it.
    return BuildComposition(node, prototype->Clone());
}

template <class T> T* TLocalFormulaBuilder<T>::BuildBinaryCall(FormulaNode node)
{
    if (CFormulaTree::GetChildCount(node) != 2)
        return nullptr;
    const IBinaryFunction* prototype = FindBinaryFunction(CFormulaTree::GetText(node));
    if (prototype == nullptr)
        return nullptr;
    // From here a two-argument call is handled like an operator: max(2, 3) becomes a combination
    // of the constants 2 and 3 with a clone of the max prototype.
    return BuildOperator(node, prototype->Clone());
}

template <class T> T* TLocalFormulaBuilder<T>::BuildTernaryCall(FormulaNode node)
{
    if (CFormulaTree::GetChildCount(node) != 3 || std::strcmp(CFormulaTree::GetText(node), "if") != 0)
        return nullptr;
    // The holders start out null, so when one operand fails, those that were built are deleted on
    // return.
    Owned<T> operands[3];
    bool built = true;
    for (std::int32_t i = 0; i < 3; ++i)
    {
        // Child order is operand order: condition, value when true, value when false. The loop
        // goes on after a failure, and built remembers it.
        operands[i].reset(Build(CFormulaTree::GetChild(node, i)));
        built = built && operands[i] != nullptr;
    }
    return built ? TFormulaKind<T>::NewIf(operands) : nullptr;
}

// Returns a new object owned by the caller, or null. The recursion goes as deep as the formula is
// nested.
template <class T> T* TLocalFormulaBuilder<T>::Build(FormulaNode node)
{
    const FormulaTokenType type = CFormulaTree::GetType(node);
    switch (type)
    {
    case FormulaTokenType::Param:
        return BuildParameter(node);
    case FormulaTokenType::Negate:
        return BuildComposition(node, GetNegateFunction().Clone());
    case FormulaTokenType::Not:
        return BuildComposition(node, GetNotFunction().Clone());
    case FormulaTokenType::Integer:
    case FormulaTokenType::Float:
    {
        double value = 0.0;
        // A result of zero or less from ParseDouble counts as no number read, so value is used
        // only after a positive result.
        if (Core::ParseDouble(CFormulaTree::GetText(node), value) <= 0)
            return nullptr;
        return NewConstant(value);
    }
    // Truth values are ordinary numbers in a formula, 1.0 and 0.0, so they can be mixed with
    // arithmetic. The comparison is exact, and a spelling such as True gives null.
    case FormulaTokenType::Boolean:
    {
        const char* text = CFormulaTree::GetText(node);
        if (std::strcmp(text, "true") == 0)
            return NewConstant(1.0);
        if (std::strcmp(text, "false") == 0)
            return NewConstant(0.0);
        return nullptr;
    }
    case FormulaTokenType::Ident:
        // The argument count alone picks the kind of call, before the name is looked at. An
        // identifier with no arguments or more than three gives null.
        switch (CFormulaTree::GetChildCount(node))
        {
        case 1:
            return BuildUnaryCall(node);
        case 2:
            return BuildBinaryCall(node);
        case 3:
            return BuildTernaryCall(node);
        default:
            return nullptr;
        }
    // Tokens not handled above are tried as binary operators; FindOperator returns null for the
    // rest, which ends the build.
    default:
    {
        const IBinaryFunction* prototype = FindOperator(type);
        return prototype != nullptr ? BuildOperator(node, prototype->Clone()) : nullptr;
    }
    }
}

// Owns function from the first line on, as BuildComposition does, so an early return also deletes
// the clone. For 7 - 2, left holds 7 and right holds 2; keeping that order matters for difference,
// division, modulo and power.
template <class T> T* TLocalFormulaBuilder<T>::BuildOperator(FormulaNode node, IBinaryFunction* function)
{
    Owned<IBinaryFunction> combine(function);
    if (combine == nullptr || CFormulaTree::GetChildCount(node) != 2)
        return nullptr;
    // Both operands are always attempted.
    Owned<T> left(Build(CFormulaTree::GetChild(node, 0)));
    Owned<T> right(Build(CFormulaTree::GetChild(node, 1)));
    if (left == nullptr || right == nullptr)
        return nullptr;
    return TFormulaKind<T>::NewCombination(left, right, combine);
}

// The entry point for text. Null text, text that is not a formula, an unknown name and any
// exception all end in the same null result, so a caller cannot tell them apart.
template <class T> T* TLocalFormulaBuilder<T>::ParseAndBuild(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // The parser's own work is inside the try block too, so exceptions from parsing and from
    // building are both stopped here.
    try
    {
        // The tree's nodes belong to the parser objects, released after the build.
        const CFormulaTree tree(text);
        if (!tree.IsFormula())
            return nullptr;
        return Build(tree.GetRoot());
    }
    catch (...)
    {
        return nullptr; // whatever was built is already destroyed by its holders
    }
}

// A parameter node carries its name as the text of its single child, not as its own text. Any
// other child count gives null, which BuildParameter checks before comparing.
template <class T> const char* TLocalFormulaBuilder<T>::GetParameterName(FormulaNode node)
{
    if (CFormulaTree::GetChildCount(node) != 1)
        return nullptr;
    return CFormulaTree::GetText(CFormulaTree::GetChild(node, 0));
}

// Returns a borrowed prototype that the caller must clone. The comparison is case-sensitive, so
// Sin does not match sin.
template <class T> const IFunction* TLocalFormulaBuilder<T>::FindUnaryFunction(const char* name)
{
    for (const CUnaryName& entry : kUnaryNames)
    {
        if (std::strcmp(entry.name, name) == 0)
            return &entry.prototype();
    }
    return nullptr;
}

template <class T> const IBinaryFunction* TLocalFormulaBuilder<T>::FindBinaryFunction(const char* name)
{
    for (const CBinaryName& entry : kBinaryNames)
    {
        if (std::strcmp(entry.name, name) == 0)
            return &entry.prototype();
    }
    return nullptr;
}

template <class T> T* TLocalFormulaBuilder<T>::NewConstant(double value)
{
    return TFormulaKind<T>::NewConstant(value);
}

// The member templates are defined in this source file, so other files can link only against the
// kinds instantiated here. A further kind needs its own TFormulaKind specialisation as well as a
// line here.
template class TLocalFormulaBuilder<IConstant>;
template class TLocalFormulaBuilder<IFunction>;
template class TLocalFormulaBuilder<IBinaryFunction>;

} // namespace Corvel::Math
