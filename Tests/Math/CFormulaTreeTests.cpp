/*
 * Parses formula texts with CFormulaTree and checks both the trees it builds and the texts it
 * refuses. Describe walks a tree from its root and renders it as one string, and Parse wraps that
 * around a temporary tree, so most table rows compare a text with an expected string. Repeat,
 * Nested and Chain generate oversized inputs around the limits that CFormulaTree publishes. The
 * last tests bound the diagnostics written to stderr and run the same parses on several threads
 * against results computed beforehand on one.
 */
#include "Math/CFormulaTree.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace Corvel::Math;

const char* TypeName(FormulaTokenType type)
{
    // Indexed by the numeric value of FormulaTokenType, so the order of the names has to follow
    // the enumerators. A type added or moved there shifts the expected strings of the tests below.
    static constexpr std::array<const char*, 34> kNames = {
        "<invalid>",     "<EOR>",    "<DOWN>",    "<UP>",
        "PARAM",         "NEGATE",   "STRING",    "OR",
        "AND",           "EQUALS",   "NOTEQUALS", "LTH",
        "LTEQ",          "GT",       "GTEQ",      "PLUS",
        "MINUS",         "MULT",     "DIV",       "MOD",
        "POW",           "NOT",      "INTEGER",   "FLOAT",
        "DATETIME",      "BOOLEAN",  "IDENT",     "EscapeSequence",
        "UnicodeEscape", "HexDigit", "WS",        "'('",
        "')'",           "','"};
    // The unsigned conversion turns a negative value into a huge index, so the single comparison
    // below covers both ends of the table.
    const auto index = static_cast<std::size_t>(type);
    return index < kNames.size() ? kNames[index] : "?";
}

// TYPE'text'(children...), the text left out where it only repeats the type.
std::string Describe(FormulaNode node)
{
    const FormulaTokenType type = CFormulaTree::GetType(node);
    std::string result = TypeName(type);
    const char* text = CFormulaTree::GetText(node);
    // Nodes such as PARAM and NEGATE carry their type name as text, so they print bare: "-x"
    // becomes NEGATE(PARAM(IDENT'x')). Nodes made from the input, such as PLUS'+', keep the text,
    // which is how "a = b" and "a == b" stay distinguishable.
    if (std::strcmp(text, result.c_str()) != 0)
        result += "'" + std::string(text) + "'";
    const std::int32_t count = CFormulaTree::GetChildCount(node);
    if (count > 0)
    {
        result += "(";
        for (std::int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                result += ", ";
            // Recurses once per tree level, so the depth of the tree bounds the stack used here.
            result += Describe(CFormulaTree::GetChild(node, i));
        }
        result += ")";
    }
    return result;
}

// The nodes are read while the local tree is alive, and the returned string holds its own copy of
// their texts, so nothing refers to the tree after it is destroyed.
std::string Parse(const char* text)
{
    const CFormulaTree tree(text);
    return tree.IsFormula() ? Describe(tree.GetRoot()) : std::string("<not a formula>");
}

struct CTreeCase
{
    const char* text;
    const char* tree;
};

