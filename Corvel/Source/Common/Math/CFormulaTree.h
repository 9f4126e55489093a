#pragma once

#include <cstdint>

// The generated recognizers and the runtime stay out of this header: their
// headers define macros (EOF, OR, NOT, ...) that clash with ordinary code.
struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct FormulaLexer_Ctx_struct;
struct FormulaParser_Ctx_struct;

namespace Corvel::Math
{

// The token types of the formula language, as the generated recognizers number them.
enum class FormulaTokenType : std::int32_t
{
    Invalid = 0,
    Param = 4,
    Negate = 5,
    String = 6,
    Or = 7,
    And = 8,
    Equals = 9,
    NotEquals = 10,
    LowerThan = 11,
    LowerThanEqual = 12,
    GreaterThan = 13,
    GreaterThanEqual = 14,
    Plus = 15,
    Minus = 16,
    Mult = 17,
    Div = 18,
    Mod = 19,
    Pow = 20,
    Not = 21,
    Integer = 22,
    Float = 23,
    DateTime = 24,
    Boolean = 25,
    Ident = 26,
    EscapeSequence = 27,
    UnicodeEscape = 28,
    HexDigit = 29,
    WhiteSpace = 30,
    OpenParenthesis = 31,
    CloseParenthesis = 32,
    Comma = 33,
};

// A node of a formula's syntax tree; it belongs to the CFormulaTree that made it.
using FormulaNode = ANTLR3_BASE_TREE_struct*;

// One parse of a formula text. The parser objects own the tree's nodes, so the
// tree is used while this object lives; they are released in reverse order of
// creation. The text is read in place and must outlive the object.
class CFormulaTree
{
public:
    // Formula text is outside input: longer texts, deeper parentheses or deeper
    // trees are not formulas, so that neither the recursive parser nor the
    // recursive function objects built from the tree can exhaust the stack.
    static constexpr std::int32_t kMaxLength = 65536;
    static constexpr std::int32_t kMaxNesting = 64;
    static constexpr std::int32_t kMaxDepth = 256;

    // Parses at once; a null text is not parsed at all.
    explicit CFormulaTree(const char* text);
    ~CFormulaTree();
    CFormulaTree(const CFormulaTree&) = delete;
    CFormulaTree& operator=(const CFormulaTree&) = delete;

    // True when the parser reported no syntax error and the tree is within the limits.
    bool IsFormula() const { return m_pRoot != nullptr; }
    // Null unless IsFormula.
    FormulaNode GetRoot() const { return m_pRoot; }

    static FormulaTokenType GetType(FormulaNode node);
    // Never null: the token's text as written ("PARAM" and "NEGATE" for the imaginary nodes).
    static const char* GetText(FormulaNode node);
    static std::int32_t GetChildCount(FormulaNode node);
    // Null for an index out of range.
    static FormulaNode GetChild(FormulaNode node, std::int32_t index);

private:
    void Parse(const char* text);
    void Release();

    ANTLR3_INPUT_STREAM_struct* m_pInput = nullptr;
    FormulaLexer_Ctx_struct* m_pLexer = nullptr;
    ANTLR3_COMMON_TOKEN_STREAM_struct* m_pTokens = nullptr;
    FormulaParser_Ctx_struct* m_pParser = nullptr;
    FormulaNode m_pRoot = nullptr;
};

} // namespace Corvel::Math
