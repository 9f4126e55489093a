/*
 * Builds small models from XML, writes preset files to a temporary folder, runs the PCAnalyze
 * action and checks what it leaves in the model. A run picks files from a folder or a collection,
 * reads one attribute per variable, turns it into a position in 0..1 and stores the analysis in
 * the property. The results string, results collection, accuracy parameter and current file string
 * are optional outputs of the same run. The last two tests stop at Connect and check which
 * identifiers are asked for and which errors are reported.
 */
#include "AppEngine/CPCAnalyzeAction.h"

#include "Core/CNamedAttributes.h"
#include "DataModel/ICollectionItem.h"
#include "Tests/AppEngine/PCActionsTestSupport.h"
#include "Tests/Support/CLambdaCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Corvel;
using AppEngine::Test::SPCActionsModel;
namespace IDs = DataModel::ModelInterfaceIDs;

// Three parameters of different ranges and their positions' mapping.
const char kAnalyzedParams[] = R"(<PARAM id="a" min="-12" max="12" default="0"/>)"
                               R"(<PARAM id="b" min="0" max="10" default="5"/>)"
                               R"(<PARAM id="c" min="0" max="1" default="0.25"/>)"
                               R"(<PROPERTY id="map"/>)";

// The element names have to agree with the param_paths in Analyze. The root element is not part of
// those paths, so "Params/A/value" starts below Preset.
std::string Preset(const std::string& a, const std::string& b, const std::string& c)
{
    return "<Preset><Params><A value=\"" + a + "\"/><B value=\"" + b + "\"/><C value=\"" + c +
           "\"/></Params></Preset>";
}

// Identifiers and paths pair up by index: "a" reads Params/A/value, "b" reads Params/B/value. The
// caller's text goes just before the closing "/>", so it must consist of complete attributes.
std::string Analyze(const std::string& attributes)
{
    return R"(<ACTION id="analyze" type="PCAnalyze" property_id="map" param_ids="a;b;c" )"
           R"(param_paths="Params/A/value;Params/B/value;Params/C/value" )" +
           attributes + "/>";
}

struct SPresetValues
{
    const char* name;
    double a, b, c;
};

// Distinct spreads, so that the principal axes are well apart.
const SPresetValues kFive[] = {{"Warm", -9.0, 2.0, 0.10},
                               {"Bright", 6.0, 9.0, 0.35},
                               {"Thin", 11.0, 3.5, 0.90},
                               {"Mellow", -3.0, 7.5, 0.60},
                               {"Crisp", 1.5, 0.5, 0.20}};

// Repeats the ranges of kAnalyzedParams by hand, so the two must change together. "Bright" with 6,
// 9 and 0.35 gives (6 + 12) / 24 = 0.75, 9 / 10 = 0.9 and 0.35.
std::vector<double> Positions(const SPresetValues& v)
{
    return {(v.a + 12.0) / 24.0, v.b / 10.0, v.c};
}

