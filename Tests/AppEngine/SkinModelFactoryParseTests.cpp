#include "AppEngine/CSkinModelFactory.h"

#include "AppEngine/CSkinParser.h"
#include "AppEngine/ParseModelDocument.h"
#include "Core/CNamedAttributes.h"
#include "Tests/AppEngine/CustomActionTestSupport.h"
#include "Tests/Support/CFakeSkinModel.h"
#include "Tests/System/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::CSkinModelFactory;
using AppEngine::Test::CRecordingLog;
using Corvel::Test::CTemporaryFolder;
using Paths = std::vector<std::string>;

const char kPreParsing[] = "2:Pre-Parsing the model...";
const char kParsing[] = "2:Parsing the model...";
const char kFatal[] = "0:Fatal error: model parsing failed";

// Keeps every path handed to it in order, empty ones and repeats included; "*"
// admits everything.
class CRecordingExposure : public AppEngine::ISkinModelExposure
{
public:
    void Require(const char* path) override { paths.emplace_back(path != nullptr ? path : "(null)"); }
    bool IsRequired(const char* path) const override
    {
        return std::any_of(paths.begin(), paths.end(),
                           [path](const std::string& held) { return held == "*" || held == path; });
    }
    void ForEachRequired(Core::TIArgCommand<const char*>& visitor, const char*, const char*) const override
    {
        for (const std::string& path : paths)
            visitor.Execute(path.c_str());
    }
    Paths Sorted() const
    {
        Paths sorted = paths;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    Paths paths;
};

// The fake model with sets that show exactly what each pass handed them.
class CPassModel : public Corvel::Test::CFakeSkinModel
{
public:
    CPassModel() : CFakeSkinModel("", nullptr) {}
    AppEngine::ISkinModelExposure* GetRequiredObjects() override { return &required; }
    AppEngine::ISkinModelExposure* GetExposedPaths() override { return &exposed; }

    CRecordingExposure required;
    CRecordingExposure exposed;
};

// What the probe actions of one test went through; they are destroyed inside the pass.
struct SProbeRecord
{
    int created = 0;
    int connects = 0;
    int disconnects = 0;
    Core::IMessageLog* logAtDestruction = nullptr;
};

class CRecordedProbeAction : public AppEngine::Test::CProbeAction
{
public:
    CRecordedProbeAction(std::vector<std::string> identifiers, SProbeRecord& record, Core::IMessageLog* log)
        : CProbeAction(std::move(identifiers), false), m_Record(record)
    {
        SetMessageLog(log);
    }
    ~CRecordedProbeAction() override
    {
        m_Record.connects += connects;
        m_Record.disconnects += disconnects;
        m_Record.logAtDestruction = GetLog();
    }

private:
    SProbeRecord& m_Record;
};

// Builds probe actions that ask for the ";"-separated "targets"; "fail" makes it
// build none. Each action starts with the factory's log.
class CProbeFactory : public AppEngine::ICustomActionFactory
{
public:
    explicit CProbeFactory(SProbeRecord& record) : m_Record(record) {}
    ICustomActionFactory* Clone() const override { return new CProbeFactory(m_Record); }
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
    {
        std::swap(log, m_pLog);
        return log;
    }
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        if (attributes.GetValue("fail") != nullptr)
        {
            if (m_pLog != nullptr)
                m_pLog->Log(0, "probe: cannot build", 0);
            return nullptr;
        }
        std::vector<std::string> targets;
        std::string list = attributes.GetValue("targets") != nullptr ? attributes.GetValue("targets") : "";
        for (std::size_t start = 0; !list.empty();)
        {
            const std::size_t end = list.find(';', start);
            targets.push_back(list.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        ++m_Record.created;
        return new CRecordedProbeAction(targets, m_Record, m_pLog);
    }

private:
    SProbeRecord& m_Record;
    Core::IMessageLog* m_pLog = nullptr;
};

class SkinModelFactoryParseTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& markup)
    {
        return folder.MakeFile("model" + std::to_string(++m_Files) + ".xml", markup);
    }
    std::string WriteModel(const std::string& body) { return Write("<MODEL>" + body + "</MODEL>"); }

    int Count(const std::string& message) const
    {
        return static_cast<int>(std::count(log.messages.begin(), log.messages.end(), message));
    }
    bool Logged(const std::string& message) const { return Count(message) > 0; }
    Paths Errors() const
    {
        Paths errors;
        for (const std::string& message : log.messages)
            if (message.rfind("0:", 0) == 0)
                errors.push_back(message);
        return errors;
    }

