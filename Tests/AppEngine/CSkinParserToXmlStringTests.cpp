#include "AppEngine/CSkinParserToXmlString.h"

#include "AppEngine/IParsedTemplate.h"
#include "AppEngine/IParsedTemplateInstance.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Tests/AppEngine/SkinParserTestSupport.h"
#include "Tests/Support/XmlLint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Corvel::AppEngine {
namespace {

using Containers::IConstNamedAttributes;
using Test::CLambdaEnd;
using Test::CLambdaStart;
using Test::CRecordingSkinParser;

// Reads a skin whose SVG element records its content, then replays that content into
// an XML text as the inline SVG element does.
std::string SvgText(const char* skin, CoreUtilities::CMemMessageLog& log)
{
    CRecordingSkinParser parser;
    std::unique_ptr<IParsedTemplate> content;
    parser.RegisterElementStart("SVG", new CLambdaStart([&](const IConstNamedAttributes&) {
        parser.StartRecordingContent(nullptr);
        return true;
    }));
    parser.RegisterElementEnd("SVG", new CLambdaEnd([&] {
        void* caller = nullptr;
        content.reset(parser.StopRecordingContent(caller));
        return content != nullptr;
    }));
    EXPECT_TRUE(parser.ParseString(skin));
    if (!content)
        return std::string();
    CSkinParserToXmlString writer(&log);
    std::unique_ptr<IParsedTemplateInstance> instance(content->CreateInstance(Containers::CNamedAttributes(), &writer));
    instance->Continue();
    return writer.GetXmlText();
}

TEST(CSkinParserToXmlStringTests, RecordedSvgBecomesOneLinePerTag)
{
    CoreUtilities::CMemMessageLog log;
    const std::string text = SvgText("<SKIN><VARIABLE id=\"w\" value=\"20\"/>"
                                     "<SVG><svg width=\"$w$\"><rect x=\"1\"/></svg></SVG></SKIN>",
                                     log);
    EXPECT_EQ(text, "<svg width=\"20\">\n<rect x=\"1\">\n</rect>\n</svg>\n");
    bool skipped = false;
    EXPECT_TRUE(Corvel::Test::XmllintAccepts(text, skipped));
    if (skipped)
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(log.Count(), 0u);
}

TEST(CSkinParserToXmlStringTests, ValuesAreEscapedAndDirectivesRunWithoutBeingWritten)
{
    CoreUtilities::CMemMessageLog log;
    const std::string text =
        SvgText("<SKIN><SVG><g a=\"&quot;&lt;&gt;&amp;&apos;&#x9;\"><VARIABLE id=\"c\" value=\"red\"/>"
                "<TEMPLATE_UNLOAD template_id=\"none\"/><path fill=\"$c$\"/></g></SVG></SKIN>",
                log);
    EXPECT_EQ(text, "<g a=\"&quot;&lt;&gt;&amp;&apos;&#x09;\">\n<path fill=\"red\">\n</path>\n</g>\n");
    bool skipped = false;
    EXPECT_TRUE(Corvel::Test::XmllintAccepts(text, skipped));
    EXPECT_EQ(log.Count(), 0u);
}

} // namespace
} // namespace Corvel::AppEngine