TEST(CFormulaTreeTest, BuildsTheTreesOfTheGrammar)
{
    // Rows worth knowing before touching the grammar: "^" groups to the left, so 2^3^2 is (2^3)^2;
    // a sign or a not binds tighter than "^", so -2^2 is (-2)^2; and "<" binds tighter than "==".
    // Parentheses leave no node of their own. A call is an IDENT with its arguments as children,
    // while a plain name is an IDENT under a PARAM, so "f()" and "x" differ even though neither
    // has arguments.
    const CTreeCase cases[] = {
        {"1 + 2 * 3", "PLUS'+'(INTEGER'1', MULT'*'(INTEGER'2', INTEGER'3'))"},
        {"(1 + 2) * 3", "MULT'*'(PLUS'+'(INTEGER'1', INTEGER'2'), INTEGER'3')"},
        {"2^3^2", "POW'^'(POW'^'(INTEGER'2', INTEGER'3'), INTEGER'2')"},
        {"1 < 2 < 3", "LTH'<'(LTH'<'(INTEGER'1', INTEGER'2'), INTEGER'3')"},
        {"8 / 4 % 3", "MOD'%'(DIV'/'(INTEGER'8', INTEGER'4'), INTEGER'3')"},
        {"x or y and z", "OR'or'(PARAM(IDENT'x'), AND'and'(PARAM(IDENT'y'), PARAM(IDENT'z')))"},
        {"a || b && c", "OR'||'(PARAM(IDENT'a'), AND'&&'(PARAM(IDENT'b'), PARAM(IDENT'c')))"},
        {"a = b", "EQUALS'='(PARAM(IDENT'a'), PARAM(IDENT'b'))"},
        {"a == b", "EQUALS'=='(PARAM(IDENT'a'), PARAM(IDENT'b'))"},
        {"a <> b", "NOTEQUALS'<>'(PARAM(IDENT'a'), PARAM(IDENT'b'))"},
        {"a != b", "NOTEQUALS'!='(PARAM(IDENT'a'), PARAM(IDENT'b'))"},
        {"a <= b >= c", "GTEQ'>='(LTEQ'<='(PARAM(IDENT'a'), PARAM(IDENT'b')), PARAM(IDENT'c'))"},
        {"a < b == c > d",
         "EQUALS'=='(LTH'<'(PARAM(IDENT'a'), PARAM(IDENT'b')), GT'>'(PARAM(IDENT'c'), PARAM(IDENT'd')))"},
        {"-2^2", "POW'^'(NEGATE(INTEGER'2'), INTEGER'2')"},
        {"-x^2", "POW'^'(NEGATE(PARAM(IDENT'x')), INTEGER'2')"},
        {"!a^b", "POW'^'(NOT'!'(PARAM(IDENT'a')), PARAM(IDENT'b'))"},
        {"not (a)", "NOT'not'(PARAM(IDENT'a'))"},
        {"2--3", "MINUS'-'(INTEGER'2', NEGATE(INTEGER'3'))"},
        {"2^-1", "POW'^'(INTEGER'2', NEGATE(INTEGER'1'))"},
        {"x", "PARAM(IDENT'x')"},
        {"f(x)", "IDENT'f'(PARAM(IDENT'x'))"},
        {"f()", "IDENT'f'"},
        {"f(1, g(2), -y)", "IDENT'f'(INTEGER'1', IDENT'g'(INTEGER'2'), NEGATE(PARAM(IDENT'y')))"},
        {"dsp.sample_rate * 2", "MULT'*'(PARAM(IDENT'dsp.sample_rate'), INTEGER'2')"},
        {"bands[1].gain", "PARAM(IDENT'bands[1].gain')"},
        {"$tmp + a.b.c", "PLUS'+'(PARAM(IDENT'$tmp'), PARAM(IDENT'a.b.c'))"},
        {".5", "FLOAT'.5'"},
        {"12.0 + 0.25", "PLUS'+'(FLOAT'12.0', FLOAT'0.25')"},
        {"'it\\'s'", "STRING''it\\'s''"},
        {"'\\u00e9\\n' + 'caf\xc3\xa9'", "PLUS'+'(STRING''\\u00e9\\n'', STRING''caf\xc3\xa9'')"},
        {"#2020-01-01#", "DATETIME'#2020-01-01#'"},
        {"true or false", "OR'or'(BOOLEAN'true', BOOLEAN'false')"},
        {"1\t+\n2\f*\r3", "PLUS'+'(INTEGER'1', MULT'*'(INTEGER'2', INTEGER'3'))"},
        // A stray character between complete tokens is dropped by the lexer, and
        // a lone "&" or "|" takes the character after it along.
        {"1 + 2 ?", "PLUS'+'(INTEGER'1', INTEGER'2')"},
        {"1 & 2", "INTEGER'1'"},
        {"1 |2+", "INTEGER'1'"},
        {"1 +|2 3", "PLUS'+'(INTEGER'1', INTEGER'3')"},
    };
    for (const CTreeCase& c : cases)
        EXPECT_EQ(Parse(c.text), c.tree) << c.text;
}

TEST(CFormulaTreeTest, KeywordsNeedAnEndOfIdentifier)
{
    // Each is one identifier; keywords are case-sensitive.
    const char* identifiers[] = {"order", "andy", "nothing", "trueness", "false_alarm", "or2", "not.x",
                                 "AND",   "True", "NOT",     "e"};
    for (const char* text : identifiers)
        EXPECT_EQ(Parse(text), "PARAM(IDENT'" + std::string(text) + "')") << text;

    // A parenthesis ends the keyword just as a blank does, so this is an operator with a
    // parenthesised operand and not a call of a function named "and".
    EXPECT_EQ(Parse("a and(b)"), "AND'and'(PARAM(IDENT'a'), PARAM(IDENT'b'))");
    EXPECT_EQ(Parse("true"), "BOOLEAN'true'");
}

