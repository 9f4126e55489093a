/*
 * Checks a tokenizer that walks the pieces between separators in either direction. Empty pieces
 * count, so n separators give n + 1 tokens, but an empty text gives none. Forwards and Backwards
 * each collect one complete walk, and the table requires one to be the reverse of the other. The
 * remaining tests cover turning around in the middle, ending a walk early and which arguments the
 * constructor accepts.
 */
#include "Core/CStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using Corvel::Core::CCharString;
using Corvel::Core::CStringTokenizer;

namespace {

// The tokenizer refers to text, which has to outlive it. When a caller passes a literal, the
// temporary CCharString lives until this call has returned.
std::vector<std::string> Forwards(const CCharString& text, char separator)
{
    std::vector<std::string> tokens;
    CStringTokenizer tokenizer(text, separator);
    for (tokenizer.First(); !tokenizer.IsEnd(); tokenizer.Next())
        tokens.emplace_back(tokenizer.GetToken().GetString());
    return tokens;
}

std::vector<std::string> Backwards(const CCharString& text, char separator)
{
    std::vector<std::string> tokens;
    CStringTokenizer tokenizer(text, separator);
    // Stepping back past the first token also sets IsEnd, so the same loop condition serves both
    // directions.
    for (tokenizer.Last(); !tokenizer.IsEnd(); tokenizer.Previous())
        tokens.emplace_back(tokenizer.GetToken().GetString());
    return tokens;
}

TEST(CStringTokenizer, EveryPieceIsATokenInBothDirections)
{
    struct Case
    {
        const char* text;
        char separator;
        std::vector<std::string> tokens;
    };
    // Three commas in "a,b,,c" give four tokens, one of them empty, and a lone comma gives two
    // empty ones. A zero separator cannot occur inside a null-terminated text, so that case stays
    // in one piece.
    const Case cases[] = {
        {"a,b,,c", ',', {"a", "b", "", "c"}},
        {",", ',', {"", ""}},
        {"abc", ',', {"abc"}},
        {"", ',', {}},
        {",a", ',', {"", "a"}},
        {"a,", ',', {"a", ""}},
        {",,", ',', {"", "", ""}},
        {"level;gain;pan", ';', {"level", "gain", "pan"}},
        {"a\nbc", '\0', {"a\nbc"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Forwards(c.text, c.separator), c.tokens) << c.text;
        const std::vector<std::string> reversed(c.tokens.rbegin(), c.tokens.rend());
        EXPECT_EQ(Backwards(c.text, c.separator), reversed) << c.text;
    }
}

TEST(CStringTokenizer, TurningAroundMovesPastTheCurrentToken)
{
    const CCharString text("a,b,,c");
    CStringTokenizer tokenizer(text, ',');
    tokenizer.First();
    tokenizer.Next();
    EXPECT_STREQ(tokenizer.GetToken(), "b");
    // Previous after Next goes to the token before the current one and does not return b a second
    // time.
    tokenizer.Previous();
    EXPECT_STREQ(tokenizer.GetToken(), "a");
    tokenizer.Next();
    EXPECT_STREQ(tokenizer.GetToken(), "b");

    tokenizer.Last();
    EXPECT_STREQ(tokenizer.GetToken(), "c");
    tokenizer.Previous();
    EXPECT_STREQ(tokenizer.GetToken(), "");
    // The piece between the two commas is empty and reads just like the token after the end. Only
    // IsEnd tells them apart, so a loop must not stop on an empty token.
    EXPECT_FALSE(tokenizer.IsEnd());
    tokenizer.Next();
    EXPECT_STREQ(tokenizer.GetToken(), "c");
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.IsEnd());
}

TEST(CStringTokenizer, SetEndFinishesTheWalk)
{
    const CCharString text("a,b");
    CStringTokenizer tokenizer(text, ',');
    EXPECT_FALSE(tokenizer.IsEnd());
    tokenizer.First();
    tokenizer.SetEnd();
    EXPECT_TRUE(tokenizer.IsEnd());
    // After the end the token reads as an empty string, and First begins a new walk.
    EXPECT_STREQ(tokenizer.GetToken(), "");
    tokenizer.First();
    EXPECT_STREQ(tokenizer.GetToken(), "a");
}

// The tokenizer borrows its source: a temporary would be gone before the walk.
static_assert(!std::is_constructible_v<CStringTokenizer, const char*, char>);
static_assert(!std::is_constructible_v<CStringTokenizer, CCharString&&, char>);
// A named string is accepted, so the rejections above come from the arguments being temporaries or
// plain pointers.
static_assert(std::is_constructible_v<CStringTokenizer, const CCharString&, char>);

} // namespace
