/*
 * Runs scripts that parse, build and write trees of XmlNode, and calls XmlNodeFromXML and
 * XmlNodeToXML directly on tinyxml2 documents. Describe turns a tree into one line of text, so
 * parse results and round trips can be compared as strings. Scripts either return a tree from
 * make() or record values from main(). The fixture registers the add-on and allows one temporary
 * folder before code is built, and the file tests read and write there.
 */
#include "AppEngineAngelScript/ScriptXmlNode.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "AppEngineAngelScript/ScriptPathPolicy.h"
#include "Tests/AppEngineAngelScript/ScriptAddOnTestEngine.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::AngelScriptEngine {
namespace {

using Strings = std::vector<std::string>;

// The tree as one line: E:name{key=value,...}[children], C:text, T:text; attributes in
// key order (the dictionary keeps none of its own).
std::string Describe(const CASXmlNode* node, int stringTypeId)
{
    // Child arrays can hold null handles, so the recursion has to accept them.
    if (node == nullptr)
        return "null";
    switch (node->type)
    {
    case kXmlComment:
        return "C:" + node->name;
    case kXmlText:
        return "T:" + node->name;
    case kXmlElement:
        break;
    default:
        return "?" + std::to_string(node->type) + ":" + node->name;
    }
    std::string text = "E:" + node->name + "{";
    // GetKeys hands over a new array with a reference of its own, which is released once the keys
    // have been read.
    CScriptArray* keys = node->attributes->GetKeys();
    keys->SortAsc();
    for (asUINT i = 0; i < keys->GetSize(); ++i)
    {
        const std::string& key = *static_cast<const std::string*>(keys->At(i));
        std::string value;
        // Get answers false when the stored value does not fit the requested type, so a number
        // shows up as "<not a string>" instead of as an empty value.
        const bool isString = node->attributes->Get(key, &value, stringTypeId);
        text += (i > 0 ? "," : "") + key + "=" + (isString ? value : "<not a string>");
    }
    keys->Release();
    text += "}[";
    // The array holds handles, so At answers the address of a pointer, which takes one more
    // dereference than an array of values would.
    for (asUINT i = 0; i < node->childNodes->GetSize(); ++i)
        text += (i > 0 ? "," : "") +
                Describe(*static_cast<CASXmlNode* const*>(node->childNodes->At(i)), stringTypeId);
    return text + "]";
}

class ScriptXmlNodeTests : public ::testing::TestWithParam<bool>
{
protected:
    ScriptXmlNodeTests() : m_Engine(GetParam())
    {
        EXPECT_EQ(m_Engine.Register(RegisterScriptXmlNode), 0);
        // File functions called from scripts are limited to this folder until a test sets another
        // list.
        SetScriptFolders(*m_Engine.Engine(), {m_Folder.Path()});
        m_StringTypeId = m_Engine.Engine()->GetTypeIdByDecl("string");
    }

    // Builds the code and runs "XmlNode@ make()"; the tree it answered, described.
    std::string Make(const std::string& code)
    {
        EXPECT_TRUE(m_Engine.Build(code)) << ::testing::PrintToString(m_Engine.Messages());
        // A failed run comes back as text, so the caller's comparison fails and prints the
        // exception.
        if (m_Engine.Run("XmlNode@ make()") != asEXECUTION_FINISHED)
            return "not finished: " + m_Engine.Exception();
        // The context keeps its reference to the returned object. The tree is therefore described
        // while the context still holds it, and is not released here.
        return Describe(static_cast<CASXmlNode*>(m_Engine.Context()->GetReturnObject()), m_StringTypeId);
    }

    // Runs "void main()", given whole or as its body; the values it recorded.
    Strings RunMain(const std::string& code, int expected = asEXECUTION_FINISHED)
    {
        // Code that brings helper functions must contain exactly "void main()" to be taken whole.
        // Anything else is wrapped as a body, where a function definition would not compile.
        const bool whole = code.find("void main()") != std::string::npos;
        EXPECT_TRUE(m_Engine.Build(whole ? code : "void main() {\n" + code + "\n}"))
            << ::testing::PrintToString(m_Engine.Messages());
        EXPECT_EQ(m_Engine.Run("void main()"), expected) << m_Engine.Exception();
        return m_Engine.Records();
    }

