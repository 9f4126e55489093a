#include "AppEngineAngelScript/ScriptNestingCheck.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace Corvel::AngelScriptEngine {

namespace {

bool IsNestingOpener(std::string_view token)
{
    return token == "(" || token == "[" || token == "{";
}

bool IsNestingCloser(std::string_view token)
{
    return token == ")" || token == "]" || token == "}";
}

bool IsOneOf(std::string_view token, std::initializer_list<std::string_view> words)
{
    for (std::string_view word : words)
    {
        if (token == word)
            return true;
    }
    return false;
}

// Statements whose body the library parses and compiles one recursion deeper; an
// "else" carries the chain on past the end of the statement before it.
bool DeepensStatement(std::string_view token)
{
    return IsOneOf(token, {"if", "else", "for", "while", "do", "switch", "try", "catch"});
}

// Operators whose right-hand side is parsed one recursion deeper, up to the next ',' or ';'.
bool DeepensOperand(std::string_view token)
{
    return IsOneOf(token,
                   {"?", "=", "+=", "-=", "*=", "/=", "%=", "**=", "&=", "|=", "^=", "<<=", ">>=", ">>>="});
}

// The chains open within one bracket level.
struct SNestingLevel
{
    int statements = 0;
    int operands = 0;
};

} // namespace

bool ScriptNestsWithinLimit(const AS_NAMESPACE_QUALIFIER asIScriptEngine& engine, const char* code,
                            std::size_t length, SScriptNestingExcess& excess)
{
    if (code == nullptr)
        return true;
    // Per open bracket, its chains; the first entry is the text's own level.
    std::vector<SNestingLevel> levels(1);
    int depth = 0;
    // A statement ended; its level's statement chain closes unless an "else" carries it on.
    bool statementMayClose = false;
    int row = 1;
    int column = 1;
    std::size_t position = 0;
    while (position < length && code[position] != '\0')
    {
        AS_NAMESPACE_QUALIFIER asUINT tokenLength = 0;
        const AS_NAMESPACE_QUALIFIER asETokenClass kind =
            engine.ParseToken(code + position, length - position, &tokenLength);
        if (tokenLength == 0)
            tokenLength = 1;
        const std::string_view token(code + position, tokenLength);
        const int tokenRow = row;
        const int tokenColumn = column;
        for (const char c : token)
        {
            if (c == '\n')
            {
                ++row;
                column = 1;
            }
            else
                ++column;
        }
        position += tokenLength;
        if (kind == AS_NAMESPACE_QUALIFIER asTC_WHITESPACE || kind == AS_NAMESPACE_QUALIFIER asTC_COMMENT)
            continue;

        SNestingLevel& level = levels.back();
        if (statementMayClose)
        {
            statementMayClose = false;
            if (token != "else")
            {
                depth -= level.statements;
                level.statements = 0;
            }
        }
        if (kind != AS_NAMESPACE_QUALIFIER asTC_KEYWORD)
            continue;
        if (IsNestingOpener(token))
        {
            levels.emplace_back();
            ++depth;
        }
        else if (IsNestingCloser(token))
        {
            if (levels.size() > 1)
            {
                depth -= level.statements + level.operands + 1;
                levels.pop_back();
            }
            statementMayClose = token == "}";
        }
        else if (token == ";" || token == ",")
        {
            depth -= level.operands;
            level.operands = 0;
            statementMayClose = token == ";";
        }
        else if (DeepensStatement(token))
        {
            ++level.statements;
            ++depth;
        }
        else if (DeepensOperand(token))
        {
            ++level.operands;
            ++depth;
        }
        if (depth > kScriptNestingLimit)
        {
            excess.row = tokenRow;
            excess.column = tokenColumn;
            return false;
        }
    }
    return true;
}

} // namespace Corvel::AngelScriptEngine