// Seventeen significant digits let a double read back exactly, so the action sees the very numbers
// that Positions computes with.
std::string Fixed(double value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

TEST(CPCAnalyzeAction, FivePresetsGiveTheirPlaneCoordinatesAndTheAccuracyNumpyFinds)
{
    SPCActionsModel m;
    std::vector<std::vector<double>> positions;
    for (const SPresetValues& v : kFive)
    {
        // The file name without its extension is the name that the result lines carry, which is
        // how they are matched to kFive below.
        m.folder.MakeFile(std::string("presets/") + v.name + ".xml", Preset(Fixed(v.a), Fixed(v.b), Fixed(v.c)));
        positions.push_back(Positions(v));
    }
    ASSERT_TRUE(m.Build(std::string(kAnalyzedParams) +
                        R"(<STRING id="results"/><PARAM id="accuracy" min="0" max="100"/>)" +
                        Analyze("root_path=\"" + m.folder / "presets" +
                                R"(" results_string_id="results" accuracy_param_id="accuracy")")))
        << m.Log();
    m.Run("analyze");

    // NumPy gets the positions, not the raw values, because the action analyses positions too.
    // This step needs python3 with NumPy on the machine.
    const auto numpy = AppEngine::Test::AnalyseWithNumpy(positions, m.folder.Path());
    ASSERT_TRUE(numpy.ok) << "python3 with NumPy runs";
    ASSERT_EQ(numpy.coordinates.size(), 5u);
    EXPECT_NEAR(m.Value("accuracy"), 100.0 * numpy.accuracy, 1e-9) << "a percentage on a 0..100 parameter";
    EXPECT_LT(numpy.accuracy, 0.999) << "the third axis carries variance: the figure means something";

    // Lines come in the folder's order; each line names its file.
    const std::regex line(R"(([A-Za-z]+);([0-9]\.[0-9]{20});([0-9]\.[0-9]{20}))");
    // Keyed by name, so the comparison does not depend on the order of the lines. A name that came
    // twice would leave fewer entries than lines, which is why both numbers are checked.
    std::map<std::string, std::pair<double, double>> found;
    std::istringstream lines(m.String("results")->GetValue());
    std::string text;
    int count = 0;
    while (std::getline(lines, text))
    {
        ++count;
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(text, parts, line)) << text;
        found[parts[1]] = {std::strtod(parts[2].str().c_str(), nullptr), std::strtod(parts[3].str().c_str(), nullptr)};
    }
    EXPECT_EQ(count, 5);
    ASSERT_EQ(found.size(), 5u);
    // An eigenvector's sign is arbitrary: an axis may run the other way than NumPy's.
    for (int axis = 0; axis < 2; ++axis)
    {
        // Coordinates are normalised to 0..1, so reversing an axis turns t into 1 - t: 0.2 becomes
        // 0.8. The largest error over all five points is kept for either direction, and the
        // smaller of the two must be tiny. An axis thus has to agree or be reversed as a whole,
        // not point by point.
        double same = 0.0, flipped = 0.0;
        for (std::size_t i = 0; i < 5; ++i)
        {
            const double ours = axis == 0 ? found[kFive[i].name].first : found[kFive[i].name].second;
            const double theirs = axis == 0 ? numpy.coordinates[i].first : numpy.coordinates[i].second;
            same = std::max(same, std::fabs(ours - theirs));
            flipped = std::max(flipped, std::fabs(ours - (1.0 - theirs)));
        }
        EXPECT_LT(std::min(same, flipped), 1e-9) << "axis " << axis;
    }
}

struct SAttributeCase
{
    const char* preset;
    double position; // of parameter a, -12..12, default 0
};

class CPCAnalyzeActionAttribute : public ::testing::TestWithParam<SAttributeCase>
{
};

// With one file and one parameter the sample matrix is 1 by 1, and its element is the position
// under test.
TEST_P(CPCAnalyzeActionAttribute, BecomesThePositionOfItsLeadingNumberOrOfTheDefault)
{
    SPCActionsModel m;
    m.folder.MakeFile("p/one.xml", GetParam().preset);
    ASSERT_TRUE(m.Build(std::string(kAnalyzedParams) +
                        R"(<ACTION id="analyze" type="PCAnalyze" property_id="map" param_ids="a" )"
                        R"(param_paths="Params/A/value" root_path=")" +
                        m.folder / "p" + "\"/>"))
        << m.Log();
    m.Run("analyze");
    const auto* analysis = m.Analysis("map");
    ASSERT_NE(analysis, nullptr);
    ASSERT_EQ(analysis->GetAnalysis().GetSamples().rows(), 1);
    EXPECT_DOUBLE_EQ(analysis->GetAnalysis().GetSamples()(0, 0), GetParam().position);
}

// On -12..12 a value v lies at (v + 12) / 24. So "6" gives 18 / 24 = 0.75, and "-6dB" is read as
// -6 and gives 6 / 24 = 0.25. Text without a leading number, an empty text, "nan" and "-inf" all
// fall back to the default 0, which lies at 12 / 24 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Texts, CPCAnalyzeActionAttribute,
    ::testing::Values(SAttributeCase{R"(<P><Params><A value="6"/></Params></P>)", 0.75},
                      SAttributeCase{R"(<P><Params><A value="-6dB"/></Params></P>)", 0.25},
                      SAttributeCase{R"(<P><Params><A value="loud"/></Params></P>)", 0.5},
                      SAttributeCase{R"(<P><Params><A value=""/></Params></P>)", 0.5},
                      SAttributeCase{R"(<P><Params><A value="nan"/></Params></P>)", 0.5},
                      SAttributeCase{R"(<P><Params><A value="-inf"/></Params></P>)", 0.5},
                      // Missing: the default, 0, is at 0.5; the root element's name is free.
                      SAttributeCase{R"(<Other><Params><A/></Params></Other>)", 0.5},
                      SAttributeCase{R"(<P><Params/></P>)", 0.5}, SAttributeCase{R"(<P/>)", 0.5}));