    CTemporaryFolder folder;
    CRecordingLog log;
    CPassModel model;
    AppEngine::CSkinParser parser{&log};
    CSkinModelFactory factory{&log, &parser, &model};

private:
    int m_Files = 0;
};

// ---- Passes ----------------------------------------------------------------------

TEST_F(SkinModelFactoryParseTest, ParseWithoutPrePassRequiresEverything)
{
    const std::string path = WriteModel(R"(<PARAM id="p"/><REQUIRED_OBJECTS object_ids="a;b"/>)");

    EXPECT_TRUE(factory.Parse(path.c_str(), false));
    EXPECT_EQ(model.required.paths, Paths{"*"}) << "no pre-parse: every object of the document is built";
    EXPECT_EQ(Count(kParsing), 1);
    EXPECT_EQ(Count(kPreParsing), 0);
    EXPECT_TRUE(Logged("2:Linking objects...")) << "the end of MODEL ran the build";
}

TEST_F(SkinModelFactoryParseTest, PreParseThenParseRunsEachPassOnce)
{
    const std::string path = WriteModel(R"(<REQUIRED_OBJECTS object_ids="a;b"/>)");

    ASSERT_TRUE(factory.PreParse(path.c_str()));
    EXPECT_TRUE(factory.IsPreParsed());
    EXPECT_EQ(model.required.paths, (Paths{"a", "b"}));

    EXPECT_TRUE(factory.Parse(path.c_str(), true));
    EXPECT_EQ(Count(kPreParsing), 1);
    EXPECT_EQ(Count(kParsing), 1);
    EXPECT_EQ(std::count(model.required.paths.begin(), model.required.paths.end(), "a"), 1)
        << "the pre-parse handlers ran once";
    EXPECT_FALSE(model.required.IsRequired("other")) << "no \"*\" when the document was pre-parsed";
    EXPECT_FALSE(factory.IsPreParsed()) << "the build's clean-up clears the flag";

    // The same factory pre-parses again on its next Parse.
    EXPECT_TRUE(factory.Parse(path.c_str(), true));
    EXPECT_EQ(Count(kPreParsing), 2);
    EXPECT_EQ(Count(kParsing), 2);
}

TEST_F(SkinModelFactoryParseTest, ParseWithPrePassRunsBothPassesInOrder)
{
    const std::string path = WriteModel(R"(<PARAM id="p" exposed="true"/>)");

    EXPECT_TRUE(factory.Parse(path.c_str(), true));
    const auto pre = std::find(log.messages.begin(), log.messages.end(), kPreParsing);
    const auto main = std::find(log.messages.begin(), log.messages.end(), kParsing);
    ASSERT_NE(pre, log.messages.end());
    ASSERT_NE(main, log.messages.end());
    EXPECT_LT(pre, main);
    EXPECT_EQ(model.required.paths, Paths{"p"});
    EXPECT_EQ(model.exposed.paths, Paths{"p"});
}

TEST_F(SkinModelFactoryParseTest, UnregisteredActionTypeStopsBeforeTheModelPass)
{
    const std::string path = WriteModel(R"(<ACTION id="go" type="Bogus"/><ACTION id="x"/><PARAM_LINK from="a" to="b"/>)");

    EXPECT_FALSE(factory.Parse(path.c_str(), true));
    EXPECT_EQ(Errors(), (Paths{"0:Bogus: unkown action type", "0:: unkown action type", kFatal}))
        << "an absent type reads as the empty text; the rest of the document is still read";
    EXPECT_EQ(Count(kParsing), 0) << "the model pass does not run";
    EXPECT_FALSE(Logged("2:Linking objects...")) << "nothing is built";
    EXPECT_TRUE(model.GetAdds().empty());
    EXPECT_FALSE(factory.IsPreParsed());
    EXPECT_EQ(model.required.paths, (Paths{"a", "b"}));
}

TEST_F(SkinModelFactoryParseTest, PreParseAloneWritesNoFatalMessage)
{
    const std::string missing = folder / "absent.xml";

    EXPECT_FALSE(factory.PreParse(missing.c_str()));
    EXPECT_EQ(Count(kFatal), 0);
    EXPECT_EQ(Errors(), Paths{"0:" + missing + ": file does not exist"});

    EXPECT_FALSE(factory.Parse(missing.c_str(), true));
    EXPECT_EQ(Count(kFatal), 1);
    EXPECT_EQ(Count(kParsing), 0);
}

