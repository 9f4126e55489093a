#include "Serialization/CXmlDataObject.h"
#include "Serialization/CXmlLargeElements.h"

#include "Tests/Serialization/LongListChecks.h"
#include "Tests/Serialization/LongListDocuments.h"
#include "Tests/Support/ProcessTempFolder.h"

#include <tinyxml2.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

using Corvel::Serialization::CXmlDataObject;
using Corvel::Serialization::CXmlLargeElements;

namespace {

// More attributes than an element keeps in the text, so each document below splits.
constexpr int kLargeCount = 3 * static_cast<int>(CXmlLargeElements::kAttributesKept) + 5;

// count attributes a0="v0" ..., each value made by value(i), joined by the separator.
std::string LargeAttributes(int count, std::string (*value)(int), const char* separator = " ")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += separator + ("a" + std::to_string(i)) + "=" + value(i);
    return text;
}

std::string Quoted(int i)
{
    return "\"v" + std::to_string(i) + "\"";
}

// Values tinyxml2 decodes or keeps: entities, character references, the other quote,
// markup characters, line breaks.
std::string Awkward(int i)
{
    switch (i % 6)
    {
    case 0:
        return "'it\"s &amp; &lt;b&gt;'";
    case 1:
        return "\"&#65;&#x42;&#x20AC; &apos;x&quot;\"";
    case 2:
        return "\"a > b <c\"";
    case 3:
        return "\"line\r\nbreak\rand\nmore\"";
    case 4:
        return "\"&unknown; &amp\"";
    default:
        return "\"\"";
    }
}

// Every node of a parsed document with its decoded texts, in order.
void DumpXmlNodes(const tinyxml2::XMLNode* node, std::string& dump)
{
    for (const tinyxml2::XMLNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
    {
        if (const tinyxml2::XMLElement* element = child->ToElement())
        {
            dump += "<" + std::string(element->Name());
            for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next())
                dump += " " + std::string(a->Name()) + "=[" + a->Value() + "]";
            dump += ">";
            DumpXmlNodes(element, dump);
            dump += "</>";
        }
        else if (const tinyxml2::XMLText* text = child->ToText())
            dump += (text->CData() ? "D[" : "T[") + std::string(text->Value()) + "]";
        else
            dump += "N[" + std::string(child->Value()) + "]";
    }
}

// What tinyxml2 makes of a text, or "" when it refuses it.
std::string ParsedByTinyxml2(const std::string& text)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || document.FirstChildElement() == nullptr)
        return "";
    std::string dump;
    DumpXmlNodes(&document, dump);
    return dump;
}

// What the data object loaded from the text, as its saved text shows it.
std::string LoadedByDataObject(CXmlDataObject& object, bool loaded)
{
    if (!loaded)
        return "";
    char* printed = nullptr;
    if (!object.SaveToString(printed))
        return "save failed";
    std::string saved(printed);
    delete[] printed;
    return ParsedByTinyxml2(saved);
}

std::string LoadedByDataObject(const std::string& text)
{
    CXmlDataObject object("Root");
    const bool loaded = object.LoadFromString(text.data(), text.size());
    return LoadedByDataObject(object, loaded);
}

// A document with large elements loads exactly as tinyxml2 loads it whole, and one that
// tinyxml2 refuses does not load.
TEST(CXmlLargeElements, LoadsWhatTinyxml2Loads)
{
    const std::string large = LargeAttributes(kLargeCount, Quoted);
    const std::string awkward = LargeAttributes(kLargeCount, Awkward, "\n\t ");
    const std::string fakeTag = "<x" + large + "/>";
    const std::string documents[] = {
        "<Root><ids" + large + "/></Root>",
        "<?xml version=\"1.0\"?>\xEF\xBB\xBF<Root" + large + "><c" + awkward + ">text &gt; more</c></Root>",
        "\xEF\xBB\xBF<?pi " + fakeTag + "?><Root><!-- " + fakeTag + " --><![CDATA[" + fakeTag + "]]><n" + large +
            "  ><m" + large + "/></n><!DOCTYPE y><p a=\"1\"/></Root>",
        "<Root" + LargeAttributes(kLargeCount, [](int i) { return " \t'v" + std::to_string(i) + "' "; }) + "/>",
        "<a:b-c.d" + large + "></a:b-c.d>",
        // tinyxml2 takes attributes without space between them, and more than one root.
        "<Root" + large + " b=\"x\"c=\"y\"/>",
        "<Root" + large + "/><Root" + large + "/>",
        // Refused by tinyxml2: a repeated name, kept or taken out, a malformed attribute
        // among those taken out, an unclosed tag.
        "<Root" + large + " a3=\"again\"/>",
        "<Root" + large + " b=\"1\" b=\"2\"/>",
        "<Root" + large + " b=\"1\"" + LargeAttributes(100, Quoted).replace(0, 1, " c") + " b=\"2\"/>",
        "<Root" + large + " b=1/>",
        "<Root" + large + " 1b=\"x\"/>",
        "<Root" + large + " b=\"x/>",
        "<Root" + large + ">",
        "<Root" + large + "></Other>",
    };
    // The first seven load.
    constexpr std::size_t kLoadable = 7;
    int refused = 0;
    for (const std::string& document : documents)
    {
        const std::string expected = ParsedByTinyxml2(document);
        refused += expected.empty() ? 1 : 0;
        if (&document - documents < static_cast<std::ptrdiff_t>(kLoadable))
            EXPECT_FALSE(expected.empty()) << document.substr(0, 200);
        // Each loadable document takes the split road.
        if (!expected.empty())
            EXPECT_TRUE(CXmlLargeElements().Split(document.data(), document.size())) << document.substr(0, 200);
        EXPECT_EQ(LoadedByDataObject(document), expected) << document.substr(0, 200);
    }
    EXPECT_EQ(refused, static_cast<int>(std::size(documents) - kLoadable));
}

