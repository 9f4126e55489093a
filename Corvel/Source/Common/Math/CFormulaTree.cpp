#include "Math/CFormulaTree.h"

#include <atomic>
#include <cstring>

// Last: the generated headers define EOF and the token names as macros.
#include "FormulaLexer.h"
#include "FormulaParser.h"

namespace Corvel::Math
{

static_assert(static_cast<int>(FormulaTokenType::Param) == PARAM);
static_assert(static_cast<int>(FormulaTokenType::Negate) == NEGATE);
static_assert(static_cast<int>(FormulaTokenType::String) == STRING);
static_assert(static_cast<int>(FormulaTokenType::Or) == OR);
static_assert(static_cast<int>(FormulaTokenType::Pow) == POW);
static_assert(static_cast<int>(FormulaTokenType::Not) == NOT);
static_assert(static_cast<int>(FormulaTokenType::Integer) == INTEGER);
static_assert(static_cast<int>(FormulaTokenType::Ident) == IDENT);
static_assert(static_cast<int>(FormulaTokenType::WhiteSpace) == WS);
static_assert(static_cast<int>(FormulaTokenType::OpenParenthesis) == T__31);
static_assert(static_cast<int>(FormulaTokenType::Comma) == T__33);

namespace
{

using DisplayError = void (*)(pANTLR3_BASE_RECOGNIZER, pANTLR3_UINT8*);

// The runtime's own reporters, the same for every lexer and every parser.
std::atomic<DisplayError> g_LexerDisplay{nullptr};
std::atomic<DisplayError> g_ParserDisplay{nullptr};

// The runtime prints the rest of the text with every lexer diagnostic; a text
// full of stray characters would print a quadratic amount. Only the first few
// errors of a recognizer are shown; all of them are still counted.
constexpr ANTLR3_UINT32 kMaxDiagnostics = 8;

void DisplayFirstErrors(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames)
{
    if (recognizer->state->errorCount > kMaxDiagnostics)
        return;
    const DisplayError display =
        recognizer->type == ANTLR3_TYPE_LEXER ? g_LexerDisplay.load() : g_ParserDisplay.load();
    if (display != nullptr)
        display(recognizer, tokenNames);
}

void LimitDiagnostics(pANTLR3_BASE_RECOGNIZER recognizer, std::atomic<DisplayError>& original)
{
    if (recognizer->displayRecognitionError != &DisplayFirstErrors)
    {
        original.store(recognizer->displayRecognitionError);
        recognizer->displayRecognitionError = &DisplayFirstErrors;
    }
}

// The deepest run of open parentheses among the tokens. Error recovery never
// consumes a ")" that an open parenthesis still expects, so the parser's rule
// recursion stays within this bound.
std::int32_t ParenthesisNesting(pANTLR3_COMMON_TOKEN_STREAM tokens)
{
    pANTLR3_VECTOR buffer = tokens->getTokens(tokens);
    if (buffer == nullptr)
        return 0;
    std::int32_t depth = 0;
    std::int32_t deepest = 0;
    for (ANTLR3_UINT32 i = 0; i < buffer->count; ++i)
    {
        auto* token = static_cast<pANTLR3_COMMON_TOKEN>(buffer->get(buffer, i));
        if (token == nullptr)
            continue;
        const ANTLR3_UINT32 type = token->getType(token);
        if (type == T__31)
        {
            if (++depth > deepest)
                deepest = depth;
        }
        else if (type == T__32 && depth > 0)
        {
            --depth;
        }
    }
    return deepest;
}

// Stops looking as soon as the limit is passed, so its own recursion is bounded.
bool IsWithinDepth(pANTLR3_BASE_TREE node, std::int32_t remaining)
{
    if (remaining <= 0)
        return false;
    const ANTLR3_UINT32 count = node->getChildCount(node);
    for (ANTLR3_UINT32 i = 0; i < count; ++i)
    {
        auto* child = static_cast<pANTLR3_BASE_TREE>(node->getChild(node, i));
        if (child != nullptr && !IsWithinDepth(child, remaining - 1))
            return false;
    }
    return true;
}

} // namespace

CFormulaTree::CFormulaTree(const char* text)
{
    if (text != nullptr)
        Parse(text);
}

CFormulaTree::~CFormulaTree()
{
    Release();
}

void CFormulaTree::Parse(const char* text)
{
    const std::size_t length = strnlen(text, static_cast<std::size_t>(kMaxLength) + 1);
    if (length > static_cast<std::size_t>(kMaxLength))
        return;

    // The runtime takes the text as writable bytes but only reads it in place.
    auto* bytes = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text));
    m_pInput = antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(length), bytes);
    if (m_pInput == nullptr)
        return;
    m_pLexer = FormulaLexerNew(m_pInput);
    if (m_pLexer == nullptr)
        return;
    LimitDiagnostics(m_pLexer->pLexer->rec, g_LexerDisplay);
    m_pTokens = antlr3CommonTokenStreamSourceNew(1025, TOKENSOURCE(m_pLexer));
    if (m_pTokens == nullptr)
        return;

    // The first look-ahead buffers every token of the text.
    m_pTokens->tstream->_LT(m_pTokens->tstream, 1);
    if (ParenthesisNesting(m_pTokens) > kMaxNesting)
        return;

    m_pParser = FormulaParserNew(m_pTokens);
    if (m_pParser == nullptr)
        return;
    LimitDiagnostics(m_pParser->pParser->rec, g_ParserDisplay);
    const FormulaParser_expression_return result = m_pParser->expression(m_pParser);
    if (m_pParser->pParser->rec->state->errorCount != 0 || result.tree == nullptr)
        return;
    if (!IsWithinDepth(result.tree, kMaxDepth))
        return;
    m_pRoot = result.tree;
}

void CFormulaTree::Release()
{
    m_pRoot = nullptr;
    if (m_pParser != nullptr)
        m_pParser->free(m_pParser);
    if (m_pTokens != nullptr)
        m_pTokens->free(m_pTokens);
    if (m_pLexer != nullptr)
        m_pLexer->free(m_pLexer);
    if (m_pInput != nullptr)
        m_pInput->close(m_pInput);
    m_pParser = nullptr;
    m_pTokens = nullptr;
    m_pLexer = nullptr;
    m_pInput = nullptr;
}

FormulaTokenType CFormulaTree::GetType(FormulaNode node)
{
    if (node == nullptr)
        return FormulaTokenType::Invalid;
    return static_cast<FormulaTokenType>(node->getType(node));
}

const char* CFormulaTree::GetText(FormulaNode node)
{
    if (node == nullptr)
        return "";
    pANTLR3_STRING text = node->getText(node);
    if (text == nullptr || text->chars == nullptr)
        return "";
    return reinterpret_cast<const char*>(text->chars);
}

std::int32_t CFormulaTree::GetChildCount(FormulaNode node)
{
    if (node == nullptr)
        return 0;
    return static_cast<std::int32_t>(node->getChildCount(node));
}

FormulaNode CFormulaTree::GetChild(FormulaNode node, std::int32_t index)
{
    if (node == nullptr || index < 0 || index >= GetChildCount(node))
        return nullptr;
    return static_cast<FormulaNode>(node->getChild(node, static_cast<ANTLR3_UINT32>(index)));
}

} // namespace Corvel::Math
