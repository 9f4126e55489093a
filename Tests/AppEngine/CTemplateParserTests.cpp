#include "AppEngine/CTemplateParser.h"

#include "AppEngine/CSkinParser.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CNamedAttributesSerializer.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/AppEngine/SkinParserTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::AppEngine {
namespace {

using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Test::CLambdaStart;
using Test::CRecordingSkinParser;
using Test::kError;
using Test::kWarning;

TEST(CTemplateParserTests, ParametersOverrideTheDefaults)
{
    CRecordingSkinParser parser;
    const char* markup = "<R><TEMPLATE id=\"KNOB_ROW\" size=\"10\"><KNOB size=\"$size$\" extra=\"$extra$\"/></TEMPLATE>"
                         "<KNOB_ROW/><KNOB_ROW size=\"20\" extra=\"e\"/></R>";
    EXPECT_TRUE(parser.ParseString(markup));
    EXPECT_EQ(parser.TakeEvents(), "R | KNOB extra=$extra$ size=10 | /KNOB | KNOB extra=e size=20 | /KNOB | /R");
    EXPECT_EQ(parser.log.Count(), 0u);
}

TEST(CTemplateParserTests, ChildrenGoWhereThePlaceholderIs)
{
    CRecordingSkinParser parser;
    EXPECT_TRUE(parser.ParseString("<R><TEMPLATE id=\"T\"><A><TEMPLATE_INNER_CONTENT/></A><B/></TEMPLATE>"
                                   "<T><C/><D/></T><E/></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | A | C | /C | D | /D | /A | B | /B | E | /E | /R");

    // Without a placeholder the children follow the replayed content.
    EXPECT_TRUE(parser.ParseString("<R><TEMPLATE id=\"T\"><A/></TEMPLATE><T><C/></T></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | A | /A | C | /C | /R");

    // A second placeholder is an ordinary element.
    EXPECT_TRUE(parser.ParseString("<R><TEMPLATE id=\"T\"><TEMPLATE_INNER_CONTENT/><TEMPLATE_INNER_CONTENT/>"
                                   "</TEMPLATE><T><C/></T></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | C | /C | TEMPLATE_INNER_CONTENT | /TEMPLATE_INNER_CONTENT | /R");
    EXPECT_EQ(parser.Messages(kWarning),
              std::vector<std::string>{"TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE"});
}

TEST(CTemplateParserTests, DefinitionProblemsAreReportedAndTheBlockStillEnds)
{
    CRecordingSkinParser parser;
    EXPECT_FALSE(parser.ParseString("<R><TEMPLATE id=\"T\"><A/></TEMPLATE><TEMPLATE id=\"T\"><B><C/></B></TEMPLATE>"
                                    "<TEMPLATE><D/></TEMPLATE><T/><E/></R>"));
    EXPECT_EQ(parser.Messages(kError), (std::vector<std::string>{"'T': template already defined.",
                                                                 "id attribute missing in template definition."}));
    // The refused blocks record nothing, and what follows them is read as usual.
    EXPECT_EQ(parser.TakeEvents(), "R | A | /A | E | /E | /R");
}

// An element named like a template inside a DEFINE block is a definition, not an
// instance: its end tag must not resume the instance that is waiting around it.
TEST(CTemplateParserTests, TemplateNamedElementInsideDefineLeavesTheWaitingInstanceAlone)
{
    CRecordingSkinParser parser;
    EXPECT_TRUE(parser.ParseString("<R><TEMPLATE id=\"T\"><A><TEMPLATE_INNER_CONTENT/></A><B/></TEMPLATE>"
                                   "<T><DEFINE><T/></DEFINE><C/></T></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | A | C | /C | /A | B | /B | /R");
}

TEST(CTemplateParserTests, NestedTemplateIsDefinedByTheOuterInstance)
{
    CRecordingSkinParser parser;
    EXPECT_TRUE(parser.ParseString("<R><TEMPLATE id=\"OUTER\"><TEMPLATE id=\"INNER\"><I/></TEMPLATE></TEMPLATE>"
                                   "<INNER/><OUTER/><INNER/></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | INNER | /INNER | I | /I | /R");
}

TEST(CTemplateParserTests, UnloadIsRefusedFromInsideTheTemplate)
{
    CRecordingSkinParser parser;
    EXPECT_TRUE(parser.ParseString(
        "<R><TEMPLATE id=\"T\"><A/><TEMPLATE_UNLOAD template_id=\"T\"/></TEMPLATE><T/>"
        "<TEMPLATE_UNLOAD template_id=\"unknown\"/><T/><TEMPLATE_UNLOAD template_id=\"T\"/><T/></R>"));
    EXPECT_EQ(parser.Messages(kWarning),
              std::vector<std::string>(2, "Line 1:'T: TEMPLATE_UNLOAD directive ignored. Cannot undefine a template from "
                                          "within itself."));
    // The directive has no end handler: its end tag reaches the dispatcher.
    EXPECT_EQ(parser.TakeEvents(), "R | A | /A | /TEMPLATE_UNLOAD | /TEMPLATE_UNLOAD | A | /A | /TEMPLATE_UNLOAD | "
                                   "/TEMPLATE_UNLOAD | T | /T | /R");
}

TEST(CTemplateParserTests, SelfInstantiationStopsAt128Instances)
{
    CRecordingSkinParser parser;
    EXPECT_FALSE(parser.ParseString("<R><TEMPLATE id=\"T\"><A/><T/></TEMPLATE><T/><E/></R>"));
    EXPECT_EQ(parser.Messages(kWarning),
              std::vector<std::string>{"Recursion detected: 'T has been recursively instantiated more than 128 times."});
    const std::string events = parser.TakeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), '|'), 2 * 128 + 3) << events;
}

TEST(CTemplateParserTests, ExpandTextSeesTheInnermostTemplateAndItsRepeats)
{
    CRecordingSkinParser parser;
    std::vector<std::string> texts;
    parser.RegisterElementStart("S", new CLambdaStart([&](const IConstNamedAttributes&) {
        std::unique_ptr<char[]> text(parser.ExpandText("$p$/$q$/$index$/$v$"));
        texts.emplace_back(text.get());
        return true;
    }));
    EXPECT_TRUE(parser.ParseString("<R><VARIABLE id=\"v\" value=\"V\"/><TEMPLATE id=\"IN\"><S/></TEMPLATE>"
                                   "<TEMPLATE id=\"OUT\"><IN q=\"Q\"/><REPEAT count=\"2\"><S/></REPEAT></TEMPLATE>"
                                   "<OUT p=\"P\"/></R>"));
    EXPECT_EQ(texts, (std::vector<std::string>{"$p$/Q/$index$/V", "P/$q$/0/V", "P/$q$/1/V"}));
}

// A stored templates map reads back as the same trees.
TEST(CTemplateParserTests, TemplatesSurviveSerialization)
{
    CoreUtilities::CMemMessageLog log;
    CTemplateParser source("TEMPLATE", "TEMPLATE_INNER_CONTENT", &log);
    CNamedAttributes attributes;
    attributes.SetValue("id", "T");
    attributes.SetValue("size", "10");
    ASSERT_TRUE(source.StartDefinition(attributes));
    CNamedAttributes a;
    a.SetValue("x", "$size$");
    source.RecordElementStart("A", a);
    source.RecordElementStart("TEMPLATE_INNER_CONTENT", CNamedAttributes());
    source.RecordElementEnd("TEMPLATE_INNER_CONTENT");
    source.RecordElementEnd("A");
    source.RecordElementStart("B", CNamedAttributes());
    source.RecordElementEnd("B");
    source.EndDefinition();

    Serialization::CMemDataObject stored;
    ASSERT_TRUE(source.GetTemplatesMap().Serialize(stored));
    CTemplateParser copy("TEMPLATE", "TEMPLATE_INNER_CONTENT", &log);
    ASSERT_TRUE(copy.GetTemplatesMap().DeSerialize(stored));

    const CTemplateRootNode* root = copy.FindTemplate("T");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "T");
    EXPECT_STREQ(root->GetAttributes().GetValue("size"), "10");
    EXPECT_EQ(root->GetAttributes().GetValue("id"), nullptr);
    ASSERT_EQ(root->CountChildren(), 2u);
    const CTemplateNode* first = root->GetChild(0);
    EXPECT_STREQ(first->GetName(), "A");
    EXPECT_STREQ(first->GetAttributes().GetValue("x"), "$size$");
    ASSERT_EQ(first->CountChildren(), 1u);
    EXPECT_TRUE(first->GetChild(0)->IsContentNode());
    EXPECT_STREQ(root->GetChild(1)->GetName(), "B");
    EXPECT_FALSE(root->GetChild(1)->IsContentNode());

    // A stored tree nested deeper than the parser records is refused, not followed.
    Serialization::CMemDataObject deep;
    CTemplateNode node;
    class CDeepNode : public Serialization::ISerialize
    {
    public:
        explicit CDeepNode(int depth) : m_Depth(depth) {}
        bool Serialize(Serialization::IWriteDataStream& stream) const override
        {
            CNamedAttributes none;
            stream.WriteString("name", "N");
            stream.WriteBool("contentNode", false);
            stream.WriteObject("attributes", Serialization::CNamedAttributesSerializer(&none));
            stream.WriteInt32("childrenCount", m_Depth > 0 ? 1 : 0);
            return m_Depth == 0 || stream.WriteObject("child0", CDeepNode(m_Depth - 1));
        }

    private:
        int m_Depth;
    };
    ASSERT_TRUE(CDeepNode(600).Serialize(deep));
    EXPECT_FALSE(node.DeSerialize(deep));
}

} // namespace
} // namespace Corvel::AppEngine