TEST(CFormulaTreeTest, RejectsTextsThatAreNotFormulas)
{
    // Several rows are near misses of accepted texts. "5." fails although ".5" and "12.0" parse,
    // so digits are required after the point. "--2" and "not not x" fail because an operand takes
    // one prefix operator, whereas "2--3" is a subtraction of a negated 3. "or der" fails although
    // "order" is an identifier.
    const char* texts[] = {
        "",         "   ",    "5.",     "1e3",     "x y",   "2 3",      "2x",     "--2",       "not not x",
        "-!x",      "f(,)",   "f(x,)",  "or der",  "'\\q'", "'a\tb'",   "&",      "| 1",       "(1",
        "1)",       "(1 + 2", "f(1",    "1 +",     "* 2",   "'unended", "#2020",  "'\\u12g4'", "()",
        "\xc3\xa9", "x 'a'",  "f(x) y", "1 2 + 3", ",",     "not",      "sin + ",
    };
    for (const char* text : texts)
        EXPECT_EQ(Parse(text), "<not a formula>") << text;

    // A null text is accepted by the constructor and counts as no formula, with a null root.
    const CFormulaTree none(nullptr);
    EXPECT_FALSE(none.IsFormula());
    EXPECT_EQ(none.GetRoot(), nullptr);
}

TEST(CFormulaTreeTest, NodeAccessorsTolerateNullAndRange)
{
    // The root has exactly one child, so index 1 is the first one past the end.
    const CFormulaTree tree("f(1)");
    ASSERT_TRUE(tree.IsFormula());
    EXPECT_EQ(CFormulaTree::GetChild(tree.GetRoot(), 1), nullptr);
    EXPECT_EQ(CFormulaTree::GetChild(tree.GetRoot(), -1), nullptr);
    EXPECT_EQ(CFormulaTree::GetType(nullptr), FormulaTokenType::Invalid);
    EXPECT_STREQ(CFormulaTree::GetText(nullptr), "");
    EXPECT_EQ(CFormulaTree::GetChildCount(nullptr), 0);
}

// Reserving the final size first lets the loop append without reallocating; a count of 0 gives an
// empty string.
std::string Repeat(const std::string& unit, std::size_t count)
{
    std::string result;
    result.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        result += unit;
    return result;
}

// Depth 2 gives "((1))".
std::string Nested(std::size_t depth)
{
    return Repeat("(", depth) + "1" + Repeat(")", depth);
}

// Three operands give "1+1+1". Because "+" groups to the left, each further operand puts one more
// PLUS on top, so that text is three levels deep and the operand count equals the depth of the
// tree. At least one operand is required, since the subtraction is unsigned.
std::string Chain(std::size_t operands)
{
    return "1" + Repeat("+1", operands - 1);
}

enum class Expect
{
    Formula,
    NotFormula,
    Either, // only surviving matters
};

struct CHostileCase
{
    const char* name;
    // Held as std::string because most texts are computed and some contain a NUL, which a plain
    // literal pointer could not carry with its length.
    std::string text;
    Expect expect;
};

