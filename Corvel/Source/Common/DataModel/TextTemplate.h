#pragma once

#include "Core/CCharString.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// Renders a text template: "{{" stands for "{", and each "{token}" is handed to the
// replacer (token text with its braces, output text), which appends the token's text and
// tells whether it knew the token. An unknown token's "{" stays literal and the search goes
// on behind it, so a known token inside an unknown one is still replaced; a "{" without a
// closing brace stays literal too, and later "{{" still stand for "{".
template <class Replacer>
void RenderTextTemplate(const Core::CCharString& textTemplate, Core::CCharString& output,
                        Replacer&& replace)
{
    const char* source = textTemplate.GetString();
    const std::int32_t length = textTemplate.GetLength();
    std::int32_t literalStart = 0;
    std::int32_t search = 0;
    // False once a "{" found no "}" after it: none follows a later "{" either.
    bool closable = true;
    Core::CCharString token;
    while (search < length)
    {
        const std::int32_t open = textTemplate.Find('{', search);
        if (open < 0)
            break;
        if (open + 1 < length && source[open + 1] == '{')
        {
            output.AppendBytes(source + literalStart, open + 1 - literalStart);
            literalStart = search = open + 2;
            continue;
        }
        const std::int32_t close = closable ? textTemplate.Find('}', open + 1) : -1;
        if (close < 0)
        {
            // The literal text keeps this "{"; the search goes on for escapes.
            closable = false;
            search = open + 1;
            continue;
        }
        token.AssignSubString(textTemplate, open, close);
        output.AppendBytes(source + literalStart, open - literalStart);
        if (replace(static_cast<const char*>(token), output))
        {
            literalStart = search = close + 1;
        }
        else
        {
            output.Append("{");
            literalStart = search = open + 1;
        }
    }
    if (literalStart < length)
        output.AppendBytes(source + literalStart, length - literalStart);
}

} // namespace Corvel::DataModel::Objects
