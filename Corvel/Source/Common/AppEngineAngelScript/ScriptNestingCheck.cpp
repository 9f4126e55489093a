#include "AppEngineAngelScript/ScriptNestingCheck.h"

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

// Tokens whose operand or body the library parses and compiles one recursion deeper.
bool DeepensStatement(std::string_view token)
{
    static constexpr std::string_view kDeepening[] = {
        "if", "else", "for", "while", "do",  "switch", "try", "catch", "?",   "=",   "+=",
        "-=", "*=",   "/=",  "%=",    "**=", "&=",     "|=",  "^=",    "<<=", ">>=", ">>>=",
    };
    for (std::string_view deepening : kDeepening)
    {
        if (token == deepening)
            return true;
    }
    return false;
}

} // namespace

bool ScriptNestsWithinLimit(const AS_NAMESPACE_QUALIFIER asIScriptEngine& engine, const char* code,
                            std::size_t length, SScriptNestingExcess& excess)
{
    if (code == nullptr)
        return true;
    // Per open bracket, the statement chain within it; the first entry is the text's own level.
    std::vector<int> chains(1, 0);
    int depth = 0;
    // A statement ended; the chain at its level closes unless an "else" carries it on.
    bool chainMayClose = false;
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

        if (chainMayClose)
        {
            chainMayClose = false;
            if (token != "else")
            {
                depth -= chains.back();
                chains.back() = 0;
            }
        }
        if (kind != AS_NAMESPACE_QUALIFIER asTC_KEYWORD)
            continue;
        if (IsNestingOpener(token))
        {
            chains.push_back(0);
            ++depth;
        }
        else if (IsNestingCloser(token))
        {
            if (chains.size() > 1)
            {
                depth -= chains.back() + 1;
                chains.pop_back();
            }
            chainMayClose = token == "}";
        }
        else if (token == ";")
            chainMayClose = true;
        else if (DeepensStatement(token))
        {
            ++chains.back();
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