TEST(CPCAnalyzeAction, EachVariableReadsItsAttributeOnTheFirstElementOfItsPath)
{
    SPCActionsModel m;
    // The path "x" has no element part and reads the root's own attribute. The second G is never
    // consulted: G/a gives 2, not 9, and G/c gives the default 5 although the second G has a c. On
    // 0..10 these become 0.2 and 0.5. G/a is listed twice, and both variables receive it.
    m.folder.MakeFile("p/one.xml", R"(<P x="1"><G a="2" b="3"/><G a="9" c="9"/><H a="4"/></P>)");
    std::string params;
    for (int k = 0; k < 6; ++k)
        params += "<PARAM id=\"q" + std::to_string(k) + R"(" min="0" max="10" default="5"/>)";
    ASSERT_TRUE(m.Build(params + R"(<PROPERTY id="map"/><ACTION id="analyze" type="PCAnalyze" property_id="map" )"
                                 R"(param_ids="q0;q1;q2;q3;q4;q5" param_paths="x;G/b;G/a;H/a;G/a;G/c" root_path=")" +
                        m.folder / "p" + "\"/>"))
        << m.Log();
    m.Run("analyze");
    const Eigen::MatrixXd& samples = m.Analysis("map")->GetAnalysis().GetSamples();
    ASSERT_EQ(samples.rows(), 1);
    const double expected[] = {0.1, 0.3, 0.2, 0.4, 0.2, 0.5};
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(samples(0, k), expected[k]) << "variable " << k;
}

// Of the five entries, one names no file and one holds XML that ends too early. Both are dropped
// from the collection, and the others close up without changing their order.
TEST(CPCAnalyzeAction, CollectionOfFilesKeepsOnlyTheFilesUsedInTheirOrder)
{
    SPCActionsModel m;
    const std::string first = m.folder.MakeFile("x/first.xml", Preset("1", "2", "0.3"));
    m.folder.MakeFile("roots/second.xml", Preset("2", "3", "0.4"));
    const std::string broken = m.folder.MakeFile("x/broken.xml", "<Preset><Params>");
    const std::string third = m.folder.MakeFile("x/third.xml", Preset("3", "1", "0.1"));
    // "second.xml" is relative and exists only under root_path; the other entries are full paths
    // outside that root.
    const std::vector<std::string> given = {first, m.folder / "x/missing.xml", "second.xml", broken, third};
    ASSERT_TRUE(m.Build(std::string(kAnalyzedParams) +
                        R"(<COLLECTION id="files" count="5"><STRING id="$item_id$.path"/></COLLECTION>)" +
                        Analyze(R"(io_files_collection_id="files" root_path=")" + m.folder / "roots" + "\"")))
        << m.Log();
    DataModel::ICollection* files = m.Collection("files");
    ASSERT_NE(files, nullptr);
    for (int i = 0; i < 5; ++i)
        m.String(("files[" + std::to_string(i) + "].path").c_str())->SetValue(given[i].c_str());

    m.Run("analyze");
    // The run shrinks the collection itself from 5 items to 3. The remaining items keep their text
    // as given: "second.xml" stays relative and is not replaced by the path where it was found.
    ASSERT_EQ(files->GetCount(), 3);
    const std::vector<std::string> expected = {first, "second.xml", third};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(m.String(("files[" + std::to_string(i) + "].path").c_str())->GetValue()), expected[i]);
    EXPECT_EQ(m.Analysis("map")->GetAnalysis().GetSamples().rows(), 3) << "the relative path was found in the root";
}