TEST_F(SkinModelFactoryParseTest, ModelPassFailureIsFatal)
{
    // Already pre-parsed, so Parse runs only the model pass, on a file that is gone.
    const std::string good = WriteModel("");
    ASSERT_TRUE(factory.PreParse(good.c_str()));
    const std::string missing = folder / "gone.xml";

    EXPECT_FALSE(factory.Parse(missing.c_str(), true));
    EXPECT_EQ(Count(kParsing), 1);
    EXPECT_EQ(Count(kFatal), 1);
}

TEST_F(SkinModelFactoryParseTest, PrePassNamesTheModelAndSkipsForeignElementsSilently)
{
    const std::string path = Write(
        R"(<MODEL id="synth"><TIMER id="t" exposed="true"/><WIDGET param_id="w"/>)"
        R"(<REQUIRED_OBJECTS object_ids="r1" param_ids="r2"/></MODEL>)");

    ASSERT_TRUE(factory.PreParse(path.c_str()));
    EXPECT_STREQ(model.GetName(), "synth");
    EXPECT_EQ(model.required.paths, (Paths{"r1", "r2"}));
    EXPECT_TRUE(model.exposed.paths.empty());
    EXPECT_TRUE(log.messages == Paths{kPreParsing}) << "unknown tags are not reported in the pre-parse";

    // REQUIRED_OBJECTS means nothing to the model pass.
    EXPECT_TRUE(factory.Parse(path.c_str(), true));
    EXPECT_TRUE(Logged("2:Skipping 'REQUIRED_OBJECTS': unknown tag"));
}

TEST_F(SkinModelFactoryParseTest, BuiltInAndOwnVariablesExpandInAttributes)
{
    factory.SetVariable("custom", "mine");
    const std::string path = WriteModel(R"(<SCRIPT requires="v$_TSKML_VERSION_$;$_PARAM_MAX_INT_$;$custom$"/>)");

    ASSERT_TRUE(factory.PreParse(path.c_str()));
    EXPECT_EQ(model.required.paths, (Paths{"v2.7.4", "9007199254740992", "mine"}));

    // The parse cleared the parser's variables; the next pass pushes them again.
    model.required.paths.clear();
    ASSERT_TRUE(factory.PreParse(path.c_str()));
    EXPECT_EQ(model.required.paths, (Paths{"v2.7.4", "9007199254740992", "mine"}));
}

// ---- What each element records --------------------------------------------------

struct SRecordCase
{
    const char* name;
    const char* body;
    Paths required; // in the order recorded
    Paths exposed;
};

