/*
 * Feeds small skins, as strings or as files in a temporary folder, to a recording parser and
 * compares what it did with literal expectations. A parse is judged by its return value, by the
 * trace from TakeEvents and by the logged messages. Taking the trace empties it, while the log
 * grows until it is cleared, so a test that parses repeatedly must clear the log itself before
 * checking messages of a later parse. Handlers, variables and the root path are set before the
 * parse that needs them, and an element with its own registered handler no longer shows up in the
 * trace for that event.
 */
#include "AppEngine/CSkinParser.h"

#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "Core/CNamedAttributes.h"
#include "Tests/AppEngine/SkinParserTestSupport.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine {
namespace {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Corvel::Test::CTemporaryFolder;
using Test::CLambdaEnd;
using Test::CLambdaStart;
using Test::CRecordingSkinParser;
using Test::kError;
using Test::kInformation;
using Test::kWarning;

// The leading space lets calls be appended straight after a tag name: Attribute("v", "$a$") gives
// the text v="$a$" with a blank before it. The value goes in unescaped, so it must not contain a
// double quote, an ampersand or an opening angle bracket.
std::string Attribute(const std::string& name, const std::string& value)
{
    return " " + name + "=\"" + value + "\"";
}

// The text starts with the prefix and ends with the suffix, with a message between.
bool Framed(const std::string& text, const std::string& prefix, const std::string& suffix)
{
    // The size test has to come first: it keeps the unsigned subtraction below from wrapping round
    // when the text is shorter than the suffix. Being strict, it also refuses a text with nothing
    // between prefix and suffix, so an empty reader message fails.
    return text.size() > prefix.size() + suffix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(CSkinParserTests, SubstitutesVariablesInAttributeValues)
{
    struct SCase
    {
        const char* text;
        const char* expected;
    };
    // A dollar sign may close one name and open the next, so "$a$b$" reads as $a$ then $b$ and
    // gives "12". In "$x$a$" the name x is unknown, so "$x" stays as text and the second dollar
    // opens $a$, giving "$x1". Substituted text is not scanned again: $c$ yields the literal
    // "$b$", not 2.
    const SCase cases[] = {
        {"$a$-$b$", "1-2"}, {"$a$$b$", "12"}, {"$a$b$", "12"}, {"$x$a$", "$x1"},
        {"$a", "$a"},       {"$$", "$$"},     {"$c$", "$b$"},
    };
    CRecordingSkinParser parser;
    for (const SCase& c : cases)
    {
        // Set again for every case, so that each one starts from the same three values whatever
        // the previous parse left behind.
        parser.SetVariable("a", "1");
        parser.SetVariable("b", "2");
        parser.SetVariable("c", "$b$");
        const std::string markup = "<E" + Attribute("v", c.text) + "/>";
        EXPECT_TRUE(parser.ParseString(markup.c_str())) << c.text;
        // The trace writes a start as the element name followed by name=value pairs, an end as a
        // slash and the name, and joins them with " | ". Attributes come out ordered by name
        // rather than as written, which matters when adding an element with several.
        EXPECT_EQ(parser.TakeEvents(), std::string("E v=") + c.expected + " | /E") << c.text;
    }
}

TEST(CSkinParserTests, VariableTakesScriptThenFormulaThenValue)
{
    struct SCase
    {
        const char* attributes;
        const char* expected;
    };
    // Formula results become text before substitution. 1/3 shows 20 significant digits of the
    // nearest double, while 10/2 gives "5" with no decimal point or trailing zeros. The last cases
    // fix the priority: with both formula and value the formula wins, and with both script and
    // formula the script wins.
    const SCase cases[] = {
        {"formula=\"1/3\"", "0.33333333333333331483"},
        {"formula=\"10/2\"", "5"},
        {"formula=\"1/4\"", "0.25"},
        {"formula=\"1+1\" value=\"v\"", "2"},
        {"script=\"return &quot;s&quot;;\" formula=\"1+1\"", "s"},
        {"value=\"text\"", "text"},
    };
    CRecordingSkinParser parser;
    for (const SCase& c : cases)
    {
        // VARIABLE leaves no event of its own, so its result is read through the E that follows
        // it. E has to come second, because a variable takes effect for elements read after it.
        const std::string markup = std::string("<R><VARIABLE id=\"x\" ") + c.attributes + "/><E v=\"$x$\"/></R>";
        EXPECT_TRUE(parser.ParseString(markup.c_str())) << c.attributes;
        EXPECT_EQ(parser.TakeEvents(), std::string("R | E v=") + c.expected + " | /E | /R") << c.attributes;
    }
    EXPECT_TRUE(parser.Messages(kError).empty());
}

TEST(CSkinParserTests, VariableProblemsAreReported)
{
    CRecordingSkinParser parser;
    // Neither bad variable stops the parse. The first has no id to store under; the second has a
    // broken formula and therefore leaves x undefined, which is why E still shows the raw $x$.
    EXPECT_FALSE(parser.ParseString("<R><VARIABLE value=\"1\"/><VARIABLE id=\"x\" formula=\"1+\"/><E v=\"$x$\"/></R>"));
    EXPECT_EQ(parser.Messages(kError), (std::vector<std::string>{"mandatory id for VARIABLE attribute empty or missing",
                                                                 "x:'1+' is an invalid formula."}));
    EXPECT_EQ(parser.TakeEvents(), "R | E v=$x$ | /E | /R");

    parser.log.Clear();
    // Three definitions of x give a single warning: the first finds the name free, the second
    // collides, and the third declares the overwrite with override="true". A collision is a
    // warning only, so the parse still succeeds.
    EXPECT_TRUE(parser.ParseString("<R><VARIABLE id=\"x\" value=\"1\"/><VARIABLE id=\"x\" value=\"2\"/>"
                                   "<VARIABLE id=\"x\" value=\"3\" override=\"true\"/></R>"));
    EXPECT_EQ(parser.Messages(kWarning),
              std::vector<std::string>{"x variable already in use. New definition will overwrite previous one."});

    // A variable without value is never substituted and counts as not in use.
    parser.TakeEvents();
    parser.log.Clear();
    EXPECT_TRUE(parser.ParseString("<R><VARIABLE id=\"x\"/><E v=\"$x$\"/><VARIABLE id=\"x\" value=\"1\"/></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | E v=$x$ | /E | /R");
    EXPECT_TRUE(parser.Messages(kWarning).empty());
}

TEST(CSkinParserTests, LocalVariableLivesUntilTheEndOfItsEnclosingElement)
{
    CRecordingSkinParser parser;
    // The variable belongs to A, the element around its definition, so it reaches B and also C one
    // level deeper. It is gone once A ends, and D keeps the raw $l$.
    EXPECT_TRUE(parser.ParseString("<R><A><LOCAL_VARIABLE id=\"l\" value=\"1\"/><B v=\"$l$\"><C v=\"$l$\"/></B></A>"
                                   "<D v=\"$l$\"/></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | A | B v=1 | C v=1 | /C | /B | /A | D v=$l$ | /D | /R");

    // Reusing a global name replaces the global value for good.
    parser.SetVariable("g", "0");
    EXPECT_TRUE(parser.ParseString(
        "<R><A><LOCAL_VARIABLE id=\"g\" value=\"1\" override=\"true\"/></A><D v=\"$g$\"/></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | A | /A | D v=1 | /D | /R");
}

TEST(CSkinParserTests, RepeatReplaysItsBodyPerIndex)
{
    struct SCase
    {
        const char* repeat;
        const char* body;
        const char* expected;
    };
    // The index runs from start, while the sequence number always begins at 0: count 3 with start
    // 5 gives 5, 6, 7 beside 0, 1, 2. An empty entry in index_list still gets its pass, so "a;;b"
    // makes three. The count may be a formula, and a count of 0 or no attributes at all drops the
    // body without failing the parse.
    const SCase cases[] = {
        {"count=\"3\" start=\"5\"", "<E i=\"$index$\" s=\"$index_seq_number$\"/>",
         "E i=5 s=0 | /E | E i=6 s=1 | /E | E i=7 s=2 | /E"},
        {"index_list=\"a;;b\"", "<E i=\"$index$\" s=\"$index_seq_number$\"/>",
         "E i=a s=0 | /E | E i= s=1 | /E | E i=b s=2 | /E"},
        {"count=\"2*2\" index_name=\"k\"", "<E i=\"$k$\"/>", "E i=0 | /E | E i=1 | /E | E i=2 | /E | E i=3 | /E"},
        {"count=\"0\"", "<E/>", ""},
        {"", "<E/>", ""},
        // The outer replay substitutes the inner body's $index$ before the inner REPEAT records it.
        {"count=\"2\"", "<REPEAT count=\"2\"><E i=\"$index$\"/></REPEAT>",
         "E i=0 | /E | E i=0 | /E | E i=1 | /E | E i=1 | /E"},
        {"count=\"2\"", "<REPEAT count=\"2\" index_name=\"j\"><E o=\"$index$\" i=\"$j$\"/></REPEAT>",
         "E i=0 o=0 | /E | E i=1 o=0 | /E | E i=0 o=1 | /E | E i=1 o=1 | /E"},
    };
    CRecordingSkinParser parser;
    for (const SCase& c : cases)
    {
        const std::string markup = std::string("<R><REPEAT ") + c.repeat + ">" + c.body + "</REPEAT></R>";
        EXPECT_TRUE(parser.ParseString(markup.c_str())) << markup;
        const std::string inner = c.expected;
        // An empty body needs its own expectation, since joining an empty string would leave two
        // separators in a row that the trace never contains.
        EXPECT_EQ(parser.TakeEvents(), inner.empty() ? "R | /R" : "R | " + inner + " | /R") << markup;
    }
    EXPECT_TRUE(parser.Messages(kError).empty());
}

TEST(CSkinParserTests, RepeatProblemsAreReported)
{
    CRecordingSkinParser parser;
    // A broken count makes the parse fail and drops the body, so E never appears. The message is
    // prefixed with the line here, where a VARIABLE with a broken formula is named by its id.
    EXPECT_FALSE(parser.ParseString("<R><REPEAT count=\"1+\"><E/></REPEAT></R>"));
    EXPECT_EQ(parser.Messages(kError), std::vector<std::string>{"Line 1:'1+' is an invalid formula."});
    EXPECT_EQ(parser.TakeEvents(), "R | /R");

    parser.log.Clear();
    // The two list entries decide the number of passes, not the count of 5. Giving both is only
    // worth a warning, so the result stays true.
    EXPECT_TRUE(parser.ParseString("<R><REPEAT count=\"5\" index_list=\"x;y\"><E i=\"$index$\"/></REPEAT></R>"));
    EXPECT_EQ(parser.Messages(kWarning), std::vector<std::string>{"REPEAT: index_list attribute overrides count attribute"});
    EXPECT_EQ(parser.TakeEvents(), "R | E i=x | /E | E i=y | /E | /R");
}

TEST(CSkinParserTests, NumericAttributesAcceptFormulas)
{
    struct SCase
    {
        const char* text;
        bool ok;
        int integer;
    };
    // Fractions are cut towards zero: 7/2 is 3.5 and gives 3, -7/2 is -3.5 and gives -3. An empty
    // attribute succeeds and stores 0. Where reading fails, the expected 99 is the value set
    // before the call, showing that the output is left alone.
    const SCase cases[] = {{"12", true, 12},  {"", true, 0},   {"2*3", true, 6},
                           {"7/2", true, 3},  {"-7/2", true, -3}, {"1+", false, 99},
                           // Not a number has no integer value; converting it would be undefined.
                           {"0/0", false, 99}};
    CRecordingSkinParser parser;
    for (const SCase& c : cases)
    {
        CNamedAttributes attributes;
        attributes.SetValue("n", c.text);
        int value = 99;
        EXPECT_EQ(parser.ReadIntegerAttribute(attributes, "n", value), c.ok) << c.text;
        EXPECT_EQ(value, c.integer) << c.text;
    }
    EXPECT_EQ(parser.Messages(kError), (std::vector<std::string>{"Line 0:'1+' is an invalid formula.",
                                                                 "Line 0:'0/0' is an invalid formula."}));

    CNamedAttributes attributes;
    attributes.SetValue("a", "1.5");
    attributes.SetValue("b", "1/4");
    attributes.SetValue("c", "(");
    double value = 7;
    // A missing attribute counts as success and keeps the caller's value, so a caller can put its
    // default in the variable before the call. A malformed one returns false and also keeps the
    // value, here the 0.25 from the read before it.
    EXPECT_TRUE(parser.ReadNumberAttribute(attributes, "absent", value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(parser.ReadNumberAttribute(attributes, "a", value));
    EXPECT_EQ(value, 1.5);
    EXPECT_TRUE(parser.ReadNumberAttribute(attributes, "b", value));
    EXPECT_EQ(value, 0.25);
    EXPECT_FALSE(parser.ReadNumberAttribute(attributes, "c", value));
    EXPECT_EQ(value, 0.25);
}

TEST(CSkinParserTests, RootElementIsChecked)
{
    CRecordingSkinParser parser;
    parser.SetRootName("SKIN");
    EXPECT_FALSE(parser.ParseString("<PANEL><KNOB/></PANEL>"));
    EXPECT_EQ(parser.Messages(kError), std::vector<std::string>{"Invalid file: root element must be 'SKIN'"});
    // The refused element is left out, start and end; its children are not.
    EXPECT_EQ(parser.TakeEvents(), "KNOB | /KNOB");

    parser.log.Clear();
    // The same error is expected twice. The first comes from the SKIN nested directly in the root,
    // the second from MY_SKIN, which is defined in terms of SKIN. The root check therefore has to
    // look at the element a definition resolves to, not only at the name in the markup. A is still
    // read after both refusals.
    EXPECT_FALSE(parser.ParseString(
        "<SKIN><SKIN/><DEFINE><MY_SKIN base_type=\"SKIN\"/></DEFINE><MY_SKIN/><A/></SKIN>"));
    EXPECT_EQ(parser.Messages(kError), (std::vector<std::string>{"Invalid file: 'SKIN' is reserved for root element",
                                                                 "Invalid file: 'SKIN' is reserved for root element"}));
    EXPECT_EQ(parser.TakeEvents(), "SKIN | A | /A | /SKIN");
}

TEST(CSkinParserTests, HandlersAreOwnedReplacedAndTheirResultsCount)
{
    CRecordingSkinParser parser;
    // The shared counters serve as lifetime probes. Each lambda captures a copy, so use_count is 2
    // while the handler lives and falls back to 1 when the parser destroys it.
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    EXPECT_TRUE(parser.RegisterElementStart("E", new CLambdaStart([first](const IConstNamedAttributes&) { return true; })));
    EXPECT_TRUE(parser.RegisterElementStart("E", new CLambdaStart([second](const IConstNamedAttributes&) {
        ++*second;
        return false;
    })));
    EXPECT_EQ(first.use_count(), 1) << "the replaced handler is destroyed";
    auto orphan = std::make_shared<int>(0);
    // Registration under a null name is refused, yet the parser still destroys the handler it was
    // given. Callers hand over ownership whatever the result and must not delete the handler after
    // a false return.
    EXPECT_FALSE(parser.RegisterElementStart(nullptr, new CLambdaStart([orphan](const IConstNamedAttributes&) { return true; })));
    EXPECT_EQ(orphan.use_count(), 1);
    EXPECT_FALSE(parser.RegisterElementStart("N", nullptr));
    EXPECT_FALSE(parser.RegisterElementEnd("N", nullptr));
    EXPECT_TRUE(parser.ParseString("<R><N/></R>")) << "no null handler is run";
    EXPECT_EQ(parser.TakeEvents(), "R | N | /N | /R");

    // A failing handler fails the parse; the rest of the document is still read.
    EXPECT_FALSE(parser.ParseString("<R><E/><F/></R>"));
    EXPECT_EQ(*second, 1);
    EXPECT_EQ(parser.TakeEvents(), "R | /E | F | /F | /R");

    parser.RemoveElementStart("E");
    EXPECT_EQ(second.use_count(), 1);
    parser.SetReportUnknownTags(true);
    EXPECT_TRUE(parser.ParseString("<R/>"));
    EXPECT_EQ(parser.Messages(kInformation), std::vector<std::string>{"Skipping 'R': unknown tag"});
}

TEST(CSkinParserTests, ParseFileResolvesAgainstTheRootPathAndClearsItAfterwards)
{
    CTemporaryFolder folder;
    folder.MakeFile("sub/skin.txt", "<SKIN>\n\n<E f=\"$_FILE_$\" d=\"$_DIR_$\"/></SKIN>");
    CRecordingSkinParser parser;
    std::string rootDuring;
    int line = 0;
    // The root path and line number have to be sampled from inside handlers, because the parser
    // resets both when the file is done.
    parser.RegisterElementStart("SKIN", new CLambdaStart([&](const IConstNamedAttributes&) {
        rootDuring = parser.GetRootPath();
        return true;
    }));
    parser.RegisterElementEnd("SKIN", new CLambdaEnd([&] {
        line = parser.GetCurrentLineNumber();
        return true;
    }));
    parser.SetRootPath((folder.Path() + "/").c_str());
    EXPECT_TRUE(parser.ParseFile("sub/skin.txt"));
    // The file name is first resolved against the root path that was set, then the root moves to
    // the file's own folder, here from the temporary folder to its "sub". Since it is empty
    // afterwards, another relative ParseFile needs SetRootPath again.
    EXPECT_EQ(rootDuring, folder.Path() + "/sub/");
    EXPECT_EQ(parser.TakeEvents(),
              "E d=" + folder.Path() + "/sub/ f=" + folder.Path() + "/sub/skin.txt | /E");
    EXPECT_EQ(line, 3);
    EXPECT_STREQ(parser.GetRootPath(), "");
    EXPECT_EQ(parser.GetCurrentLineNumber(), 0);
    EXPECT_STREQ(parser.GetCurrentDocumentPath(), "");
}

TEST(CSkinParserTests, ReaderErrorsNameTheLineAndTheFile)
{
    CTemporaryFolder folder;
    const std::string path = folder.MakeFile("skin.xml", "<SKIN>\n<A></B>\n</SKIN>");
    CRecordingSkinParser parser;
    EXPECT_FALSE(parser.ParseFile(path.c_str()));
    ASSERT_EQ(parser.Messages(kError).size(), 1u);
    EXPECT_TRUE(Framed(parser.Messages(kError)[0], "Fatal error line 2: ", " (skin.xml)")) << parser.Messages(kError)[0];

    parser.log.Clear();
    EXPECT_FALSE(parser.ParseString("<A>\n\n<B></A>"));
    ASSERT_EQ(parser.Messages(kError).size(), 1u);
    EXPECT_TRUE(Framed(parser.Messages(kError)[0], "Fatal error line 3: ", " ()")) << parser.Messages(kError)[0];

    parser.log.Clear();
    // A null text fails without logging anything, so the return value is the caller's only sign of
    // it.
    EXPECT_FALSE(parser.ParseString(nullptr));
    EXPECT_EQ(parser.log.Count(), 0u);
}

TEST(CSkinParserTests, IncludesReadDocumentsInPlace)
{
    CTemporaryFolder folder;
    const std::string main = folder.MakeFile(
        "main/skin.xml",
        "<SKIN><INCLUDE file=\"parts/a.inc\"/><INCLUDE_ONCE file=\"parts/once.inc\"/>"
        "<INCLUDE_ONCE file=\"parts/../parts/once.inc\"/><INCLUDE file=\"missing.inc\" ignore_missing=\"true\"/>"
        "<INCLUDE content=\"&lt;X/&gt;\"/><E f=\"$_FILE_$\"/></SKIN>");
    // Relative paths are resolved against the root folder, not the including file's folder.
    folder.MakeFile("main/parts/a.inc",
                    "<A f=\"$_FILE_$\"><INCLUDE file=\"parts/b.inc\"/><INCLUDE file=\"$_DIR_$c.inc\"/></A>");
    folder.MakeFile("main/parts/b.inc", "<B/>");
    folder.MakeFile("main/parts/c.inc", "<C/>");
    folder.MakeFile("main/parts/once.inc", "<O/>");
    // O appears once although two INCLUDE_ONCE elements name it, because "parts/../parts/once.inc"
    // is recognised as the same file. The last E shows that $_FILE_$ names the including document
    // again once the includes are finished.
    const std::string expected = "SKIN | A f=" + folder.Path() + "/main/parts/a.inc | B | /B | C | /C | /A | O | /O | "
                                 "X | /X | E f=" + folder.Path() + "/main/skin.xml | /E | /SKIN";
    CRecordingSkinParser parser;
    // The second pass must give the same trace, O included. This shows that the record of files
    // already included once is dropped between parses.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_TRUE(parser.ParseFile(main.c_str()));
        EXPECT_EQ(parser.TakeEvents(), expected) << "pass " << pass;
    }
    EXPECT_EQ(parser.log.Count(), 0u);

    // The root is given without a trailing slash, and the expected message shows that one is put
    // in before the file name. Without ignore_missing the absent file fails the parse, but E after
    // it is still read.
    parser.SetRootPath((folder.Path() + "/main").c_str());
    EXPECT_FALSE(parser.ParseString("<R><INCLUDE file=\"missing.inc\"/><E/></R>"));
    EXPECT_EQ(parser.Messages(kError), std::vector<std::string>{folder.Path() + "/main/missing.inc: file does not exist"});
    EXPECT_EQ(parser.TakeEvents(), "R | E | /E | /R");
}

TEST(CSkinParserTests, FileTestsAreCachedForTheParsersLifetime)
{
    CTemporaryFolder folder;
    const std::string path = folder / "late.xml";
    CRecordingSkinParser parser;
    // Asking before the file exists is the point: the negative answer is remembered, so ParseFile
    // below still reports the file as missing after it was created. A folder does not count as an
    // existing file either.
    EXPECT_FALSE(parser.IsExistingFile(path.c_str()));
    EXPECT_FALSE(parser.IsExistingFile(folder.Path().c_str()));
    folder.MakeFile("late.xml", "<R/>");
    EXPECT_FALSE(parser.ParseFile(path.c_str()));
    EXPECT_EQ(parser.Messages(kError), std::vector<std::string>{path + ": file does not exist"});
}

// Each skin tries to make the parser read outside its folder, forever, or beyond
// what memory holds; each must end with a message and a failed parse.
TEST(CSkinParserTests, HostileSkinsEndWithAMessage)
{
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<N>";
    for (int i = 0; i < 10000; ++i)
        deep += "</N>";
    const std::string chunk(1000, 'x');
    // With v holding 1000 characters, this text expands to 100,000. Used once more on that result
    // it would give 10,000,000, well over the limit of 1,048,576 bytes for one value.
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "$v$";
    // Entity a holds 10 characters and each of the nine entities from b to j refers ten times to
    // the one before it, so the single &j; stands for 10 to the power of 10 characters in a
    // document of a few hundred.
    std::string laughs = "<!DOCTYPE SKIN [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c)
        laughs += std::string("<!ENTITY ") + c + " \"" + [&] {
            std::string refs;
            for (int i = 0; i < 10; ++i)
                refs += std::string("&") + static_cast<char>(c - 1) + ";";
            return refs;
        }() + "\">";
    laughs += "]><SKIN a=\"&j;\"/>";

    struct SCase
    {
        const char* name;
        std::string skin;
        std::vector<std::pair<std::string, std::string>> files;
        std::string message;
    };
    // Several sizes are picked to pass one limit and hit another. In "parameter blow-up" p has
    // 100,000 characters and is used 11 times: 1,100,000 is over 1,048,576, where ten uses would
    // fit. In the two "stored" cases each value has 500,000 characters and is allowed alone, but
    // roughly 67 of them reach the total of 33,554,432, long before the 100,000 repeats are
    // through.
    const std::vector<SCase> cases = {
        {"self include", "<SKIN><INCLUDE file=\"skin.xml\"/></SKIN>", {}, "the file includes itself"},
        {"include cycle", "<SKIN><INCLUDE file=\"a.inc\"/></SKIN>",
         {{"a.inc", "<A><INCLUDE file=\"b.inc\"/></A>"}, {"b.inc", "<B><INCLUDE file=\"a.inc\"/></B>"}},
         "a.inc: the file includes itself"},
        {"climbing include", "<SKIN><INCLUDE file=\"../../etc/passwd\"/></SKIN>", {}, "lies outside the skin's folder"},
        {"absolute include", "<SKIN><INCLUDE_ONCE file=\"/etc/passwd\"/></SKIN>", {}, "lies outside the skin's folder"},
        {"climbing script", "<SKIN build_time_script_include=\"../x.as\"/>", {}, "lies outside the skin's folder"},
        {"include through a link out", "<SKIN><INCLUDE file=\"link_out/secret.xml\"/></SKIN>", {},
         "lies outside the skin's folder"},
        {"include once through a link out", "<SKIN><INCLUDE_ONCE file=\"link_out/secret.xml\"/></SKIN>", {},
         "lies outside the skin's folder"},
        {"linked file out", "<SKIN><INCLUDE file=\"secret_link.xml\"/></SKIN>", {}, "lies outside the skin's folder"},
        {"script through a link out", "<SKIN build_time_script_include=\"link_out/x.as\"/>", {},
         "lies outside the skin's folder"},
        {"huge repeat", "<SKIN><REPEAT count=\"1000000000\"><E/></REPEAT></SKIN>", {},
         "REPEAT: count 1000000000 is above the limit"},
        {"deep nesting", "<SKIN>" + deep + "</SKIN>", {}, "elements nested more than 512 deep"},
        {"definition circle", "<SKIN><DEFINE><A base_type=\"B\"/><B base_type=\"A\"/></DEFINE><A/></SKIN>", {},
         "A: definitions based on each other"},
        {"self template", "<SKIN><TEMPLATE id=\"T\"><T/></TEMPLATE><T/></SKIN>", {},
         "Recursion detected: 'T has been recursively instantiated more than 128 times."},
        {"variable blow-up",
         "<SKIN><VARIABLE id=\"v\" value=\"" + chunk + "\"/><VARIABLE id=\"v\" value=\"" + hundred +
             "\"/><VARIABLE id=\"v\" value=\"" + hundred + "\"/></SKIN>",
         {}, "VARIABLE: the value of 'value' grows beyond 1048576 bytes"},
        {"parameter blow-up",
         "<SKIN><VARIABLE id=\"v\" value=\"" + chunk + "\"/><VARIABLE id=\"v\" value=\"" + hundred +
             "\"/><TEMPLATE id=\"T\"><E x=\"$p$$p$$p$$p$$p$$p$$p$$p$$p$$p$$p$$p$\"/></TEMPLATE><T p=\"$v$\"/></SKIN>",
         {}, "T: 1 replayed element(s) left out"},
        {"entity expansion", laughs, {}, "entity expansions"},
        {"stored variables",
         "<SKIN><VARIABLE id=\"v\" value=\"" + chunk + "\"/><VARIABLE id=\"big\" value=\"" + hundred +
             hundred + hundred + hundred + hundred + "\"/><REPEAT count=\"100000\">"
             "<VARIABLE id=\"k$index$\" value=\"$big$\"/></REPEAT></SKIN>",
         {}, "VARIABLE: the skin's attribute values add up to more than 33554432 bytes"},
        {"stored template defaults",
         "<SKIN><VARIABLE id=\"v\" value=\"" + chunk + "\"/><VARIABLE id=\"big\" value=\"" + hundred +
             hundred + hundred + hundred + hundred + "\"/><REPEAT count=\"100000\">"
             "<TEMPLATE id=\"t$index$\" a=\"$big$\"><E/></TEMPLATE></REPEAT></SKIN>",
         {}, "TEMPLATE: the skin's attribute values add up to more than 33554432 bytes"},
        {"external entity", "<!DOCTYPE SKIN [<!ENTITY e SYSTEM \"/etc/passwd\">]><SKIN>&e;</SKIN>", {},
         "unable to open external entity"},
        {"include through templates", "<SKIN><TEMPLATE id=\"T\"><INCLUDE content=\"&lt;T/&gt;\"/></TEMPLATE><T/></SKIN>",
         {}, "documents included more than 32 deep"},
    };
    for (const SCase& c : cases)
    {
        // The skin's folder holds a link to a folder beside it and a link to a file there.
        CTemporaryFolder folder;
        // The skin sits one level down so that "outside" can be a real folder beside it. The links
        // then lead to files that exist, and the expected message can only come from the folder
        // check, not from a missing file.
        const std::string path = folder.MakeFile("skin/skin.xml", c.skin);
        for (const auto& [name, content] : c.files)
            folder.MakeFile("skin/" + name, content);
        folder.MakeFile("outside/secret.xml", "<SECRET/>");
        folder.MakeFile("outside/x.as", "void main() {}");
        std::filesystem::create_directory_symlink("../outside", folder / "skin/link_out");
        std::filesystem::create_symlink("../outside/secret.xml", folder / "skin/secret_link.xml");
        CRecordingSkinParser parser;
        parser.SetRootName("SKIN");
        EXPECT_FALSE(parser.ParseFile(path.c_str())) << c.name;
        // Failing is not enough: nothing from the outside file may have reached the handlers
        // before the parse gave up.
        EXPECT_EQ(parser.TakeEvents().find("SECRET"), std::string::npos) << c.name;
        // Some limits are logged as errors and others as warnings, so either level is accepted.
        // The parse result has to be false in both cases.
        const bool logged = parser.Logged(kError, c.message) || parser.Logged(kWarning, c.message);
        EXPECT_TRUE(logged) << c.name << ": first message " << (parser.log.Count() ? parser.log.GetMessageText(0) : "none");
    }
}

// Links are followed where they stay inside: within the skin's folder, and a skin
// folder that is itself reached through a link.
TEST(CSkinParserTests, LinksInsideTheSkinFolderAreFollowed)
{
    CTemporaryFolder folder;
    folder.MakeFile("real/parts/a.inc", "<A/>");
    const std::string skin = "<SKIN><INCLUDE file=\"inner/a.inc\"/><INCLUDE_ONCE file=\"parts/a.inc\"/></SKIN>";
    folder.MakeFile("real/skin.xml", skin);
    std::filesystem::create_directory_symlink("parts", folder / "real/inner");
    std::filesystem::create_directory_symlink("real", folder / "linked");
    CRecordingSkinParser parser;
    // Two links are crossed here: "linked" leads to the skin folder itself and "inner" to its
    // parts folder. Both includes end at the same a.inc, and A is expected twice, so reading it
    // through the plain INCLUDE does not stop the later INCLUDE_ONCE.
    EXPECT_TRUE(parser.ParseFile((folder / "linked/skin.xml").c_str()));
    EXPECT_EQ(parser.TakeEvents(), "SKIN | A | /A | A | /A | /SKIN");
}

TEST(CSkinParserTests, ExpansionOfOneParseIsBounded)
{
    CRecordingSkinParser parser;
    // Neither count is refused by itself, but nested they ask for 10,000,000,000 passes, so the
    // bound has to be kept across the whole parse. The many passes left over must not each add an
    // error, hence the check for exactly one.
    EXPECT_FALSE(parser.ParseString("<R><REPEAT count=\"100000\"><REPEAT count=\"100000\"/></REPEAT></R>"));
    EXPECT_TRUE(parser.Logged(kError, "REPEAT: the skin expands to more than 250000 elements and repeats"));
    EXPECT_EQ(parser.Messages(kError).size(), 1u);
    EXPECT_EQ(parser.TakeEvents(), "R | /R");
}

// A template that instantiates itself twice hits its recursion bound once per branch,
// up to the expansion bound: one warning tells it, the log does not grow with it.
TEST(CSkinParserTests, ARunawayTemplatesRecursionIsReportedOncePerParse)
{
    CRecordingSkinParser parser;
    const char* skin = "<R><TEMPLATE id=\"T\"><E/><T/><T/></TEMPLATE><T/></R>";
    // The second parse must warn again, once: the note that the recursion was already reported has
    // to be reset for each parse.
    for (int parse = 0; parse < 2; ++parse)
    {
        parser.ParseString(skin);
        const std::vector<std::string> warnings = parser.Messages(kWarning);
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const std::string& text) { return text.find("Recursion detected") == 0; }),
                  1)
            << "parse " << parse;
        EXPECT_LT(parser.log.Count(), 10) << "parse " << parse;
        parser.log.Clear();
        parser.TakeEvents();
    }
}

TEST(CSkinParserTests, ADocumentThatStopsEarlyLeavesTheIncludingDocumentIntact)
{
    CTemporaryFolder folder;
    const std::string main = folder.MakeFile(
        "skin.xml", "<SKIN><TEMPLATE id=\"T\"><A><TEMPLATE_INNER_CONTENT/></A></TEMPLATE>"
                    "<INCLUDE file=\"bad.inc\"/><E v=\"$l$\"/></SKIN>");
    // The file breaks off with X, the template's A, a DEFINE and a local variable all still open.
    // X and A get no end events, and the parser must drop the rest of that state: E after the
    // include is an ordinary element again and finds no value for $l$. The second pass shows that
    // nothing carries over into the next parse either.
    folder.MakeFile("bad.inc", "<X><LOCAL_VARIABLE id=\"l\" value=\"1\"/><T><DEFINE><Y>");
    CRecordingSkinParser parser;
    parser.SetRootName("SKIN");
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_FALSE(parser.ParseFile(main.c_str()));
        EXPECT_EQ(parser.TakeEvents(), "SKIN | X | A | E v=$l$ | /E | /SKIN") << "pass " << pass;
        EXPECT_TRUE(parser.Logged(kError, "Fatal error line 1")) << "pass " << pass;
        parser.log.Clear();
    }
}

TEST(CSkinParserTests, ContextsCopyTheSelectedParts)
{
    CRecordingSkinParser parser;
    std::unique_ptr<CSkinParserContext> paths;
    std::unique_ptr<CSkinParserContext> everything;
    // The contexts are taken in the middle of the parse, at an element placed after the variable,
    // definition and template, so that all three exist by then. The caller owns what CreateContext
    // returns.
    parser.RegisterElementStart("CAPTURE", new CLambdaStart([&](const IConstNamedAttributes&) {
        paths.reset(parser.CreateContext(CSkinParser::kContextPaths | CSkinParser::kContextVariables));
        everything.reset(parser.CreateContext(15));
        return true;
    }));
    parser.SetRootPath("/x/");
    EXPECT_TRUE(parser.ParseString("<R><VARIABLE id=\"v\" value=\"1\"/><DEFINE><D base_type=\"E\"/></DEFINE>"
                                   "<TEMPLATE id=\"T\"><F/></TEMPLATE><CAPTURE/></R>"));
    ASSERT_TRUE(paths && everything);
    EXPECT_STREQ(paths->GetRootPath().GetString(), "/x/");
    EXPECT_STREQ(paths->GetVariables().GetValue("v"), "1");
    EXPECT_EQ(paths->GetDefinitions().Count(), 0u);
    EXPECT_EQ(paths->GetTemplates().GetTemplatesMap().FindTemplate("T"), nullptr);
    EXPECT_EQ(everything->GetDefinitions().Count(), 1u);

    CRecordingSkinParser other;
    other.ApplyContext(*everything);
    // This parser has never read the definitions itself. D turning into E and T into F can only
    // come from the applied context.
    EXPECT_TRUE(other.ParseString("<R v=\"$v$\"><D/><T/></R>"));
    EXPECT_EQ(other.TakeEvents(), "R v=1 | E base_type=E | /E | F | /F | /R");

    // Applying replaces the templates but adds to the definitions.
    other.ApplyContext(*everything);
    // The order matters. The paths context holds no templates, so applying it last removes T,
    // which then passes through as a plain element. D still resolves because the empty set of
    // definitions takes nothing away.
    other.ApplyContext(*paths);
    EXPECT_TRUE(other.ParseString("<R><D/><T/></R>"));
    EXPECT_EQ(other.TakeEvents(), "R | E base_type=E | /E | T | /T | /R");
}

TEST(CSkinParserTests, VariantPathsFallBackToFilesThatExist)
{
    const char* components[] = {"image", "_pushed"};
    struct SCase
    {
        const char* name;
        bool pushedAttribute;
        std::vector<std::string> files;
        const char* expected;
    };
    // The joined name "image_pushed" is tried as an attribute first, and its value is taken even
    // though no p.png exists. Otherwise "_pushed" is inserted before the extension of the image
    // value, giving knob_pushed.png if that file exists, then knob.png if that one does, and null
    // when neither is there.
    const SCase cases[] = {
        {"attribute of both", true, {}, "p.png"},
        {"inserted variant", false, {"knob_pushed.png", "knob.png"}, "knob_pushed.png"},
        {"plain file", false, {"knob.png"}, "knob.png"},
        {"nothing", false, {}, nullptr},
    };
    for (const SCase& c : cases)
    {
        CTemporaryFolder folder;
        for (const auto& file : c.files)
            folder.MakeFile(file, "x");
        CRecordingSkinParser parser;
        parser.SetRootPath((folder.Path() + "/").c_str());
        CNamedAttributes attributes;
        attributes.SetValue("image", "knob.png");
        if (c.pushedAttribute)
            attributes.SetValue("image_pushed", "p.png");
        std::unique_ptr<char[]> path(parser.FindVariantPathAttribute(attributes, components, 2));
        // A null expectation is handled apart because no path can be built from it. On the other
        // branch a null result is turned into "(null)", as constructing a string from a null
        // pointer is undefined.
        if (c.expected)
            EXPECT_EQ(path ? std::string(path.get()) : "(null)", folder / c.expected) << c.name;
        else
            EXPECT_EQ(path, nullptr) << c.name;
    }

    CTemporaryFolder folder;
    folder.MakeFile("knob_mask.png", "x");
    CRecordingSkinParser parser;
    parser.SetRootPath(folder.Path().c_str());
    CNamedAttributes attributes;
    attributes.SetValue("image", "knob.png");
    const char* image[] = {"image"};
    const char* mask[] = {"_mask"};
    std::unique_ptr<char[]> companion(parser.FindCompanionPathAttribute(attributes, image, 1, mask, 1));
    EXPECT_EQ(companion ? std::string(companion.get()) : "(null)", folder / "knob_mask.png");
    // No knob_hover.png was created, yet a path is expected: this call only derives the name and
    // does not test for the file, unlike the variant lookup above.
    std::unique_ptr<char[]> derived(parser.GetDerivedPathAttribute(attributes, "image", "_hover", "_hover"));
    EXPECT_EQ(derived ? std::string(derived.get()) : "(null)", folder / "knob_hover.png");
}

TEST(CSkinParserTests, RecordedContentIsReplayedByItsHandler)
{
    CRecordingSkinParser parser;
    int marker = 0;
    void* caller = nullptr;
    EXPECT_EQ(parser.StopRecordingContent(caller), nullptr);
    EXPECT_EQ(caller, nullptr);
    // Recording starts in the start handler and ends in the end handler, so the children of
    // COLLECT are held back in between instead of being reported. The address of marker is merely
    // a token, which StopRecordingContent gives back through caller.
    parser.RegisterElementStart("COLLECT", new CLambdaStart([&](const IConstNamedAttributes&) {
        parser.StartRecordingContent(&marker);
        return true;
    }));
    parser.RegisterElementEnd("COLLECT", new CLambdaEnd([&] {
        std::unique_ptr<IParsedTemplate> content(parser.StopRecordingContent(caller));
        if (!content)
            return false;
        for (const char* item : {"1", "2"})
        {
            CNamedAttributes parameters;
            parameters.SetValue("item", item);
            // Each instance replays the recorded content once with its own parameters, so $item$
            // is 1 and then 2, while $v$ comes out as the parser's own variable both times. The
            // replayed events land between the start of R and C, because the replay runs inside
            // COLLECT's end handler.
            std::unique_ptr<IParsedTemplateInstance> instance(content->CreateInstance(parameters, &parser));
            instance->Continue();
        }
        return true;
    }));
    parser.SetVariable("v", "V");
    EXPECT_TRUE(parser.ParseString("<R><COLLECT><A x=\"$v$\" i=\"$item$\"><B/></A></COLLECT><C/></R>"));
    EXPECT_EQ(caller, &marker);
    EXPECT_EQ(parser.TakeEvents(), "R | A i=1 x=V | B | /B | /A | A i=2 x=V | B | /B | /A | C | /C | /R");
}

} // namespace
} // namespace Corvel::AppEngine