    // Declared before the engine, so the folder exists before the engine is made and is removed
    // after the engine is gone.
    Corvel::Test::CTemporaryFolder m_Folder;
    TestSupport::CAddOnTestEngine m_Engine;
    // Type ids belong to an engine, so this is asked again for every fixture. It tells string
    // values in the attribute dictionary from others.
    int m_StringTypeId = 0;
};

TEST_P(ScriptXmlNodeTests, ParsesElementsCommentsAndTextInDocumentOrder)
{
    // Children keep document order across kinds: the comment, the text and the element stay in
    // sequence in one array.
    EXPECT_EQ(Make(R"(XmlNode@ make() { return XmlParse("<a x='1'><!--c-->t<b/></a>"); })"),
              "E:a{x=1}[C:c,T:t,E:b{}[]]");
}

TEST_P(ScriptXmlNodeTests, AnswersTheRootElementOnly)
{
    // The declaration and the comments around the root are dropped, and the entity arrives decoded
    // as a plain ampersand.
    EXPECT_EQ(Make(R"(XmlNode@ make() {
        return XmlParse("<?xml version='1.0'?><!-- before --><root k='v'>a &amp; b</root><!-- after -->"); })"),
              "E:root{k=v}[T:a & b]");
}

TEST_P(ScriptXmlNodeTests, ReadsOtherConstructsAsNamedElements)
{
    // tinyxml2 reads the inner DOCTYPE as an unknown node. It becomes an element whose name is the
    // raw text between the marks, including the space.
    EXPECT_EQ(Make(R"(XmlNode@ make() { return XmlParse("<a><!DOCTYPE x></a>"); })"),
              "E:a{}[E:DOCTYPE x{}[]]");
}

TEST_P(ScriptXmlNodeTests, AnswersNullForTextsAndFilesThatHoldNoElement)
{
    m_Folder.MakeFile("comment-only.xml", "<!-- nothing -->");
    m_Folder.MakeFile("broken.xml", "<a><b></a>");
    // Broken text, missing files and documents without an element give null and no script
    // exception: RunMain expects the script to finish, and all seven records must appear.
    const Strings records = RunMain(R"(
        record(XmlParse("") is null ? "null" : "node");
        record(XmlParse("<a><b></a>") is null ? "null" : "node");
        record(XmlParse("just text") is null ? "null" : "node");
        record(XmlParse("<!-- only a comment -->") is null ? "null" : "node");
        record(XmlParseFile("missing.xml") is null ? "null" : "node");
        record(XmlParseFile("broken.xml") is null ? "null" : "node");
        record(XmlParseFile("comment-only.xml") is null ? "null" : "node");)");
    EXPECT_EQ(records, Strings(7, "null"));
}

TEST_P(ScriptXmlNodeTests, ReadsCDataAsTextAndWritesItEscaped)
{
    const Strings records = RunMain(R"(
        XmlNode@ root = XmlParse("<a><![CDATA[x < y & z]]></a>");
        record(root.childNodes[0].type == kXmlText ? "text" : "other");
        record(root.childNodes[0].name);
        string text;
        XmlWrite(root, text);
        record(text);)");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "text");
    EXPECT_EQ(records[1], "x < y & z");
    // The node keeps no sign that it came from CDATA, so writing it back escapes the characters. A
    // search is enough here, because the output also holds the declaration.
    EXPECT_NE(records[2].find("<a>x &lt; y &amp; z</a>"), std::string::npos) << records[2];
}