TEST(CPCAnalyzeAction, WildcardsMatchThePathBelowTheRootWithoutCase)
{
    const struct
    {
        const char* attributes;
        std::vector<std::string> names;
    } cases[] = {
        {R"(wildcards="*.preset")", {"A", "c"}},
        {R"(wildcards="sub/*")", {"A"}},
        {R"(wildcards="*.xml;*.PRESET")", {"A", "b", "c"}},
        {"", {"A", "b", "c"}},
        // The string's text replaces the attribute at each run.
        {R"(wildcards="*.xml" wildcards_string_id="pattern")", {"A", "c"}},
    };
    for (const auto& c : cases)
    {
        SPCActionsModel m;
        const std::string root = m.folder.MakeFolder("root");
        m.folder.MakeFile("root/sub/A.PRESET", Preset("1", "2", "0.3"));
        m.folder.MakeFile("root/b.xml", Preset("2", "3", "0.5"));
        m.folder.MakeFile("root/c.preset", Preset("4", "1", "0.2"));
        ASSERT_TRUE(
            m.Build(std::string(kAnalyzedParams) +
                    R"(<STRING id="results"/><STRING id="pattern" default="*.PRESET"/>)" +
                    Analyze("root_path=\"" + root + "\" results_string_id=\"results\" " + c.attributes)))
            << m.Log();
        // The string exists in all the cases but matters only where wildcards_string_id names it.
        m.String("pattern")->SetValue("*.PRESET");
        m.Run("analyze");
        std::vector<std::string> names;
        std::istringstream lines(m.String("results")->GetValue());
        std::string line;
        // A result line begins with the name, up to the first ";".
        while (std::getline(lines, line))
            names.push_back(line.substr(0, line.find(';')));
        // Sorting frees the comparison from the folder's order. Capitals sort before small
        // letters, which is why the expected lists begin with "A".
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.attributes;
    }
}

// Two identifiers stand against three paths, so no variable list can be formed. The outputs are
// filled beforehand with "old", 50 and two items: the run must clear them, not leave the figures
// of an earlier analysis in place.
TEST(CPCAnalyzeAction, MismatchedPathsAndParametersGiveAnEmptyAnalysis)
{
    SPCActionsModel m;
    m.folder.MakeFile("p/one.xml", Preset("1", "2", "0.3"));
    m.folder.MakeFile("p/two.xml", Preset("2", "1", "0.5"));
    ASSERT_TRUE(
        m.Build(std::string(kAnalyzedParams) +
                R"(<STRING id="results" default="old"/><PARAM id="accuracy" min="0" max="100" default="50"/>)"
                R"(<COLLECTION id="points" count="2"><STRING id="$item_id$.name"/></COLLECTION>)"
                R"(<ACTION id="analyze" type="PCAnalyze" property_id="map" param_ids="a;b" )"
                R"(param_paths="Params/A/value;Params/B/value;Params/C/value" results_string_id="results" )"
                R"(results_collection_id="points" accuracy_param_id="accuracy" root_path=")" +
                m.folder / "p" + "\"/>"))
        << m.Log();
    m.String("results")->SetValue("old");
    m.Run("analyze");
    const auto* analysis = m.Analysis("map");
    ASSERT_NE(analysis, nullptr) << "the property still receives an analysis";
    EXPECT_EQ(analysis->GetAnalysis().GetSamples().size(), 0);
    EXPECT_STREQ(m.String("results")->GetValue(), "");
    EXPECT_EQ(m.Collection("points")->GetCount(), 0);
    EXPECT_DOUBLE_EQ(m.Value("accuracy"), 0.0);
}

// Three outputs of a single run are compared index by index: item i of the collection, line i of
// the results string and the i-th change of the current file string must belong to the same
// preset.
TEST(CPCAnalyzeAction, ResultsCollectionAndCurrentFileSeeEverySetUsed)
{
    SPCActionsModel m;
    const std::string root = m.folder.MakeFolder("p");
    for (const SPresetValues& v : kFive)
        m.folder.MakeFile(std::string("p/") + v.name + ".xml", Preset(Fixed(v.a), Fixed(v.b), Fixed(v.c)));
    ASSERT_TRUE(m.Build(std::string(kAnalyzedParams) +
                        R"(<STRING id="current"/><STRING id="results"/>)"
                        R"(<COLLECTION id="points"><STRING id="$item_id$.name"/>)"
                        R"(<PARAM id="$item_id$.x" max="1"/><PARAM id="$item_id$.y" max="1"/></COLLECTION>)" +
                        Analyze("root_path=\"" + root +
                                R"(" results_collection_id="points" current_file_path_string_id="current" )"
                                R"(results_string_id="results")")))
        << m.Log();
    std::vector<std::string> seen;
    // The string holds one path at a time, so the files can be followed only by recording its
    // value at each change. The handler must be connected before the run.
    Corvel::Test::CLambdaCommand onChange([&] { seen.push_back(m.String("current")->GetValue()); });
    m.String("current")->GetValueChangedEvent().Connect(onChange);
    m.Run("analyze");
    // The handler is a local that refers to other locals, so it is taken off the event once the
    // run is over.
    m.String("current")->GetValueChangedEvent().DisconnectAll(&onChange);

    DataModel::ICollection* points = m.Collection("points");
    ASSERT_EQ(points->GetCount(), 5);
    std::istringstream lines(m.String("results")->GetValue());
    for (int i = 0; i < 5; ++i)
    {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        const std::string item = "points[" + std::to_string(i) + "]";
        const std::string name = m.String((item + ".name").c_str())->GetValue();
        // Builds the line anew from the item's own name, x and y in the form of the results
        // string, fixed with 20 decimals. Comparing the texts therefore also compares the numbers
        // to that many digits.
        std::ostringstream expected;
        expected.precision(20);
        expected << std::fixed << name << ';' << m.Value((item + ".x").c_str()) << ';'
                 << m.Value((item + ".y").c_str());
        EXPECT_EQ(line, expected.str()) << "item " << i << " is the set of line " << i;
        ASSERT_LT(static_cast<std::size_t>(i), seen.size());
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], root + "/" + name + ".xml");
    }
    // Five changes for five files: the string is neither set twice for a file nor cleared with a
    // further change at the end.
    EXPECT_EQ(seen.size(), 5u);
}

// A connection of the pre-parse pass: it finds nothing and records what it was asked for.
class CRecordingConnection : public AppEngine::IAppModelConnect
{
public:
    // Returning null for every identifier makes the action go on as if nothing existed, while the
    // list keeps the order of the questions.
    Runtime::IDynamicObject* GetObject(const char* identifier) override
    {
        asked.emplace_back(identifier);
        return nullptr;
    }
    System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    System::ITimerProvider* GetTimerProvider() override { return nullptr; }

    std::vector<std::string> asked;
};

TEST(CPCAnalyzeAction, ConnectAsksForTheItemFieldsOfCollectionsItDidNotFind)
{
    Containers::CNamedAttributes attributes;
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, const char*>>{{"property_id", "map"},
                                                          {"results_string_id", "results"},
                                                          {"wildcards_string_id", "pattern"},
                                                          {"accuracy_param_id", "accuracy"},
                                                          {"current_file_path_string_id", "current"},
                                                          {"param_ids", "a;b"},
                                                          {"io_files_collection_id", "files"},
                                                          {"results_collection_id", "points"}})
        attributes.SetValue(name, value);
    AppEngine::ModelActions::CPCAnalyzeActionFactory factory;
    std::unique_ptr<AppEngine::ICustomAction> action(factory.Create(attributes));
    ASSERT_NE(action, nullptr);
    CRecordingConnection connection;
    // Connect fails because the property is not found, yet it must still ask for the rest before
    // it returns. Stopping at the first miss would leave the later identifiers out of the record.
    EXPECT_FALSE(action->Connect(connection));
    // The list "a;b" is asked for as two identifiers. As the collections are not found there are
    // no items to index, so their fields are asked for with empty brackets, as in "files[].path",
    // right after the collection itself.
    EXPECT_EQ(connection.asked,
              (std::vector<std::string>{"map", "results", "pattern", "accuracy", "current", "a", "b", "files",
                                        "files[].path", "points", "points[].name", "points[].x", "points[].y"}));
}

// The property alone decides whether the model builds: without it, or with a parameter in its
// place, Build fails. Other identifiers that are missing or of the wrong type are reported, but
// the action is still made. An empty identifier, such as the middle entry of "a;;b", is reported
// with nothing between the colons.
TEST(CPCAnalyzeAction, ConnectReportsWhatItCannotFindAndNeedsTheProperty)
{
    const struct
    {
        const char* action;
        bool built;
        std::vector<std::string> errors;
    } cases[] = {
        {R"(<ACTION id="go" type="PCAnalyze" param_ids="a"/>)",
         false,
         {"0:: Unknown identifier (object does not exist)."}},
        {R"(<ACTION id="go" type="PCAnalyze" property_id="a"/>)",
         false,
         {"0:a: Unknown property identifier (wrong object type)."}},
        {R"(<ACTION id="go" type="PCAnalyze" property_id="map" param_ids="a;;b" results_string_id="a" )"
         R"(io_files_collection_id="none"/>)",
         true,
         {"0:a: Unknown string identifier (wrong object type).", "0:: Unknown identifier (object does not exist).",
          "0:none: Unknown identifier (object does not exist)."}},
        {R"(<ACTION id="go" type="PCAnalyze" property_id="map" accuracy_param_id="map" results_collection_id="b"/>)",
         true,
         {"0:map: Unknown param identifier (wrong object type).",
          "0:b: Unknown collection identifier (wrong object type)."}},
    };
    for (const auto& c : cases)
    {
        SPCActionsModel m;
        EXPECT_EQ(m.Build(std::string(kAnalyzedParams) + c.action), c.built) << c.action;
        std::vector<std::string> errors = m.Errors();
        // Keeps just the messages about unknown identifiers, in their order, so that other
        // messages from building the model do not enter the comparison.
        errors.erase(std::remove_if(errors.begin(), errors.end(),
                                    [](const std::string& e) { return e.find("Unknown") == std::string::npos; }),
                     errors.end());
        EXPECT_EQ(errors, c.errors) << c.action;
    }
}

} // namespace