void PrintTo(const SRecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkinModelFactoryParseRecordTest : public SkinModelFactoryParseTest,
                                        public ::testing::WithParamInterface<SRecordCase>
{
};

TEST_P(SkinModelFactoryParseRecordTest, RecordsWhatTheElementRefersTo)
{
    const SRecordCase& c = GetParam();
    const std::string path = WriteModel(c.body);

    EXPECT_TRUE(factory.PreParse(path.c_str())) << ::testing::PrintToString(log.messages);
    EXPECT_EQ(model.required.paths, c.required);
    EXPECT_EQ(model.exposed.paths, c.exposed);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(log.messages);
}

INSTANTIATE_TEST_SUITE_P(
    SkinModelFactoryParseElements, SkinModelFactoryParseRecordTest,
    ::testing::Values(
        // Links: endpoints count even after the objects they join.
        SRecordCase{"ParamLinkAfterItsEndpoints", R"(<PARAM id="a"/><PARAM id="b"/><PARAM_LINK from="a" to="b"/>)",
                    {"a", "b"}, {}},
        SRecordCase{"ParamToStringLink", R"(<PARAM_TO_STRING_LINK from="p" to="s"/>)", {"p", "s"}, {}},
        SRecordCase{"CurveLink", R"(<CURVE_LINK from="c1" to="c2"/>)", {"c1", "c2"}, {}},
        SRecordCase{"SurfaceLink", R"(<SURFACE_LINK from="s1" to="s2"/>)", {"s1", "s2"}, {}},
        SRecordCase{"StringLink", R"(<STRING_LINK from="a;b" to="c"/>)", {"a;b", "c"}, {}},
        SRecordCase{"AnimatedLink", R"(<PARAM_ANIMATED_LINK from="a" to="b"/>)", {"a", "b"}, {}},
        SRecordCase{"PropertyLink", R"(<PROPERTY_LINK from="a" to="b"/>)", {"a", "b"}, {}},
        SRecordCase{"ParamMultiLink", R"(<PARAM_MULTI_LINK from="a;b" to="c;;d"/>)", {"a", "b", "c", "", "d"}, {}},
        SRecordCase{"CurveMultiLink", R"(<CURVE_MULTI_LINK from="a" to="b;c"/>)", {"a", "b", "c"}, {}},
        SRecordCase{"StringMultiLink", R"(<STRING_MULTI_LINK from="a;b" to="c"/>)", {"a", "b", "c"}, {}},
        SRecordCase{"Connection", R"(<PARAM_CONNECTION id1="a" id2="b"/>)", {"a", "b"}, {}},
        // Objects: built only when persistent or exposed (exactly "true" or "1").
        SRecordCase{"PlainParam", R"(<PARAM id="p"/>)", {}, {}},
        SRecordCase{"ExposedParam", R"(<PARAM id="p" exposed="true"/>)", {"p"}, {"p"}},
        SRecordCase{"PersistentParam", R"(<PARAM id="p" persistent="1"/>)", {"p"}, {}},
        SRecordCase{"LooselyTrueIsFalse", R"(<PARAM id="p" exposed="yes" persistent="True"/>)", {}, {}},
        SRecordCase{"ExposedWithoutId", R"(<STRING exposed="true"/>)", {}, {}},
        SRecordCase{"ExposedKinds",
                    R"(<CURVE id="c" exposed="1"/><SURFACE id="s" persistent="true"/><STRING id="t" exposed="1"/>)"
                    R"(<PROPERTY id="q" exposed="true"/>)",
                    {"c", "s", "t", "q"}, {"c", "t", "q"}},
        // Objects that read others.
        SRecordCase{"Animator", R"(<PARAM_ANIMATOR id="an" param_id="p" exposed="true"/>)", {"p", "an"}, {"an"}},
        SRecordCase{"CurveOverTime", R"(<CURVE_FROM_PARAM_OVER_TIME id="c" param_id="p"/>)", {"p"}, {}},
        SRecordCase{"CurveValue", R"(<CURVE_VALUE_PARAM id="v" curve_id="c" x_param_id="x1" persistent="1"/>)",
                    {"c", "x1", "v"}, {}},
        SRecordCase{"SurfaceOverTime", R"(<SURFACE_FROM_CURVE_OVER_TIME curve_id="c"/>)", {"c"}, {}},
        SRecordCase{"SurfaceValue", R"(<SURFACE_VALUE_PARAM surface_id="s" x_param_id="x1" y_param_id="y1"/>)",
                    {"s", "x1", "y1"}, {}},
        SRecordCase{"ActionTrigger",
                    R"(<ACTION_TRIGGER action_id="go;now" event_id="e1;e2" event_ids="e3" requires="r1;r2"/>)",
                    {"go;now", "e1", "e2", "e3", "r1", "r2"}, {"r1", "r2"}},
        // Lists.
        SRecordCase{"ParamSelector", R"(<PARAM_SELECTOR object_ids="a;b" param_ids="c"/>)", {"a", "b", "c"}, {}},
        SRecordCase{"ConstParamSelector", R"(<CONST_PARAM_SELECTOR param_ids="a"/>)", {"a"}, {}},
        SRecordCase{"PropertySelectors",
                    R"(<PROPERTY_SELECTOR object_ids="a"/><CONST_PROPERTY_SELECTOR object_ids="b"/>)", {"a", "b"}, {}},
        SRecordCase{"PersistentLists", R"(<PERSISTENT_PARAMS param_ids="a"/><PERSISTENT_OBJECTS object_ids="b"/>)",
                    {"a", "b"}, {}},
        SRecordCase{"StringSelectors",
                    R"(<STRING_SELECTOR string_ids="s1;s2" param_ids="i"/><CONST_STRING_SELECTOR string_ids="s3"/>)",
                    {"s1", "s2", "i", "s3"}, {}},
        SRecordCase{"ExposedObjects", R"(<EXPOSED_OBJECTS object_ids="a;b"/>)", {"a", "b"}, {"a", "b"}},
        SRecordCase{"Group", R"(<GROUP id="g" object_ids="a;b" exposed="true"/>)", {"a", "b", "g"}, {"g"}},
        SRecordCase{"ScriptEmptyItem", R"(<SCRIPT requires="a;;b"/>)", {"a", "", "b"}, {"a", "", "b"}},
        SRecordCase{"ScriptAction", R"(<ACTION id="s" type="Script" requires="a;;b" persistent="true"/>)",
                    {"a", "", "b", "s"}, {"a", "", "b"}},
        // The URL action: a quoted text is the URL itself.
        SRecordCase{"UrlIdentifier", R"(<FUNCTION_INVOKE_ACTION function="OpenUrl" arg_url="home_url"/>)",
                    {"home_url"}, {}},
        SRecordCase{"UrlLiteral", R"(<FUNCTION_INVOKE_ACTION function="OpenUrl" arg_url="'http://a.b/c'"/>)", {}, {}},
        SRecordCase{"UrlEmptyLiteral", R"(<FUNCTION_INVOKE_ACTION function="OpenUrl" arg_url="''"/>)", {}, {}},
        SRecordCase{"UrlLoneQuote", R"(<FUNCTION_INVOKE_ACTION function="OpenUrl" arg_url="'"/>)", {"'"}, {}},
        SRecordCase{"UrlOpenQuote", R"(<FUNCTION_INVOKE_ACTION function="OpenUrl" arg_url="'abc"/>)", {"'abc"}, {}},
        SRecordCase{"UrlOtherFunction", R"(<FUNCTION_INVOKE_ACTION function="openurl" arg_url="u"/>)", {}, {}},
        // Persistent or exposed collections keep their count.
        SRecordCase{"PersistentCollectionCount", R"(<COLLECTION id="pads" persistent="true"/>)", {"pads.count"}, {}},
        SRecordCase{"ExposedForEachCount", R"(<FOREACH id="rows" exposed="1"/>)", {"rows.count"}, {"rows.count"}},
        SRecordCase{"PlainCollection", R"(<COLLECTION id="pads"/><COLLECTION exposed="true"/>)", {}, {}}),
    [](const ::testing::TestParamInfo<SRecordCase>& info) { return std::string(info.param.name); });

TEST_F(SkinModelFactoryParseTest, MissingLinkEndpointRecordsNothingAndPasses)
{
    const std::string path =
        WriteModel(R"(<PARAM_LINK from="a"/><PARAM_MULTI_LINK to="b"/><PARAM_CONNECTION id1="c" id2=""/>)");

    EXPECT_TRUE(factory.PreParse(path.c_str()));
    EXPECT_TRUE(model.required.paths.empty());
    EXPECT_EQ(Errors(), (Paths{"0:PARAM_LINK: invalid link, missing to attribute.",
                               "0:PARAM_MULTI_LINK: invalid link, missing from attribute.",
                               "0:PARAM_CONNECTION: invalid connection, missing id2 attribute."}));
}

// ---- Formulas ---------------------------------------------------------------------

struct SFormulaCase
{
    const char* name;
    const char* body;
    bool passes;
    Paths required; // sorted
    Paths errors;
};

void PrintTo(const SFormulaCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkinModelFactoryParseFormulaTest : public SkinModelFactoryParseTest,
                                         public ::testing::WithParamInterface<SFormulaCase>
{
};

TEST_P(SkinModelFactoryParseFormulaTest, RequiresTheObjectsTheFormulaNames)
{
    const SFormulaCase& c = GetParam();
    const std::string path = WriteModel(c.body);

    EXPECT_EQ(factory.PreParse(path.c_str()), c.passes);
    EXPECT_EQ(model.required.Sorted(), c.required);
    EXPECT_EQ(Errors(), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    SkinModelFactoryParseFormulas, SkinModelFactoryParseFormulaTest,
    ::testing::Values(
        SFormulaCase{"ValuesCurvesAndSurfaces",
                     R"m(<FORMULA_PARAM id="f" formula="gain * 2 + shape(3) + plane(1, 2)"/>)m", true,
                     {"gain", "plane", "shape"}, {}},
        SFormulaCase{"CurveVariableIsNoObject", R"m(<FORMULA_CURVE id="c" formula="x * k + bend(x)"/>)m", true,
                     {"bend", "k"}, {}},
        SFormulaCase{"SurfaceVariablesAreNoObjects", R"(<FORMULA_SURFACE id="s" formula="x * y + k"/>)", true,
                     {"k"}, {}},
        SFormulaCase{"ConstantFormHasNoVariable", R"(<FORMULA_PARAM id="f" formula="x + 1"/>)", true, {"x"}, {}},
        SFormulaCase{"ExposedFormula", R"(<FORMULA_PARAM id="f" formula="a" exposed="true"/>)", true, {"a", "f"},
                     {}},
        SFormulaCase{"InvalidFormula", R"(<FORMULA_PARAM id="f" formula="1 +"/>)", false, {},
                     {"0:f: cannot create object (invalid formula)"}},
        SFormulaCase{"MissingFormula", R"(<FORMULA_CURVE id="c"/>)", false, {},
                     {"0:c: cannot create object (invalid formula)"}},
        SFormulaCase{"NoIdNoCompile", R"(<FORMULA_PARAM formula="1 +"/><FORMULA_SURFACE id="" formula="("/>)", true,
                     {}, {}},
        SFormulaCase{"TriggerCondition", R"(<ACTION_TRIGGER action_id="go" condition_formula="level * 2"/>)", true,
                     {"go", "level"}, {}},
        SFormulaCase{"TriggerInvalidCondition",
                     R"(<ACTION_TRIGGER action_id="go" condition_formula="((" requires="r"/>)", false, {"go", "r"},
                     {"0:ACTION_TRIGGER: cannot create object (invalid formula)"}}),
    [](const ::testing::TestParamInfo<SFormulaCase>& info) { return std::string(info.param.name); });

// ---- COLLECTION and FOREACH replays ----------------------------------------------

struct SReplayCase
{
    const char* name;
    const char* body;
    Paths required; // in replay order
    Paths warnings;
};

void PrintTo(const SReplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkinModelFactoryParseReplayTest : public SkinModelFactoryParseTest,
                                        public ::testing::WithParamInterface<SReplayCase>
{
};

TEST_P(SkinModelFactoryParseReplayTest, ReplaysTheContentWithTheGenericItem)
{
    const SReplayCase& c = GetParam();
    const std::string path = WriteModel(c.body);

    EXPECT_TRUE(factory.PreParse(path.c_str())) << ::testing::PrintToString(log.messages);
    EXPECT_EQ(model.required.paths, c.required);
    Paths warnings;
    for (const std::string& message : log.messages)
        if (message.rfind("1:", 0) == 0)
            warnings.push_back(message);
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(log.messages);
}

INSTANTIATE_TEST_SUITE_P(
    SkinModelFactoryParseReplays, SkinModelFactoryParseReplayTest,
    ::testing::Values(
        SReplayCase{"PreprocessAllReplaysFiveTimes",
                    R"(<COLLECTION id="pads" max_count="4" preprocess_all="true">)"
                    R"(<SCRIPT requires="$item_id$.gain;src$item_index$"/></COLLECTION>)",
                    {"pads[].gain", "src0", "pads[].gain", "src0", "pads[].gain", "src1", "pads[].gain", "src2",
                     "pads[].gain", "src3"},
                    {}},
        SReplayCase{"PreprocessAllWithoutMaxCountWarns",
                    R"(<COLLECTION id="pads" preprocess_all="true"><SCRIPT requires="$item_id$;$item_index$"/>)"
                    R"(</COLLECTION>)",
                    {"pads[]", "0"},
                    {"1:COLLECTION: static requires valid finite max_count value. directive ignored"}},
        SReplayCase{"MaxCountAloneReplaysOnce",
                    R"(<COLLECTION id="pads" max_count="4"><SCRIPT requires="$item_id$;$item_index$"/></COLLECTION>)",
                    {"pads[]", "0"}, {}},
        SReplayCase{"PreprocessAllIsExactlyTrue",
                    R"(<COLLECTION id="pads" max_count="2" preprocess_all="1">)"
                    R"(<SCRIPT requires="$item_index$"/></COLLECTION>)",
                    {"0"}, {}},
        SReplayCase{"MaxCountTrueIsOne",
                    R"(<COLLECTION id="pads" max_count="true" preprocess_all="true">)"
                    R"(<SCRIPT requires="$item_index$"/></COLLECTION>)",
                    {"0", "0"}, {}},
        SReplayCase{"ItemName",
                    R"(<COLLECTION id="pads" item_name="pad"><SCRIPT requires="$pad_id$.x;$pad_index$;$item_id$"/>)"
                    R"(</COLLECTION>)",
                    {"pads[].x", "0", "$item_id$"}, {}},
        SReplayCase{"ContentElementsAreHandled",
                    R"(<COLLECTION id="pads"><PARAM_LINK from="$item_id$.gain" to="master"/>)"
                    R"(<PARAM id="$item_id$.level" exposed="true"/></COLLECTION>)",
                    {"pads[].gain", "master", "pads[].level"}, {}},
        SReplayCase{"NestedCollections",
                    R"(<COLLECTION id="banks"><COLLECTION id="$item_id$.pads" item_name="pad">)"
                    R"(<SCRIPT requires="$pad_id$.gain"/></COLLECTION></COLLECTION>)",
                    {"banks[].pads[].gain"}, {}},
        // Empty content is replayed once: nested counts would multiply for nothing.
        SReplayCase{"NestedEmptyCollectionsWithLargeCounts",
                    R"(<COLLECTION id="o" max_count="5000" preprocess_all="true">)"
                    R"(<COLLECTION id="$item_id$.i" max_count="5000" preprocess_all="true"/></COLLECTION>)",
                    {}, {}},
        SReplayCase{"ForEachParameters",
                    R"(<FOREACH id="rows" collection_id="A;B">)"
                    R"(<SCRIPT requires="$item_id$;$item_index$;$A_item_id$;$B_item_id$"/></FOREACH>)",
                    {"rows[]", "0", "A[]", "B[]"}, {}},
        SReplayCase{"ForEachItemNameAndNoPreprocess",
                    R"(<FOREACH id="rows" collection_id="A" item_name="row" max_count="3" preprocess_all="true">)"
                    R"(<SCRIPT requires="$row_id$;$A_row_id$"/></FOREACH>)",
                    {"rows[]", "A[]"}, {}}),
    [](const ::testing::TestParamInfo<SReplayCase>& info) { return std::string(info.param.name); });

// ---- Hostile documents -------------------------------------------------------------

struct SHostileCase
{
    const char* name;
    std::string markup;
    std::string message; // logged somewhere
    std::size_t required;
};

void PrintTo(const SHostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkinModelFactoryParseHostileTest : public SkinModelFactoryParseTest,
                                         public ::testing::WithParamInterface<SHostileCase>
{
};

TEST_P(SkinModelFactoryParseHostileTest, FailsWithAMessage)
{
    const SHostileCase& c = GetParam();
    const std::string path = Write(c.markup);

    EXPECT_FALSE(factory.PreParse(path.c_str()));
    EXPECT_TRUE(std::any_of(log.messages.begin(), log.messages.end(),
                            [&](const std::string& m) { return m.find(c.message) != std::string::npos; }))
        << ::testing::PrintToString(log.messages);
    EXPECT_EQ(model.required.paths.size(), c.required);

    // The parser is left fit for the next document.
    model.required.paths.clear();
    const std::string good = WriteModel(R"(<COLLECTION id="c"><SCRIPT requires="$item_id$"/></COLLECTION>)");
    EXPECT_TRUE(factory.PreParse(good.c_str()));
    EXPECT_EQ(model.required.paths, Paths{"c[]"});
}

INSTANTIATE_TEST_SUITE_P(
    SkinModelFactoryParseDocuments, SkinModelFactoryParseHostileTest,
    ::testing::Values(
        SHostileCase{"WrongRoot", R"(<SKIN><PARAM id="p" exposed="true"/></SKIN>)",
                     "0:Invalid file: root element must be 'MODEL'", 1},
        // The content recorder is dropped with the parse; its attribute copy must go too.
        SHostileCase{"EndsInsideCollection", R"(<MODEL><COLLECTION id="c" max_count="2"><PARAM id="p"/>)",
                     "Fatal error line", 0},
        SHostileCase{"HugeMaxCount",
                     R"(<MODEL><COLLECTION id="c" max_count="2000000000" preprocess_all="true">)"
                     R"(<SCRIPT requires="$item_index$"/></COLLECTION></MODEL>)",
                     "0:COLLECTION: max_count 2000000000 is above the limit of 100000; only the generic item is "
                     "preprocessed",
                     1},
        SHostileCase{"ItemIdTooLongForContent",
                     "<MODEL><COLLECTION id=\"" + std::string(600000, 'c') +
                         "\"><SCRIPT requires=\"$item_id$;$item_id$\"/></COLLECTION></MODEL>",
                     "replayed element(s) left out", 0},
        SHostileCase{"UnknownActionInCollection",
                     R"(<MODEL><COLLECTION id="c"><ACTION type="$item_id$"/></COLLECTION></MODEL>)",
                     "0:c[]: unkown action type", 0}),
    [](const ::testing::TestParamInfo<SHostileCase>& info) { return std::string(info.param.name); });

// ---- Custom actions ---------------------------------------------------------------

class SkinModelFactoryParseActionTest : public SkinModelFactoryParseTest
{
protected:
    SkinModelFactoryParseActionTest()
    {
        EXPECT_TRUE(factory.RegisterActionType("Probe", new CProbeFactory(record), true));
    }

    SProbeRecord record;
};

TEST_F(SkinModelFactoryParseActionTest, RegisteredActionRequiresWhatItAsksForSilently)
{
    const std::string path = WriteModel(R"(<ACTION id="go" type="Probe" targets="a;b" exposed="true"/>)");

    EXPECT_TRUE(factory.PreParse(path.c_str()));
    EXPECT_EQ(model.required.paths, (Paths{"a", "b", "go"}));
    EXPECT_EQ(model.exposed.paths, Paths{"go"});
    EXPECT_EQ(record.created, 1);
    EXPECT_EQ(record.connects, 1);
    EXPECT_EQ(record.disconnects, 1);
    EXPECT_EQ(record.logAtDestruction, &log) << "the action gets its log back before it goes";
    EXPECT_TRUE(log.messages == Paths{kPreParsing}) << "no lookup complaint in this pass";
}

TEST_F(SkinModelFactoryParseActionTest, FailingActionFactoryFailsThePass)
{
    const std::string path = WriteModel(R"(<ACTION id="go" type="Probe" fail="1" persistent="true"/>)");

    EXPECT_FALSE(factory.Parse(path.c_str(), true));
    EXPECT_EQ(Errors(), (Paths{"0:probe: cannot build", kFatal}));
    EXPECT_EQ(model.required.paths, Paths{"go"}) << "the persistent rule still applies";
    EXPECT_EQ(Count(kParsing), 0);
}

TEST_F(SkinModelFactoryParseActionTest, EntryWithoutOwnerCreatesNothing)
{
    SProbeRecord other;
    CProbeFactory probe(other);
    AppEngine::CActionTypeRegistry::Entry entry;
    entry.name = Core::CCharString("Copied");
    entry.factory = &probe;
    Containers::CNamedAttributes attributes;
    attributes.SetValue("targets", "a");

    EXPECT_FALSE(factory.PreParseAction(entry, attributes));
    EXPECT_EQ(other.created, 0);
    EXPECT_TRUE(model.required.paths.empty());

    entry.owner = &factory;
    EXPECT_TRUE(factory.PreParseAction(entry, attributes));
    EXPECT_EQ(model.required.paths, Paths{"a"});
}

TEST_F(SkinModelFactoryParseActionTest, BuiltInTypeIsPreParsedLikeAnyOther)
{
    const std::string path = WriteModel(R"(<ACTION id="seq" type="Sequence" action_ids="one;two"/>)");

    EXPECT_TRUE(factory.PreParse(path.c_str())) << ::testing::PrintToString(log.messages);
    EXPECT_TRUE(model.required.IsRequired("one"));
    EXPECT_TRUE(model.required.IsRequired("two"));
}

// ---- ParseModelDocument -------------------------------------------------------------

struct SHookCalls
{
    int calls = 0;
    std::string path;
    SProbeRecord record;
};
SHookCalls g_Hook;

void RegisterProbe(AppEngine::ICustomAppModel* model, const char* path)
{
    ++g_Hook.calls;
    g_Hook.path = path != nullptr ? path : "(null)";
    model->RegisterActionType("Probe", new CProbeFactory(g_Hook.record), true);
    model->SetVariable("target", "from_hook");
}

class SkinModelFactoryParseDocumentTest : public ::testing::Test
{
protected:
    SkinModelFactoryParseDocumentTest() { g_Hook = SHookCalls(); }

    CTemporaryFolder folder;
    CRecordingLog log;
    CPassModel model;
};

TEST_F(SkinModelFactoryParseDocumentTest, HookAddsTypesAndVariablesBeforeBothPasses)
{
    const std::string path =
        folder.MakeFile("shared.model", R"(<MODEL id="shared"><ACTION id="go" type="Probe" targets="$target$"/></MODEL>)");

    EXPECT_TRUE(AppEngine::ParseModelDocument(path.c_str(), &model, &log, RegisterProbe))
        << ::testing::PrintToString(log.messages);
    EXPECT_EQ(g_Hook.calls, 1);
    EXPECT_EQ(g_Hook.path, path);
    EXPECT_EQ(model.required.paths, Paths{"from_hook"});
    EXPECT_STREQ(model.GetName(), "shared");
    EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), kPreParsing), 1);
    EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), kParsing), 1);
}

TEST_F(SkinModelFactoryParseDocumentTest, WithoutHookTheTypeIsUnknown)
{
    const std::string path = folder.MakeFile("m.model", R"(<MODEL><ACTION id="go" type="Probe"/></MODEL>)");

    EXPECT_FALSE(AppEngine::ParseModelDocument(path.c_str(), &model, &log));
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), "0:Probe: unkown action type"), log.messages.end());
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), kFatal), log.messages.end());
}

TEST_F(SkinModelFactoryParseDocumentTest, RefusesMissingModelOrLog)
{
    const std::string path = folder.MakeFile("m.model", "<MODEL/>");

    EXPECT_FALSE(AppEngine::ParseModelDocument(path.c_str(), nullptr, &log, RegisterProbe));
    EXPECT_FALSE(AppEngine::ParseModelDocument(path.c_str(), &model, nullptr, RegisterProbe));
    EXPECT_EQ(g_Hook.calls, 0);
    EXPECT_TRUE(AppEngine::ParseModelDocument(path.c_str(), &model, &log));
}

} // namespace
