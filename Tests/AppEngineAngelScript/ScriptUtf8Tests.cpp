/*
 * Runs short AngelScript programs against the utf8 functions and iterator that RegisterScriptUtf8
 * adds to a test engine, and calls the C++ validation and repair functions directly. Scripts
 * report through record(), and the recorded strings are compared in order with a literal list, so
 * one list checks both the characters and the byte indexes. The fixture registers the add-on in
 * its constructor, before RunMain builds a script. The whole suite runs once for each value of the
 * bool parameter, which goes to the engine unchanged.
 */
#include "AppEngineAngelScript/ScriptUtf8.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/AppEngineAngelScript/ScriptAddOnTestEngine.h"

namespace Corvel::AngelScriptEngine {
namespace {

using Strings = std::vector<std::string>;

// The bytes are spelled out so that the expectations do not depend on the encoding of the source.
// The euro sign takes three bytes and e acute two, which the byte indexes in the tests rely on.
const std::string kEuro = "\xE2\x82\xAC";
const std::string kEAcute = "\xC3\xA9";
const std::string kReplacement = "\xEF\xBF\xBD";

class ScriptUtf8Tests : public ::testing::TestWithParam<bool>
{
protected:
    // EXPECT rather than ASSERT, because an ASSERT returns from the function and cannot be used in
    // a constructor.
    ScriptUtf8Tests() : m_Engine(GetParam()) { EXPECT_EQ(m_Engine.Register(RegisterScriptUtf8), 0); }

    // Runs the body of "void main()"; the values it recorded.
    Strings RunMain(const std::string& body, int expected = asEXECUTION_FINISHED)
    {
        // The newline before the closing brace lets a body end in a line comment without
        // swallowing the brace.
        EXPECT_TRUE(m_Engine.Build("void main() {\n" + body + "\n}"))
            << ::testing::PrintToString(m_Engine.Messages());
        EXPECT_EQ(m_Engine.Run("void main()"), expected) << m_Engine.Exception();
        return m_Engine.Records();
    }

