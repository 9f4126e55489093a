/*
 * Checks which text variables SetPluginSkinVariables takes from a plug-in's connections, and what
 * LoadPluginModelFile enters into a model when it reads a document. The first tests fill a
 * CGUIConnections, run the setter and compare the variables by name. The later ones go through a
 * fixture that writes small documents to a temporary folder, loads them and asks the model for its
 * name and objects. Both parts share CTestProduct, so the expected texts and counts come from its
 * constructor and must change together with it.
 */
#include "Audio/Plugin/PluginSkinVariables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/Plugin/CGUIConnections.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicCollection.h"
#include "Containers/TNCDynamicVector.h"
#include "Core/CMemMessageLog.h"
#include "Core/CNamedAttributes.h"
#include "DataModel/CCaptureParam.h"
#include "DataModel/CProductInfo.h"
#include "DataModel/TValue.h"
#include "Tests/Audio/Plugin/FakeHostControls.h"
#include "Tests/Audio/Plugin/PluginModelTestSupport.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CManualTimerProvider.h"
#include "Tests/System/TemporaryFolder.h"

namespace Corvel::Audio::Plugin
{
namespace
{

using Connections = IPluginGUIConnections;
using DataModel::Objects::CCaptureParam;
using CParams =
    CoreUtilities::TDynamicCollection<CCaptureParam, Connections::IParam, Connections::InputParams,
                                      Core::TNCDynamicVector<CCaptureParam, Core::CStepGrowthStrategy>>;
using COutputParams =
    CoreUtilities::TDynamicCollection<CCaptureParam, Connections::IConstParam, Connections::OutputParams,
                                      Core::TNCDynamicVector<CCaptureParam, Core::CStepGrowthStrategy>>;

// A product of its own: 2 in / 1 out, three input parameters, one output and one
// private output parameter, run as "VST3".
class CTestProduct
{
public:
    // The 2 inputs and 1 output differ on purpose: with equal numbers, two exchanged count
    // variables would still compare equal. The first path is the one the variables show, once as
    // it stands and once with "/User/" appended.
    CTestProduct()
        : product("Test Maker", "Test Product", "2.5", "(c) Test Maker"), io(2, 1),
          paths("/data/Test Product data", "/prefs/Test Maker/Test")
    {
        // Three inputs give the objects dsp.input0 to dsp.input2, so a document can refer to the
        // middle one while a neighbour on either side must stay out.
        inputs.GetVector().SetSize(3);
        outputs.GetVector().SetSize(1);
        privateOutputs.GetVector().SetSize(1);
        // The connections receive addresses of this object's own members, so a CTestProduct has to
        // stay where it was built: a copy would carry pointers into the first object.
        connections.SetProductInfo(&product);
        connections.SetIOInfo(&io);
        connections.SetFilePaths(&paths);
        connections.SetInputParams(&inputs);
        connections.SetOutputParams(&outputs);
        connections.SetPrivateOutputParams(&privateOutputs);
        connections.SetFormatName("VST3");
    }

