/*
 * Checks how DEFINE gives markup new element names that stand for a base type with default
 * attributes. Most tests feed markup to a recording parser and compare the elements that come
 * through, written as one event string, and the messages logged on the way. The last one works on
 * the definition table directly, through its stored form and through a copy.
 */
#include "AppEngine/CDefineParser.h"

#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/AppEngine/SkinParserTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Corvel::AppEngine {
namespace {

using Containers::CNamedAttributes;
using Test::CRecordingSkinParser;
using Test::kError;
using Test::kWarning;

// SMALL_KNOB builds on MY_KNOB, so resolving it takes two steps to reach KNOB.
const char* kKnobs = "<DEFINE><MY_KNOB base_type=\"KNOB\" image=\"a.png\" size=\"20\"/>"
                     "<SMALL_KNOB base_type=\"MY_KNOB\" size=\"10\" color=\"red\"/></DEFINE>";

TEST(CDefineParserTests, DefinedElementsReachTheirBaseWithTheDefaults)
{
    CRecordingSkinParser parser;
    const std::string markup = std::string("<R>") + kKnobs + "<MY_KNOB size=\"30\"/><SMALL_KNOB/></R>";
    EXPECT_TRUE(parser.ParseString(markup.c_str()));
    // The nearest value wins. The element's own size 30 beats the default 20, and SMALL_KNOB keeps
    // its size 10 and its base_type MY_KNOB while taking image a.png from the definition below it.
    EXPECT_EQ(parser.TakeEvents(), "R | KNOB base_type=KNOB image=a.png size=30 | /KNOB | "
                                   "KNOB base_type=MY_KNOB color=red image=a.png size=10 | /KNOB | /R");
    EXPECT_EQ(parser.log.Count(), 0u);

    // Definitions of one parse are gone in the next.
    EXPECT_TRUE(parser.ParseString("<R><MY_KNOB/></R>"));
    // With no definition left, the name passes through unchanged.
    EXPECT_EQ(parser.TakeEvents(), "R | MY_KNOB | /MY_KNOB | /R");
}

TEST(CDefineParserTests, RedefiningUndefiningAndInvalidDefinitions)
{
    CRecordingSkinParser parser;
    // The second DEFINE of MY_KNOB replaces a.png by b.png. The third lacks base_type: it warns,
    // fails and also takes the old definition away, so the next MY_KNOB comes through as itself.
    // An empty base_type defines nothing and logs nothing, and undefining an unknown name is
    // silent too.
    const std::string markup = std::string("<R>") + kKnobs +
                               "<DEFINE><MY_KNOB base_type=\"KNOB\" image=\"b.png\"/></DEFINE><MY_KNOB/>"
                               "<DEFINE><MY_KNOB image=\"c.png\"/><SELF base_type=\"SELF\"/><EMPTY base_type=\"\"/>"
                               "</DEFINE><MY_KNOB/><EMPTY/><UNDEFINE><SMALL_KNOB/><NOTHING/></UNDEFINE><SMALL_KNOB/></R>";
    EXPECT_TRUE(parser.ParseString(markup.c_str()));
    EXPECT_EQ(parser.TakeEvents(), "R | KNOB base_type=KNOB image=b.png | /KNOB | MY_KNOB | /MY_KNOB | EMPTY | /EMPTY | "
                                   "SMALL_KNOB | /SMALL_KNOB | /R");
    EXPECT_EQ(parser.Messages(kWarning),
              std::vector<std::string>(2, "MY_KNOB: this element has already been defined. The new definition "
                                          "overrides the previous one."));
    EXPECT_EQ(parser.Messages(kError),
              (std::vector<std::string>{"MY_KNOB: invalid definition, the mandatory 'base_type' attribute is not defined",
                                        "SELF: base_type cannot be the same as the defined element name."}));
}

TEST(CDefineParserTests, ReservedNamesCannotBeDefined)
{
    CRecordingSkinParser parser;
    // A reserved name makes the parse return false, unlike the invalid definitions above, yet
    // parsing goes on: the variable still works and E gets v=1.
    EXPECT_FALSE(parser.ParseString("<R><DEFINE><VARIABLE base_type=\"KNOB\"/></DEFINE><VARIABLE id=\"v\" value=\"1\"/>"
                                    "<E v=\"$v$\"/></R>"));
    EXPECT_EQ(parser.Messages(kError),
              std::vector<std::string>{
                  "VARIABLE: you cannot redefine reserved elements. Please choose another name for your definition"});
    EXPECT_EQ(parser.TakeEvents(), "R | E v=1 | /E | /R");
}

TEST(CDefineParserTests, VariablesAreSubstitutedWhenDefinedAndAgainWhenUsed)
{
    CRecordingSkinParser parser;
    // When D is defined, a is 1 and b is unknown, so x is fixed at 1 and y keeps its placeholder.
    // The later a=2 cannot change x, while y becomes 3 on use.
    EXPECT_TRUE(parser.ParseString("<R><VARIABLE id=\"a\" value=\"1\"/>"
                                   "<DEFINE><D base_type=\"E\" x=\"$a$\" y=\"$b$\"/></DEFINE>"
                                   "<VARIABLE id=\"a\" value=\"2\" override=\"true\"/><VARIABLE id=\"b\" value=\"3\"/>"
                                   "<D/></R>"));
    EXPECT_EQ(parser.TakeEvents(), "R | E base_type=E x=1 y=3 | /E | /R");
}

TEST(CDefineParserTests, DefinitionsSurviveSerializationAndCopies)
{
    CoreUtilities::CMemMessageLog log;
    CDefineParser source(&log);
    CNamedAttributes knob;
    knob.SetValue("base_type", "KNOB");
    knob.SetValue("image", "a.png");
    source.AddDefinition("MY_KNOB", knob);
    CNamedAttributes slider;
    slider.SetValue("base_type", "SLIDER");
    source.AddDefinition("MY_SLIDER", slider);

    Serialization::CMemDataObject stored;
    ASSERT_TRUE(source.Serialize(stored));
    CDefineParser copy(nullptr);
    ASSERT_TRUE(copy.DeSerialize(stored));
    EXPECT_EQ(copy.Count(), 2u);
    EXPECT_STREQ(copy.GetBaseType("MY_SLIDER"), "SLIDER");
    CNamedAttributes element;
    element.SetValue("image", "own.png");
    // Resolve returns the base type and fills the element with the defaults it lacks; the image it
    // already had stays.
    EXPECT_STREQ(copy.Resolve("MY_KNOB", element), "KNOB");
    EXPECT_STREQ(element.GetValue("image"), "own.png");
    EXPECT_STREQ(element.GetValue("base_type"), "KNOB");

    // Copying adds, keeping the definitions already there.
    CDefineParser target(nullptr);
    CNamedAttributes other;
    other.SetValue("base_type", "BUTTON");
    target.AddDefinition("MY_KNOB", other);
    target.CopyFrom(source);
    // The name was taken before the copy, so BUTTON stays and KNOB is not brought in.
    EXPECT_STREQ(target.GetBaseType("MY_KNOB"), "BUTTON");
    EXPECT_STREQ(target.GetBaseType("MY_SLIDER"), "SLIDER");
    EXPECT_EQ(log.Count(), 0u);
}

} // namespace
} // namespace Corvel::AppEngine