    TestSupport::CAddOnTestEngine m_Engine;
};

// The text a, é, € as a script literal.
const char* const kText = R"(const string text = "a\xC3\xA9\xE2\x82\xAC";)"
                          "\n";

TEST_P(ScriptUtf8Tests, WalksForwardWithByteIndexes)
{
    // The raw literal in kText leaves the \x escapes to the script compiler. The text is six bytes
    // long: a at 0, e acute at 1 and 2, the euro sign at 3 to 5.
    const Strings records = RunMain(std::string(kText) + R"(
        utf8::iterator it(text);
        record(it.first()); record("" + it.index());
        record(it.next()); record("" + it.index());
        record(it.next()); record("" + it.index());
        record(it.next()); record("" + it.index());)");
    // The index is the first byte of the current character, not its ordinal: the third character
    // answers 3. Stepping past the end gives an empty string and -1.
    EXPECT_EQ(records, (Strings{"a", "0", kEAcute, "1", kEuro, "3", "", "-1"}));
}

TEST_P(ScriptUtf8Tests, WalksBackFromTheEndAndOutOfTheText)
{
    const Strings records = RunMain(std::string(kText) + R"(
        utf8::iterator it(text);
        it.first(); it.next(); it.next(); it.next(); // at the end
        record(it.previous()); record("" + it.index());
        record(it.previous(2)); record("" + it.index());
        record(it.previous()); record("" + it.index());
        record(it.next()); record("" + it.index());)");
    // From the end, one step back is the euro sign, and two more skip e acute and land on a. One
    // further leaves the text, yet the iterator stays usable: next() enters again at byte 0.
    EXPECT_EQ(records, (Strings{kEuro, "3", "a", "0", "", "-1", "a", "0"}));
}

TEST_P(ScriptUtf8Tests, StepsFromBeforeTheFirstCharacter)
{
    // A new iterator stands before the first character, so next(2) answers the second one. Zero
    // steps differ by direction: next(0) stays outside with -1, while previous(0) answers the
    // first character at index 0.
    const Strings records = RunMain(std::string(kText) + R"(
        utf8::iterator one(text); record(one.next());
        utf8::iterator two(text); record(two.next(2));
        utf8::iterator zero(text); record(zero.next(0)); record("" + zero.index());
        utf8::iterator back(text); record(back.previous(0)); record("" + back.index());
        utf8::iterator last(text); record(last.last()); record("" + last.index());
        utf8::iterator empty; record(empty.last()); record("" + empty.index());
        record(empty.first()); record("" + empty.index());)");
    EXPECT_EQ(records, (Strings{"a", kEAcute, "", "-1", "a", "0", kEuro, "3", "", "-1", "", "-1"}));
}

TEST_P(ScriptUtf8Tests, CopiesContinueFromTheSameCharacter)
{
    const Strings records = RunMain(std::string(kText) + R"(
        utf8::iterator it(text); it.next(); it.next();
        utf8::iterator copy(it);
        record(it.next()); record(it.next());
        record(copy.next()); record("" + copy.index());)");
    // The copy is taken on e acute. The original then runs to the end, and the copy still finds
    // the euro sign at 3, so the two share no position.
    EXPECT_EQ(records, (Strings{kEuro, "", kEuro, "3"}));
}

TEST_P(ScriptUtf8Tests, StopsBeforeALoneContinuationByte)
{
    // The script literal is split before b because b is a hex digit and could be read as part of
    // the escape.
    const Strings records = RunMain(R"(
        const string text = "a\x80" "b";
        utf8::iterator it(text);
        record(it.next()); record(it.next()); record("" + it.index());
        record(it.next()); record("" + it.index());
        record(utf8::isValid(text) ? "valid" : "invalid");
        record(utf8::replaceInvalid(text));)");
    // The failed step leaves the index at 1, on the broken byte, and repeating it does not move
    // on. A loop that skips bad bytes cannot rely on next() alone.
    EXPECT_EQ(records, (Strings{"a", "", "1", "", "1", "invalid", "a" + kReplacement + "b"}));
}

TEST_P(ScriptUtf8Tests, AnswersTheNulCharacterAsOneByte)
{
    // The zero is assigned by index, and both lengths must count it, so the text may not be
    // treated as ending at a NUL.
    const Strings records = RunMain(R"(
        string text = "x"; text[0] = 0;
        utf8::iterator it(text); string c = it.next();
        record("" + c.length()); record("" + utf8::length(text));)");
    EXPECT_EQ(records, (Strings{"1", "1"}));
}

// A failed step back leaves the position where the step stopped: at the start of the
// text on a leading continuation byte (the state stays), at the lead byte of a
// sequence cut short (out of room: before the first character).
TEST_P(ScriptUtf8Tests, StepsBackOverBrokenSequences)
{
    const Strings records = RunMain(R"(
        utf8::iterator lead("\x80" "a");
        record(lead.last()); record("" + lead.index());
        record(lead.previous()); record("" + lead.index());
        record(lead.next()); record("" + lead.index());
        utf8::iterator cut("a\xE2\x82");
        record(cut.last()); record("" + cut.index());
        record(cut.next()); record("" + cut.index());)");
    // After last() fails on the cut sequence the index reads -1, but next() answers 1 and not 0:
    // the position was kept at the lead byte E2, so the walk does not restart at a.
    EXPECT_EQ(records, (Strings{"a", "1", "", "0", "", "0", "", "-1", "", "1"}));
}

// One row drives three functions: validity, repair and the script's length().
struct Utf8TextCase
{
    const char* name;
    std::string text;
    bool valid;
    std::string repaired;
    int length; // -1: a script exception
};

TEST_P(ScriptUtf8Tests, ValidatesRepairsAndCountsText)
{
    // One replacement stands for a whole broken sequence, not for each byte: ED A0 80 is three
    // bytes and F4 90 80 80 four, and both become a single U+FFFD. Literals are split where the
    // next letter could extend a hex escape.
    const Utf8TextCase cases[] = {
        {"empty", "", true, "", 0},
        {"euro", kEuro, true, kEuro, 1},
        {"mixed", "a" + kEAcute + kEuro, true, "a" + kEAcute + kEuro, 3},
        {"lone continuation",
         "a\x80"
         "b",
         false, "a" + kReplacement + "b", -1},
        {"cut three-byte sequence", "ab\xE2\x82", false, "ab" + kReplacement, -1},
        {"overlong slash",
         "\xC0\xAF"
         "x",
         false, kReplacement + "x", -1},
        {"surrogate", "\xED\xA0\x80", false, kReplacement, -1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, kReplacement, -1},
        {"invalid lead byte",
         "\xFF"
         "a",
         false, kReplacement + "a", -1},
    };
    for (const Utf8TextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
        EXPECT_EQ(ReplaceInvalidUtf8(c.text), c.repaired);
    }
    // length: a script exception for broken text, the code point count otherwise.
    ASSERT_TRUE(m_Engine.Build("uint count(const string &in text) { return utf8::length(text); }"));
    // Called by hand so that the broken bytes reach the script as an argument instead of through a
    // script literal.
    asIScriptFunction* count = m_Engine.Engine()->GetModule("test")->GetFunctionByName("count");
    asIScriptContext* context = m_Engine.Engine()->CreateContext();
    for (const Utf8TextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One context serves all rows, so it is prepared anew before every run, also after one
        // that ended in an exception.
        context->Prepare(count);
        // A local copy, because SetArgObject takes a non-const pointer and the row is const. It
        // has to live until Execute has returned.
        std::string argument = c.text;
        context->SetArgObject(0, &argument);
        const int result = context->Execute();
        if (c.length < 0)
        {
            EXPECT_EQ(result, asEXECUTION_EXCEPTION);
        }
        else
        {
            ASSERT_EQ(result, asEXECUTION_FINISHED) << context->GetExceptionString();
            EXPECT_EQ(context->GetReturnDWord(), static_cast<asDWORD>(c.length));
        }
    }
    context->Release();
}

TEST_P(ScriptUtf8Tests, ScriptsCatchTheLengthException)
{
    // The run still ends as finished, and "counted" is missing because the exception leaves the
    // try block before that call.
    const Strings records = RunMain(R"(
        try { utf8::length("a\x80"); record("counted"); }
        catch { record("caught"); })");
    EXPECT_EQ(records, (Strings{"caught"}));
}

TEST_P(ScriptUtf8Tests, RestoresTheDefaultNamespace)
{
    EXPECT_STREQ(m_Engine.Engine()->GetDefaultNamespace(), "");
    TestSupport::CAddOnTestEngine other(GetParam());
    other.Engine()->SetDefaultNamespace("Outer");
    EXPECT_EQ(other.Register(RegisterScriptUtf8), 0);
    EXPECT_STREQ(other.Engine()->GetDefaultNamespace(), "Outer");
    other.Engine()->SetDefaultNamespace("");
    // Looked up from the global namespace, so the type must have been registered as utf8::iterator
    // and not inside Outer, although Outer was the default at the time.
    EXPECT_NE(other.Engine()->GetTypeInfoByDecl("utf8::iterator"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Conventions, ScriptUtf8Tests, ::testing::Bool(), TestSupport::ConventionName);

} // namespace
} // namespace Corvel::AngelScriptEngine