    DataModel::Objects::CProductInfo product;
    DSP::CProcessInfo io;
    TestSupport::CModelFilePaths paths;
    CParams inputs;
    COutputParams outputs;
    COutputParams privateOutputs;
    // Declared last, so it is destroyed first, while the members it was given pointers to still
    // exist.
    CGUIConnections connections;
};

// Turns a missing variable into the text "<unset>". A std::string must not be built from a null
// pointer, and this way a failed comparison also shows that the variable was missing rather than
// wrong.
std::string Value(const Containers::CNamedAttributes& variables, const char* name)
{
    const char* value = variables.GetValue(name);
    return value != nullptr ? value : "<unset>";
}

// One row of the table: a variable's name and the exact text it must have. Counts and flags are
// texts too, so they are compared as "3" or "0".
struct SVariableCase
{
    const char* name;
    const char* expected;
};

TEST(PluginSkinVariables, TestProductGivesEveryVariableItsSource)
{
    CTestProduct plugin;
    Containers::CNamedAttributes variables;
    SetPluginSkinVariables(plugin.connections, variables);

    // This table is the complete list, as the count check after the loop relies on it. A variable
    // added to the setter needs a row here, or that check fails.
    const SVariableCase cases[] = {
        {"PLUGIN_AUDIO_INPUTS_COUNT", "2"},
        {"PLUGIN_AUDIO_OUTPUTS_COUNT", "1"},
        {"PLUGIN_NAME", "Test Product"},
        {"PLUGIN_VERSION", "2.5"},
        {"PLUGIN_COPYRIGHT", "(c) Test Maker"},
        {"PLUGIN_MANUFACTURER", "Test Maker"},
        {"PLUGIN_USER_DOCUMENTS_PATH", "/data/Test Product data/User/"},
        {"PLUGIN_DATA_PATH", "/data/Test Product data"},
        {"PLUGIN_INPUT_PARAMS_COUNT", "3"},
        {"PLUGIN_INPUT_STRINGS_COUNT", "0"},
        {"PLUGIN_INPUT_CURVES_COUNT", "0"},
        {"PLUGIN_INPUT_SURFACES_COUNT", "0"},
        {"PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", "0"},
        {"PLUGIN_OUTPUT_PARAMS_COUNT", "1"},
        {"PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", "1"},
        {"PLUGIN_OUTPUT_STRINGS_COUNT", "0"},
        {"PLUGIN_OUTPUT_CURVES_COUNT", "0"},
        {"PLUGIN_OUTPUT_SURFACES_COUNT", "0"},
        {"PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT", "0"},
        {"PLUGIN_FORMAT", "VST3"},
        {"PLUGIN_HAS_CPU_METER", "0"},
        {"PLUGIN_HAS_TRANSPORT_CONTROL", "0"},
        {"PLUGIN_HAS_AUDIO_IO_CONFIG", "0"},
    };
    for (const SVariableCase& c : cases)
        EXPECT_EQ(Value(variables, c.name), c.expected) << c.name;
    EXPECT_EQ(variables.GetCount(), std::size(cases)) << "nothing beyond the table";
}

TEST(PluginSkinVariables, MissingSourcesLeaveTheirTextsUnsetButCountsAndFlagsAtZero)
{
    // No product, IO info, paths or parameters are set, so each getter the setter uses has to cope
    // with an absent source.
    CGUIConnections empty;
    Containers::CNamedAttributes variables;
    SetPluginSkinVariables(empty, variables);

    // Asks for the null pointer itself instead of going through Value, since unset is the result
    // wanted here. The IO counts belong to this group: without IO info there is no number to give,
    // not even 0.
    for (const char* unset :
         {"PLUGIN_AUDIO_INPUTS_COUNT", "PLUGIN_AUDIO_OUTPUTS_COUNT", "PLUGIN_NAME", "PLUGIN_VERSION",
          "PLUGIN_COPYRIGHT", "PLUGIN_MANUFACTURER", "PLUGIN_USER_DOCUMENTS_PATH", "PLUGIN_DATA_PATH"})
        EXPECT_EQ(variables.GetValue(unset), nullptr) << unset;
    // Parameter counts and feature flags are written even without a source, so a document can
    // compare them with "0" in any case.
    for (const char* zero :
         {"PLUGIN_INPUT_PARAMS_COUNT", "PLUGIN_OUTPUT_STRINGS_COUNT", "PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT",
          "PLUGIN_HAS_CPU_METER", "PLUGIN_HAS_TRANSPORT_CONTROL", "PLUGIN_HAS_AUDIO_IO_CONFIG"})
        EXPECT_EQ(Value(variables, zero), "0") << zero;
    EXPECT_EQ(Value(variables, "PLUGIN_FORMAT"), "");
}

TEST(PluginSkinVariables, FlagsFollowTheFeaturesOffered)
{
    // The four switches say what is connected; the three texts are the flags expected from that,
    // in the order CPU meter, transport, IO configuration.
    struct SCase
    {
        bool meter;
        bool engine;
        bool transport;
        bool selector;
        const char* cpu;
        const char* transportFlag;
        const char* io;
    };
    // Rows two and three differ only in what the engine reports: with transport the flag is "1",
    // without it "0". The engine being connected is therefore not enough.
    const SCase cases[] = {
        {true, false, false, false, "1", "0", "0"},
        {false, true, true, false, "0", "1", "0"},
        {false, true, false, false, "0", "0", "0"}, // an engine without transport
        {false, false, false, true, "0", "0", "1"},
    };
    for (const SCase& c : cases)
    {
        // A new product for each row, so that no pointer set for an earlier row can raise a flag
        // in a later one.
        CTestProduct plugin;
        Corvel::Test::CFakeMeter meter;
        Corvel::Test::CFakeEngine engine;
        engine.m_HasTransport = c.transport;
        // The value -1 has no influence on the flag: the last row connects this selector as it is
        // and expects "1". Being connected is what counts.
        Core::TValue<int> selector(-1);
        plugin.connections.SetCpuMeter(c.meter ? &meter : nullptr);
        plugin.connections.SetTransportControl(c.engine ? &engine : nullptr);
        plugin.connections.SetIOConfigurationIndex(c.selector ? &selector : nullptr);

        Containers::CNamedAttributes variables;
        SetPluginSkinVariables(plugin.connections, variables);
        EXPECT_EQ(Value(variables, "PLUGIN_HAS_CPU_METER"), c.cpu);
        EXPECT_EQ(Value(variables, "PLUGIN_HAS_TRANSPORT_CONTROL"), c.transportFlag);
        EXPECT_EQ(Value(variables, "PLUGIN_HAS_AUDIO_IO_CONFIG"), c.io);
    }
}

TEST(PluginSkinVariables, ReplacesEarlierValuesAndKeepsOthers)
{
    CTestProduct plugin;
    Containers::CNamedAttributes variables;
    // PLUGIN_NAME is one of the setter's own names and must be overwritten. SKIN_OWN is not, and
    // must survive, so the setter may not clear the collection before it fills it.
    variables.SetValue("PLUGIN_NAME", "stale");
    variables.SetValue("SKIN_OWN", "kept");
    SetPluginSkinVariables(plugin.connections, variables);
    EXPECT_EQ(Value(variables, "PLUGIN_NAME"), "Test Product");
    EXPECT_EQ(Value(variables, "SKIN_OWN"), "kept");
}

// ---- Reading a model document ---------------------------------------------------

class LoadPluginModelFileTest : public ::testing::Test
{
protected:
    // Both models get pointers to the timers and the invoker. Those are declared earlier, so they
    // are built before the models and destroyed after them.
    LoadPluginModelFileTest() : other(nullptr, &timers, &invoker), model(nullptr, &timers, &invoker) {}