TEST_P(ScriptXmlNodeTests, WritesTheDeclarationThenTheIndentedTree)
{
    const Strings records = RunMain(R"(
        XmlNode root; root.name = "root";
        XmlNode child; child.name = "child"; child.attributes["k"] = "v";
        root.childNodes.insertLast(child);
        string text;
        record(XmlWrite(root, text) ? "true" : "false");
        record(text);)");
    // Fixes the layout exactly: four spaces for each level, elements without children closed in
    // place, and a newline at the end.
    EXPECT_EQ(
        records,
        (Strings{"true",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n    <child k=\"v\"/>\n</root>\n"}));
}

TEST_P(ScriptXmlNodeTests, WritesOnlyStringAttributesWithANonEmptyKey)
{
    // The flag is pasted into the script call, so the filter is checked with attributes both in
    // dictionary order and sorted.
    for (const char* sort : {"false", "true"})
    {
        SCOPED_TRACE(sort);
        const Strings records = RunMain(std::string(R"(
            XmlNode n; n.name = "n";
            n.attributes["number"] = 5;
            n.attributes["text"] = "5";
            n.attributes["flag"] = true;
            n.attributes["object"] = @n.childNodes;
            n.attributes[""] = "empty key";
            string text;
            XmlWrite(n, text, )") + sort +
                                        R"();
            record(text);)");
        // Stops here if nothing was recorded, since back() on an empty vector is undefined.
        ASSERT_FALSE(records.empty());
        EXPECT_NE(records.back().find("<n text=\"5\"/>"), std::string::npos) << records.back();
    }
}

TEST_P(ScriptXmlNodeTests, SortsAttributesByteWise)
{
    const Strings records = RunMain(R"(
        XmlNode n; n.name = "n";
        n.attributes["b"] = "3"; n.attributes["a"] = "2"; n.attributes["B"] = "1";
        string text;
        XmlWrite(n, text, true);
        record(text);)");
    ASSERT_EQ(records.size(), 1u);
    // Byte order puts capitals first: B is 0x42, a is 0x61 and b is 0x62.
    EXPECT_NE(records[0].find("<n B=\"1\" a=\"2\" b=\"3\"/>"), std::string::npos) << records[0];
}

TEST_P(ScriptXmlNodeTests, LeavesOutNodesOfUnknownTypeWithTheirSubtree)
{
    // 7 matches none of the three node types. The inner child is a valid element, yet it has to
    // disappear together with its parent.
    const std::string odd = R"(
        XmlNode@ odd() {
            XmlNode odd; odd.name = "odd"; odd.type = XmlNodeType(7);
            XmlNode inner; inner.name = "inner";
            odd.childNodes.insertLast(inner);
            return odd;
        })";
    const Strings records = RunMain(odd + R"(
        void main() {
            XmlNode root; root.name = "root";
            root.childNodes.insertLast(odd());
            root.childNodes.insertLast(null);
            string text;
            record(XmlWrite(root, text) ? "true" : "false");
            record(text);
            record(XmlWrite(odd(), text) ? "true" : "false");
            record(XmlWriteFile(odd(), "odd.xml") ? "true" : "false");
        })");
    // An unknown node or a null among the children is skipped and the write still succeeds. As the
    // root it makes both write functions answer false.
    EXPECT_EQ(records,
              (Strings{"true", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>\n", "false", "false"}));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "odd.xml"));

    // The function itself leaves the out string as it was (scripts see their &out
    // temporary instead).
    ASSERT_EQ(m_Engine.Run("XmlNode@ odd()"), asEXECUTION_FINISHED);
    auto* node = static_cast<CASXmlNode*>(m_Engine.Context()->GetReturnObject());
    asIScriptEngine* engine = m_Engine.Engine();
    asIScriptContext* context = engine->CreateContext();
    // The lookup goes by declaration, so a change to the registered signature has to be repeated
    // here.
    ASSERT_GE(context->Prepare(engine->GetGlobalFunctionByDecl(
                  "bool XmlWrite(const XmlNode& in xml,string& out str,bool sortAttributes=false)")),
              0);
    std::string text = "untouched";
    context->SetArgAddress(0, node);
    // Passes the address of the string itself, so the function works on this object and any write
    // to it would show.
    context->SetArgAddress(1, &text);
    // Default arguments are filled in by the script compiler, not by a call from C++, so the flag
    // is set explicitly.
    context->SetArgByte(2, 0);
    ASSERT_EQ(context->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(context->GetReturnByte(), 0);
    EXPECT_EQ(text, "untouched");
    context->Release();
}

// Round trips, through a string and through a file in the allowed folder.
TEST_P(ScriptXmlNodeTests, WrittenTreesParseBackEqual)
{
    // Holds what a round trip could damage: quotes, ampersands and angle brackets, a comment with
    // outer spaces, and comments between elements.
    const char* const build = R"(
        XmlNode@ tree() {
            XmlNode root; root.name = "preset"; root.attributes["name"] = "Crunch & \"Co\"";
            root.attributes["id"] = "7";
            XmlNode note; note.type = kXmlComment; note.name = " tone ";
            root.childNodes.insertLast(note);
            for (int i = 0; i < 3; ++i) {
                XmlNode knob; knob.name = "knob"; knob.attributes["value"] = "" + i;
                XmlNode label; label.type = kXmlText; label.name = "gain <" + i + ">";
                knob.childNodes.insertLast(label);
                root.childNodes.insertLast(knob);
                XmlNode gap; gap.type = kXmlComment; gap.name = "between";
                root.childNodes.insertLast(gap);
            }
            return root;
        })";
    // The reference is described from the tree in memory, before any XML is written or parsed.
    const std::string expected = Make(std::string(build) + "XmlNode@ make() { return tree(); }");
    // rfind with position 0 tests for a prefix. Without this check, two runs that failed with the
    // same message would compare equal below.
    EXPECT_EQ(expected.rfind("E:preset{id=7,name=Crunch & \"Co\"}[C: tone ,E:knob{value=0}[T:gain <0>],", 0),
              0u)
        << expected;

    EXPECT_EQ(Make(std::string(build) + R"(
        XmlNode@ make() { string text; XmlWrite(tree(), text, true); return XmlParse(text); })"),
              expected);
    // The folder sub is not made in this test, yet the file is found again as preset.xml: the path
    // is reduced first, and the result lies inside the allowed folder.
    EXPECT_EQ(Make(std::string(build) + R"(
        XmlNode@ make() {
            if (!XmlWriteFile(tree(), "sub/../preset.xml")) return null;
            return XmlParseFile("preset.xml");
        })"),
              expected);
    const std::string file = Corvel::Test::ReadWholeFile(m_Folder / "preset.xml");
    EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset", 0), 0u)
        << "no byte-order mark";
}

TEST_P(ScriptXmlNodeTests, RefusesPathsOutsideTheAllowedFolders)
{
    // The two folders are siblings, and the link inside skin leads to the other one. A path
    // through the link looks as if it stayed inside and leaves only when the link is followed.
    const std::string inside = m_Folder.MakeFolder("skin");
    const std::string outside = m_Folder.MakeFolder("elsewhere");
    m_Folder.MakeFile("elsewhere/secret.xml", "<secret/>");
    std::filesystem::create_directory_symlink(outside, inside + "/link");
    // Narrows the fixture's setting, which would have allowed both folders through their common
    // parent.
    SetScriptFolders(*m_Engine.Engine(), {inside});
    const std::string tree = R"(XmlNode n; n.name = "n";)";
    // Three ways out, each tried for writing and for reading: a parent step, an absolute path and
    // a symbolic link.
    const std::vector<std::string> statements = {
        "XmlWriteFile(n, \"../x.xml\");",
        "XmlWriteFile(n, \"" + outside + "/x.xml\");",
        "XmlWriteFile(n, \"link/x.xml\");",
        "XmlParseFile(\"../elsewhere/secret.xml\");",
        "XmlParseFile(\"" + outside + "/secret.xml\");",
        "XmlParseFile(\"link/secret.xml\");",
    };
    for (const std::string& statement : statements)
    {
        SCOPED_TRACE(statement);
        ASSERT_TRUE(m_Engine.Build("void main() {" + tree + statement + "}"));
        EXPECT_EQ(m_Engine.Run("void main()"), asEXECUTION_EXCEPTION);
        EXPECT_EQ(m_Engine.Exception().rfind("Path not allowed", 0), 0u) << m_Engine.Exception();
    }
    // From skin, "../x.xml" would land beside it, while the absolute path and the link would both
    // land in elsewhere. The refusal has to come before a file is created.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "x.xml"));
    EXPECT_FALSE(std::filesystem::exists(outside + "/x.xml"));

    // Scripts can catch the refusal; a path inside is written.
    const Strings records = RunMain(tree + R"(
        try { XmlWriteFile(n, "../x.xml"); record("written"); } catch { record("refused"); }
        record(XmlWriteFile(n, "inside.xml") ? "true" : "false");)");
    EXPECT_EQ(records, (Strings{"refused", "true"}));
    EXPECT_TRUE(std::filesystem::exists(inside + "/inside.xml"));
}

TEST_P(ScriptXmlNodeTests, ATreeThatHoldsItselfIsNotWritten)
{
    // root holds child and child holds root, so writing would recurse without end. Both functions
    // must answer false, whichever of the two nodes they start from.
    const Strings records = RunMain(R"(
        XmlNode root; root.name = "root";
        XmlNode child; child.name = "child";
        root.childNodes.insertLast(child);
        child.childNodes.insertLast(root);
        string text;
        record(XmlWrite(root, text) ? "true" : "false");
        record(XmlWriteFile(child, "loop.xml") ? "true" : "false");
        // The loop is never freed by counting; break it so the test leaks nothing.
        child.childNodes.removeLast();
        // A node met twice without a loop is written twice.
        XmlNode shared; shared.name = "s";
        root.childNodes.insertLast(shared);
        root.childNodes.insertLast(shared);
        XmlWrite(root, text);
        record(text);)");
    // The shared node appears twice as a sibling and is written twice, so the loop check must
    // concern the chain of parents and not every node met before.
    EXPECT_EQ(records, (Strings{"false", "false",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n    <child/>\n    "
                                "<s/>\n    <s/>\n</root>\n"}));
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "loop.xml"));
}

TEST_P(ScriptXmlNodeTests, ConvertsLibraryTreesDirectly)
{
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse("<a k='v'><!--c--><b>t</b></a>"), tinyxml2::XML_SUCCESS);
    // The caller owns the reference it gets, hence the Release at the end of the test.
    CASXmlNode* node = XmlNodeFromXML(document.RootElement(), m_Engine.Engine(), m_StringTypeId);
    EXPECT_EQ(Describe(node, m_StringTypeId), "E:a{k=v}[C:c,E:b{}[T:t]]");
    EXPECT_EQ(XmlNodeFromXML(nullptr, m_Engine.Engine(), m_StringTypeId), nullptr);

    tinyxml2::XMLDocument out;
    // The nodes are created inside the given document but not yet attached to it. tinyxml2 accepts
    // them only in the document that made them, so they are inserted into the same one.
    tinyxml2::XMLNode* converted = XmlNodeToXML(node, out, m_StringTypeId, true);
    ASSERT_NE(converted, nullptr);
    out.InsertEndChild(converted);
    // Compact mode leaves out line breaks and indentation, so the text can be compared exactly.
    tinyxml2::XMLPrinter printer(nullptr, true);
    out.Print(&printer);
    EXPECT_STREQ(printer.CStr(), "<a k=\"v\"><!--c--><b>t</b></a>");
    EXPECT_EQ(XmlNodeToXML(nullptr, out, m_StringTypeId, false), nullptr);
    node->Release();
}

INSTANTIATE_TEST_SUITE_P(Conventions, ScriptXmlNodeTests, ::testing::Bool(), TestSupport::ConventionName);

} // namespace
} // namespace Corvel::AngelScriptEngine