// Formula text comes from skins; none of these may crash or exhaust the stack.
TEST(CFormulaTreeTest, SurvivesHostileTexts)
{
    // Starts at 1 because a NUL would end the text before the other bytes were reached.
    std::string allBytes;
    for (int c = 1; c < 256; ++c)
        allBytes += static_cast<char>(c);
    // The explicit length keeps the characters after the NUL. The literal is split because "\02"
    // would be read as a single octal escape.
    const std::string withNul("1+\0"
                              "2",
                              4);
    const std::string leadingNul("\0"
                                 "1",
                                 2);

    // Limits are tested from both sides: kMaxLength - 1 blanks plus "1" is exactly kMaxLength
    // characters and parses, one blank more does not. The row with 100 closing parentheses first
    // checks that they earn no credit towards deeper nesting afterwards. In the control character
    // row the literal is split so that the digit 2 does not become part of the hex escape.
    const CHostileCase cases[] = {
        {"nesting at the limit", Nested(CFormulaTree::kMaxNesting), Expect::Formula},
        {"nesting past the limit", Nested(CFormulaTree::kMaxNesting + 1), Expect::NotFormula},
        {"deep nesting", Nested(30000), Expect::NotFormula},
        {"deep nesting of calls", Repeat("f(", 20000) + "1" + Repeat(")", 20000), Expect::NotFormula},
        {"deep negations", Repeat("-(", 20000) + "1" + Repeat(")", 20000), Expect::NotFormula},
        {"deep nesting past the length limit", Nested(100000), Expect::NotFormula},
        {"unbalanced opening", Repeat("(", 50000), Expect::NotFormula},
        {"unbalanced closing", "1" + Repeat(")", 50000), Expect::NotFormula},
        {"closing then opening", Repeat(")", 100) + Nested(CFormulaTree::kMaxNesting + 1),
         Expect::NotFormula},
        {"parentheses inside a string", "'" + Repeat("(", 1000) + "'", Expect::Formula},
        {"parentheses after a broken string", "'\\q" + Repeat("(", 1000) + "1'", Expect::NotFormula},
        {"chain at the depth limit", Chain(CFormulaTree::kMaxDepth), Expect::Formula},
        {"chain past the depth limit", Chain(CFormulaTree::kMaxDepth + 1), Expect::NotFormula},
        {"long chain past depth", Chain(20000), Expect::NotFormula},
        {"long power chain", "2" + Repeat("^2", 20000), Expect::NotFormula},
        {"huge integer", Repeat("9", 5000), Expect::Formula},
        {"huge float", "0." + Repeat("1", 5000), Expect::Formula},
        {"long identifier", Repeat("a", 60000), Expect::Formula},
        {"long call name", Repeat("b", 60000) + "(1)", Expect::Formula},
        {"text at the length limit", Repeat(" ", CFormulaTree::kMaxLength - 1) + "1", Expect::Formula},
        {"text past the length limit", Repeat(" ", CFormulaTree::kMaxLength) + "1", Expect::NotFormula},
        {"many stray characters", Repeat("?", CFormulaTree::kMaxLength), Expect::NotFormula},
        {"every byte value", allBytes, Expect::Either},
        {"NUL ends the text", withNul, Expect::NotFormula},
        {"NUL after a formula", std::string("7\0garbage(((", 12), Expect::Formula},
        {"leading NUL", leadingNul, Expect::NotFormula},
        {"unterminated string", "'" + Repeat("x", 10000), Expect::NotFormula},
        {"unterminated date", "#" + Repeat("(", 10000), Expect::NotFormula},
        {"many commas", "f(" + Repeat("1,", 20000) + "1)", Expect::Formula},
        {"many empty arguments", "f(" + Repeat(",", 20000) + ")", Expect::NotFormula},
        {"many operators", Repeat("+", 20000), Expect::NotFormula},
        {"control characters",
         "1\x01+\x02"
         "2\x0b",
         Expect::Formula},
    };
    for (const CHostileCase& c : cases)
    {
        // Passing c_str() means the parser sees the text up to its first NUL: "1+" for the row
        // where NUL ends the text, which is incomplete, and "7" for the row with garbage behind
        // it, which is a formula.
        const CFormulaTree tree(c.text.c_str());
        // For Either, building and destroying the tree is the whole check.
        if (c.expect != Expect::Either)
        {
            EXPECT_EQ(tree.IsFormula(), c.expect == Expect::Formula) << c.name;
        }
    }
}

TEST(CFormulaTreeTest, DiagnosticsOfAHostileTextStayBounded)
{
    const std::string text = Repeat("?", 20000);
    // Capturing has to start before the tree is built, as the lexer reports during construction.
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the tree before the capture is collected, so output from its
        // destructor would count as well.
        const CFormulaTree tree(text.c_str());
        EXPECT_FALSE(tree.IsFormula());
    }
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    // Every lexer diagnostic repeats the text; a few of them are reported, not 20000.
    EXPECT_FALSE(diagnostics.empty());
    // The bound is 40 * 20000 = 800000 bytes; one report per stray character would come to 20000 *
    // 20000 = 400 million.
    EXPECT_LT(diagnostics.size(), 40 * text.size());
}

TEST(CFormulaTreeTest, ParsesOnSeveralThreadsAtOnce)
{
    // "5." and "x y" are no formulas, so the error path runs concurrently too.
    const char* texts[] = {"1 + 2 * 3", "f(x, -y) or z", "5.", "2^3^2", "((a))", "x y"};
    std::vector<std::string> expected;
    for (const char* text : texts)
        expected.push_back(Parse(text));

    constexpr int kThreads = 4;
    // Sized before the threads start: each one appends to its own element, and the outer vector
    // never reallocates under them.
    std::vector<std::vector<std::string>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The index is captured by value because the loop goes on changing it; the rest may be
        // captured by reference since the threads are joined before those locals go away.
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 10; ++round)
                {
                    for (const char* text : texts)
                        results[t].push_back(Parse(text));
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (int t = 0; t < kThreads; ++t)
    {
        // Ten rounds of six texts make 60 results per thread. They repeat in the order of the
        // texts, so result 7 is compared with expected[7 % 6], the second text.
        ASSERT_EQ(results[t].size(), 10 * expected.size());
        for (std::size_t i = 0; i < results[t].size(); ++i)
            EXPECT_EQ(results[t][i], expected[i % expected.size()]);
    }
}

} // namespace