    // Numbers the files within a test: the first call gives doc1.model, the second doc2.model. A
    // test that writes several documents never overwrites an earlier one.
    std::string Write(const std::string& text)
    {
        const std::string path = folder / ("doc" + std::to_string(++m_Files) + ".model");
        TestSupport::WriteTextFile(path, text);
        return path;
    }

    // Loads into the fixture's one model, so a second call in the same test would meet the objects
    // of the first. Tests that need an untouched model for each document call LoadPluginModelFile
    // with their own.
    bool Load(const std::string& path, AppEngine::ISkinModel* first = nullptr,
              AppEngine::ISkinModel* second = nullptr, PluginModelHook hook = nullptr)
    {
        return LoadPluginModelFile(path.c_str(), &model, plugin.connections, &log, nullptr, nullptr, first,
                                   second, hook);
    }

    bool Has(const char* identifier) const { return model.GetObjects().GetObject(identifier) != nullptr; }

    Corvel::Test::CTemporaryFolder folder;
    Corvel::Test::CManualTimerProvider timers;
    Corvel::Test::CManualThreadInvoker invoker;
    CTestProduct plugin;
    CoreUtilities::CMemMessageLog log;
    // The model's links hold objects of the other model: it goes first.
    AppEngine::CSkinModel other;
    AppEngine::CSkinModel model;

private:
    int m_Files = 0;
};

TEST_F(LoadPluginModelFileTest, VariablesAreSetBeforeTheFirstPass)
{
    // The id holds two variables with a space between them. "Test Product" and the count 3 give
    // "Test Product 3", which is possible only if the variables are in place when the id is read.
    const std::string path = Write(R"(<MODEL id="$PLUGIN_NAME$ $PLUGIN_INPUT_PARAMS_COUNT$"></MODEL>)");
    EXPECT_TRUE(Load(path));
    EXPECT_STREQ(model.GetName(), "Test Product 3");
}

TEST_F(LoadPluginModelFileTest, EntersOnlyThePluginObjectsTheDocumentRefersTo)
{
    // The link names dsp.input1 alone. The product also offers inputs 0 and 2 and an output, and
    // the checks below show that none of these is entered merely because it exists.
    const std::string path =
        Write(R"(<MODEL><PARAM id="x" max="1"/><PARAM_LINK from="dsp.input1" to="x"/></MODEL>)");
    EXPECT_TRUE(Load(path));
    EXPECT_TRUE(Has("dsp.input1"));
    EXPECT_FALSE(Has("dsp.input0"));
    EXPECT_FALSE(Has("dsp.input2"));
    EXPECT_FALSE(Has("dsp.output0"));
}

TEST_F(LoadPluginModelFileTest, FailedFirstPassEntersNothing)
{
    struct SCase
    {
        const char* name;
        std::string text;
    };
    // Several rows mention dsp.input0, so the name is there to be found, but the document as a
    // whole is not accepted. In the last row the markup is well formed and the action type alone
    // makes the pass fail.
    const SCase cases[] = {
        {"unclosed element", R"(<MODEL><PARAM_LINK from="dsp.input0" to="x"/>)"},
        {"no markup", "dsp.input0"},
        {"empty file", ""},
        {"unknown action type",
         R"(<MODEL><ACTION id="a" type="Bogus"/><PARAM_LINK from="dsp.input0" to="x"/></MODEL>)"},
    };
    for (const SCase& c : cases)
    {
        // A new model for each row: an object entered by mistake in one row cannot then be blamed
        // on another.
        AppEngine::CSkinModel fresh(nullptr, &timers, &invoker);
        const std::string path = Write(c.text);
        EXPECT_FALSE(LoadPluginModelFile(path.c_str(), &fresh, plugin.connections, &log, nullptr, nullptr,
                                         nullptr, nullptr, nullptr))
            << c.name;
        EXPECT_EQ(fresh.GetObjects().GetObject("dsp.input0"), nullptr) << c.name;
    }
    EXPECT_FALSE(Load(folder / "missing.model")) << "a document that does not exist";
    // A null path must give false as well, just like a path that leads to no file.
    EXPECT_FALSE(LoadPluginModelFile(nullptr, &model, plugin.connections, &log, nullptr, nullptr, nullptr,
                                     nullptr, nullptr));
    // Asks for at least one message from all the failures above together, not for one from each.
    EXPECT_GT(log.CountMessages(0), 0u);
}

TEST_F(LoadPluginModelFileTest, OtherModelsAreMirroredUnderTheirNamesWhenReferredTo)
{
    // The model's name becomes the prefix: its object "level" is referred to as "shared.level".
    other.SetName("shared");
    auto* level = new CCaptureParam();
    auto* unused = new CCaptureParam();
    ASSERT_TRUE(other.AddParam("level", level, nullptr, 1));
    ASSERT_TRUE(other.AddParam("unused", unused, nullptr, 1));

    const std::string path =
        Write(R"(<MODEL><PARAM id="x" max="1"/><PARAM_LINK from="shared.level" to="x"/></MODEL>)");
    EXPECT_TRUE(Load(path, &other));
    // Compares pointers, so a second object with equal contents would fail here.
    EXPECT_EQ(model.GetObjects().GetObject("shared.level"), other.GetObjects().GetObject("level"))
        << "the other model's own object, not a copy";
    EXPECT_FALSE(Has("shared.unused"));
}

// Global because the hook is a plain function pointer and has no argument through which a test
// could pass its own list.
std::vector<std::string> g_HookCalls;

void RecordingHook(AppEngine::CSkinModelFactory* factory, const char* path)
{
    g_HookCalls.push_back(path);
    if (factory != nullptr)
        factory->SetVariable("HOOKED", "by hook");
}

TEST_F(LoadPluginModelFileTest, HookSeesTheFactoryBeforeTheFirstPass)
{
    // The list outlives a single test run, so calls from an earlier repetition have to be dropped
    // first.
    g_HookCalls.clear();
    const std::string path = Write(R"(<MODEL id="$HOOKED$"></MODEL>)");
    EXPECT_TRUE(Load(path, nullptr, nullptr, &RecordingHook));
    // Equality with a list of one element checks three things: the hook ran, it ran once, and it
    // was given the path passed to Load.
    EXPECT_EQ(g_HookCalls, std::vector<std::string>{path});
    // "HOOKED" is set by the hook and nowhere else, so the id can resolve to "by hook" only if the
    // hook ran before the document was evaluated.
    EXPECT_STREQ(model.GetName(), "by hook");
}

} // namespace
} // namespace Corvel::Audio::Plugin