// Documents made at random, many of them then damaged by a character or two, load
// exactly as tinyxml2 loads them whole.
TEST(CXmlLargeElements, RandomDocumentsLoadAsTinyxml2LoadsThem)
{
    std::mt19937 random(90);
    const auto pick = [&random](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    const char* const spaces[] = {" ", "\n", "\t ", "\r\n"};
    const char* const pieces[] = {"<!-- <x a=\"1\"> -->", "<![CDATA[<y b='2'>]]>", "<!DOCTYPE z>", "text &gt; x",
                                  "<e/>", "<f g=\"1\">t</f>"};
    const char damage[] = "\"'<>=/& a\0";
    int loaded = 0;
    for (int round = 0; round < 300; ++round)
    {
        const auto element = [&](const std::string& name)
        {
            std::string text = "<" + name;
            const int count = 40 + pick(120);
            for (int i = 0; i < count; ++i)
            {
                // Now and then one name repeats an earlier one.
                const bool repeat = i > 0 && round % 4 == 2 && pick(count) == 0;
                text += spaces[pick(4)] + std::string(pick(8) == 0 ? "b" : "a") + std::to_string(repeat ? pick(i) : i);
                text += pick(4) == 0 ? " = " : "=";
                text += pick(2) == 0 ? Quoted(i) : Awkward(i);
            }
            return text + spaces[pick(4)];
        };
        std::string document = (pick(2) == 0 ? "<?pi <z a=\"1\"/>?>" : "") + element("Root") + ">";
        for (int child = pick(4); child > 0; --child)
            document += pick(2) == 0 ? pieces[pick(6)] : element("c") + "/>";
        document += "</Root>";
        for (int hits = pick(3); hits > 0 && round % 2 == 1; --hits)
        {
            const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(document.size())));
            if (pick(2) == 0)
                document.erase(at, 1);
            else
                document.insert(at, 1, damage[pick(sizeof damage - 1)]);
        }
        const std::string expected = ParsedByTinyxml2(document);
        loaded += expected.empty() ? 0 : 1;
        ASSERT_EQ(LoadedByDataObject(document), expected) << round << ": " << document;
    }
    // Both kinds are well represented.
    EXPECT_GT(loaded, 30);
    EXPECT_LT(loaded, 270);
}

// A file loads as its text does.
TEST(CXmlLargeElements, FilesLoadAsTheirText)
{
    const std::string path = (Corvel::Test::ProcessTempFolder("CXmlLargeElementsTests") / "large_elements.xml").string();
    const std::string texts[] = {
        "<Root" + LargeAttributes(kLargeCount, Awkward) + "/>",
        "<Root" + LargeAttributes(kLargeCount, Quoted) + " a0=\"again\"/>",
    };
    for (const std::string& text : texts)
    {
        std::ofstream(path, std::ios::binary) << text;
        CXmlDataObject object("Root");
        const bool loaded = object.LoadFile(path.c_str());
        EXPECT_EQ(LoadedByDataObject(object, loaded), ParsedByTinyxml2(text));
    }
}

std::string SavedText(const CXmlDataObject& object)
{
    char* printed = nullptr;
    if (!object.SaveToString(printed))
        return "";
    std::string text(printed);
    delete[] printed;
    return text;
}

// A copy of a document with large elements holds the same nodes, attributes in order.
TEST(CXmlLargeElements, CopiesKeepEveryAttributeInOrder)
{
    const std::string awkward = "<?xml version=\"1.0\"?><?pi x?><Root" + LargeAttributes(kLargeCount, Awkward) +
                                "><!-- c --><c" + LargeAttributes(kLargeCount, Quoted) +
                                ">t<![CDATA[x]]></c></Root>";
    const std::string texts[] = {awkward, Corvel::Test::IdListDocument(20000, 0)};
    for (const std::string& text : texts)
    {
        CXmlDataObject source("Root");
        ASSERT_TRUE(source.LoadFromString(text.data(), text.size()));
        const CXmlDataObject copy(source);
        const std::string saved = SavedText(copy);
        EXPECT_FALSE(saved.empty());
        EXPECT_EQ(saved, SavedText(source));
    }
    CXmlDataObject source("Root");
    ASSERT_TRUE(source.LoadFromString(awkward.data(), awkward.size()));
    CXmlDataObject copy(source);
    EXPECT_EQ(LoadedByDataObject(copy, true), ParsedByTinyxml2(awkward));
}

// A list of 20,000 ids in attribute mode, the layout the memory data object writes,
// reads back whole and in order.
TEST(CXmlLargeElements, LongIdListReadsBack)
{
    constexpr int kCount = 20000;
    CXmlDataObject object("Root");
    ASSERT_TRUE(object.LoadFromString(Corvel::Test::IdListDocument(kCount, 0).c_str()));
    Corvel::Test::ExpectIdListReadsBack(object, kCount);
}

} // namespace
