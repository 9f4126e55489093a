/*
 * Exercises the application script engine from initialisation to teardown, checking script effects
 * through the values of the model's C++ objects. The command tests bind an engine to a model,
 * queue code with CreateCommand, compile it with Build and then execute it. A command has no
 * script before it has been built, and executing it then leaves the model unchanged. Engine and
 * model have separate lifetimes, so several tests call Disconnect or destroy the two in a chosen
 * order.
 */
#include "AppScriptEngineTestSupport.h"

#include "AppEngine/ProcessScriptEngineFactory.h"
#include "AppEngineAngelScript/CASCommand.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngineFactory.h"
#include "DataModel/CMTSharedMetadata.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace Corvel;
using AngelScriptEngine::CASCommand;
using Test::CAppScriptTestEngine;
using Test::CAppScriptTestModel;

// Matched as a substring of each log message, so text around it does not matter.
constexpr const char* kJitMessage = "Script JIT compiler not available";

// Gives access to HasScript, which tells a compiled command from one that would do nothing. The
// result is null for any other kind of command, and the callers here dereference it unchecked
// because they pass commands made by CreateCommand.
CASCommand* AsScriptCommand(Core::ICommand* command)
{
    return dynamic_cast<CASCommand*>(command);
}

// ---------------------------------------------------------------------------------
// Initialisation and the factory

TEST(AppScriptEngineInit, RegistersTheModelTypesInBothConventions)
{
    // Each convention gets a fresh engine, because the convention is chosen while the engine
    // registers its types in Init.
    for (const bool generic : {false, true})
    {
        CAppScriptTestEngine script(generic);
        ASSERT_TRUE(script.initialised) << generic;
        for (const char* type :
             {"Cv::Object", "Cv::Event", "Cv::ConstParam", "Cv::Param", "Cv::ConstCurve", "Cv::Curve",
              "Cv::ConstSurface", "Cv::Surface", "Cv::ConstProperty", "Cv::Property", "Cv::ConstGroup",
              "Cv::Group", "Cv::ConstString", "Cv::String", "Cv::Action"})
            EXPECT_NE(script.engine.GetScriptEngine()->GetTypeInfoByDecl(type), nullptr) << type;
        EXPECT_NE(
            script.engine.GetScriptEngine()->GetGlobalFunctionByDecl("ref@ getObjectById(const string &in)"),
            nullptr);
    }
}

TEST(AppScriptEngineInit, OptionsSwitchTheJitAndTheCollector)
{
    // Each row pairs the options with the expected state of the JIT and the collector. Null
    // options act as if both were on, and the 7 in the last row shows that a value other than 1
    // also switches the collector on.
    struct
    {
        bool null;
        AppEngine::SAppScriptEngineOptions options;
        bool jit;
        bool collector;
    } cases[] = {
        {true, {}, true, true},
        {false, {0, 0}, false, false},
        {false, {1, 0}, true, false},
        {false, {0, 7}, false, true},
    };
    for (const auto& c : cases)
    {
        CoreUtilities::CMemMessageLog log;
        AppEngineAngelScript::CASAppScriptEngine engine(&log);
        // When the row asks for null, its options member is ignored and Init picks the defaults.
        ASSERT_TRUE(engine.Init(c.null ? nullptr : &c.options));
        bool jitMissing = false;
        for (unsigned int i = 0; i < log.Count(); ++i)
            jitMissing = jitMissing || std::string(log.GetMessageText(i)).find(kJitMessage) != std::string::npos;
        // The compiler attaches where it is asked for (or a test forces it on every engine).
        EXPECT_FALSE(jitMissing) << "case " << &c - cases;
        EXPECT_EQ(engine.GetScriptEngine()->GetJITCompiler() != nullptr, c.jit || asCJITCompiler::IsForced())
            << "case " << &c - cases;
        EXPECT_EQ(engine.GetScriptEngine()->GetEngineProperty(
                      AS_NAMESPACE_QUALIFIER asEP_AUTO_GARBAGE_COLLECT) != 0,
                  c.collector)
            << "case " << &c - cases;
    }
}

// A second Init on a bound engine drops the model and its script globals. The C++ parameter
// survives because the dictionary holds it: gain keeps the 1.0 written before, and the later "gain
// = 2;" fails because the name is gone.
TEST(AppScriptEngineInit, InitStartsOverAndKillsTheBoundModel)
{
    CAppScriptTestModel model;
    DataModel::Objects::CCaptureParam* gain = model.AddParam("gain");
    CAppScriptTestEngine script;
    ASSERT_TRUE(script.Bind(model.objects));
    ASSERT_TRUE(script.Run("gain = 1;"));

    ASSERT_TRUE(script.engine.Init(nullptr));
    EXPECT_EQ(script.engine.GetModel(), nullptr);
    EXPECT_EQ(script.GlobalType("gain"), "");
    EXPECT_FALSE(script.Run("gain = 2;"));
    EXPECT_DOUBLE_EQ(gain->GetValue(), 1.0);
}

// The first check runs before this test touches the process factory, so it passes on what was
// installed at load time. Create returns an engine that has already been through Init, with the
// collector on by default, and the caller owns it.
TEST(AppScriptEngineFactory, CreatesInitialisedEnginesAndIsInstalledAtLoadTime)
{
    EXPECT_EQ(AppEngine::GetProcessScriptEngineFactory(),
              &AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance());

    std::unique_ptr<AppEngine::IAppScriptEngine> engine(
        AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance().Create(nullptr));
    auto* appEngine = dynamic_cast<AppEngineAngelScript::CASAppScriptEngine*>(engine.get());
    ASSERT_NE(appEngine, nullptr);
    ASSERT_NE(appEngine->GetScriptEngine(), nullptr);
    EXPECT_EQ(
        appEngine->GetScriptEngine()->GetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_AUTO_GARBAGE_COLLECT),
        1u);
    EXPECT_NE(appEngine->GetScriptEngine()->GetTypeInfoByDecl("Cv::Param"), nullptr);
}

// ---------------------------------------------------------------------------------
// Commands and builds

class AppScriptCommands : public ::testing::TestWithParam<bool>
{
protected:
    // Objects and script code are both added before Bind: the binding covers the objects in the
    // dictionary at that moment and builds the "globals" code with them. The globals thisValue and
    // my_this exist to catch a replacement of "this" inside a longer name.
    AppScriptCommands()
    {
        gain = model.AddParam("gain");
        ax = model.AddParam("a.x");
        EXPECT_TRUE(script.initialised);
        EXPECT_TRUE(script.engine.AddScriptCode(
            "globals", "double thisValue; double my_this; int counter; void take(Cv::Param@ p) { p = 0.75; }",
            &script.log, 0));
        EXPECT_TRUE(script.Bind(model.objects));
    }

    // Queues the code for the next Build; the returned command does nothing until then. An empty
    // thisId means that there is no identifier to put in place of "this".
    std::unique_ptr<Core::ICommand> Command(const char* code, const char* thisId = "")
    {
        return std::unique_ptr<Core::ICommand>(script.engine.CreateCommand(code, thisId, "section", 0));
    }

    // The model is declared before the script so that it is destroyed after it; swapping them
    // would free the objects while the engine is still bound to them.
    CAppScriptTestModel model;
    DataModel::Objects::CCaptureParam* gain;
    DataModel::Objects::CCaptureParam* ax;
    CAppScriptTestEngine script{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(CallingConventions, AppScriptCommands, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Generic" : "Native"; });

// The substitution works on the whole word: with the identifier "a", "this.x = 0.5;" acts on
// "a.x", while "thisValue" and "my_this" stay untouched.
TEST_P(AppScriptCommands, ThisStandingAloneBecomesTheObjectsIdentifier)
{
    // The script's own number parser may miss a literal by an ulp: values are compared
    // in C++, with integers on the script side.
    struct
    {
        // The rows share one model and run in order, so the expected values add up: take(this)
        // leaves gain at 0.75, and "this = this + 1;" then makes it 1.75, which the last two rows
        // must leave alone.
        const char* code;
        const char* thisId;
        double gainAfter;
        double axAfter;
        const char* check;
    } cases[] = {
        {"this = 0.25;", "gain", 0.25, 0.0, "return true;"},
        {"this.x = 0.5;", "a", 0.25, 0.5, "return true;"},
        {"take(this);", "gain", 0.75, 0.5, "return true;"},
        {"this = this + 1;", "gain", 1.75, 0.5, "return true;"},
        {"thisValue = 1;", "gain", 1.75, 0.5, "return thisValue == 1;"},
        {"my_this = 2;", "gain", 1.75, 0.5, "return my_this == 2;"},
    };
    // The commands are queued together and compiled by a single Build, which shows that each one
    // keeps its own identifier.
    std::vector<std::unique_ptr<Core::ICommand>> commands;
    for (const auto& c : cases)
        commands.push_back(Command(c.code, c.thisId));
    ASSERT_TRUE(script.engine.Build(&script.log)) << script.AllMessages();
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        commands[i]->Execute();
        EXPECT_NEAR(gain->GetValue(), cases[i].gainAfter, 1e-12) << cases[i].code;
        EXPECT_NEAR(ax->GetValue(), cases[i].axAfter, 1e-12) << cases[i].code;
        EXPECT_TRUE(script.Check(cases[i].check)) << cases[i].code << "\n" << script.AllMessages();
    }
}

TEST_P(AppScriptCommands, WithoutAnIdentifierThisStaysAsWritten)
{
    // Without an identifier the word "this" reaches the compiler unchanged, where it is not valid
    // outside a class, so the build fails and Execute has no effect.
    std::unique_ptr<Core::ICommand> command = Command("this = 1;");
    EXPECT_FALSE(script.engine.Build(&script.log));
    EXPECT_FALSE(AsScriptCommand(command.get())->HasScript());
    command->Execute();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.0);
}

TEST_P(AppScriptCommands, ALaterBuildCompilesOnlyTheNewCommands)
{
    // Traces the counter: the run before the build adds nothing, two runs after it give 2, and the
    // second command brings it to 12. A rebuilt module would start again from 0 and end at 10.
    std::unique_ptr<Core::ICommand> first = Command("counter++;");
    EXPECT_FALSE(AsScriptCommand(first.get())->HasScript()) << "nothing before the build";
    first->Execute();
    ASSERT_TRUE(script.engine.Build(&script.log));
    first->Execute();
    first->Execute();
    EXPECT_TRUE(script.engine.Build(&script.log)) << "nothing new";

    std::unique_ptr<Core::ICommand> second = Command("counter += 10;");
    ASSERT_TRUE(script.engine.Build(&script.log));
    second->Execute();
    EXPECT_TRUE(script.Check("return counter == 12;"))
        << "the module keeps its state: it was not built again";
}

TEST_P(AppScriptCommands, AFailedModuleLeavesTheCommandsForTheNextBuild)
{
    // The broken section makes the first Build fail before the command gets a script, yet the
    // command stays queued. The second Build succeeds with no code removed by hand, so the failed
    // section is not tried again.
    ASSERT_TRUE(script.engine.AddScriptCode("broken", "void broken( {", &script.log, 0));
    std::unique_ptr<Core::ICommand> command = Command("gain = 0.5;");
    EXPECT_FALSE(script.engine.Build(&script.log));
    EXPECT_FALSE(AsScriptCommand(command.get())->HasScript());

    EXPECT_TRUE(script.engine.Build(&script.log));
    ASSERT_TRUE(AsScriptCommand(command.get())->HasScript());
    command->Execute();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.5);
}

TEST_P(AppScriptCommands, ACommandThatFailsToCompileDoesNothing)
{
    // A bad command makes Build return false but does not take the good one down with it. The good
    // command is deliberately not executed, so gain staying at 0.0 shows that the bad one did
    // nothing.
    std::unique_ptr<Core::ICommand> good = Command("gain = 0.5;");
    std::unique_ptr<Core::ICommand> bad = Command("gain = ;", "gain");
    EXPECT_FALSE(script.engine.Build(&script.log));
    EXPECT_FALSE(script.Messages(0).empty());
    EXPECT_TRUE(AsScriptCommand(good.get())->HasScript());
    EXPECT_FALSE(AsScriptCommand(bad.get())->HasScript());
    bad->Execute();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.0);
}

TEST_P(AppScriptCommands, PendingCommandsMayGoBeforeTheBuildOrBeDisconnected)
{
    // Destroying a queued command must take it out of the queue, or the Build below would reach a
    // dead object.
    Command("gain = 0.5;").reset();
    std::unique_ptr<Core::ICommand> dropped = Command("gain = 0.75;");
    // Disconnect drops the command still waiting, so the Build has nothing to compile and
    // succeeds, and the command stays without a script.
    script.engine.Disconnect();
    EXPECT_TRUE(script.engine.Build(&script.log));
    EXPECT_FALSE(AsScriptCommand(dropped.get())->HasScript());
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.0);
}

TEST_P(AppScriptCommands, AnActionThatNeverEndsIsStoppedWithAMessageNamingItsSkin)
{
    // The short budget ends the endless loop quickly. What the script did before being stopped is
    // kept, which is why gain is 0.5 afterwards.
    script.engine.GetEngine().SetScriptTimeBudget(std::chrono::milliseconds(50));
    std::unique_ptr<Core::ICommand> command(
        script.engine.CreateCommand("gain = 0.5; while (true) {}", "", "skin.xml", 12));
    ASSERT_TRUE(script.engine.Build(&script.log));
    command->Execute();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.5);
    // The text ends at the bracket after the section name, so the check does not depend on the
    // position reported there.
    EXPECT_TRUE(script.LoggedError("Error: Script ran longer than 50 ms and was stopped in skin.xml("))
        << script.AllMessages();
    // The engine goes on running the skin's other commands (under a budget that a crowded
    // machine cannot make a short command outlast).
    script.engine.GetEngine().SetScriptTimeBudget(AngelScriptEngine::CASEngine::kDefaultScriptTimeBudget);
    std::unique_ptr<Core::ICommand> next = Command("gain = 0.25;");
    ASSERT_TRUE(script.engine.Build(&script.log));
    next->Execute();
    EXPECT_DOUBLE_EQ(gain->GetValue(), 0.25);
}

TEST_P(AppScriptCommands, ScriptsReactToModelChangesOnTheCallingThread)
{
    // The fixture's engine was bound before "doubled" existed, so a second engine is bound to the
    // extended model to let its script use the name.
    DataModel::Objects::CCaptureParam* doubled = model.AddParam("doubled");
    CAppScriptTestEngine reacting(GetParam());
    ASSERT_TRUE(reacting.engine.AddScriptCode(
        "react", "double seen; void onGain() { doubled = gain * 2; seen = gain; }", &reacting.log, 0));
    ASSERT_TRUE(reacting.Bind(model.objects));
    std::unique_ptr<Core::ICommand> command(reacting.engine.CreateCommand("onGain();", "", "react", 0));
    ASSERT_TRUE(reacting.engine.Build(&reacting.log));
    gain->GetValueChangedEvent().Connect(command.get());

    gain->SetValue(0.3);
    EXPECT_DOUBLE_EQ(doubled->GetValue(), 0.6) << "ran before SetValue returned, on this thread";

    // A change made by a script runs the reaction nested; the script then goes on.
    ASSERT_TRUE(reacting.Run("gain = 0.2; seen = seen + doubled;"));
    EXPECT_DOUBLE_EQ(doubled->GetValue(), 0.4);
    EXPECT_TRUE(reacting.Check("return seen == gain + doubled;"))
        << "the script went on after the nested run";

    // The event belongs to gain, which outlives this local command, so the connection has to be
    // cut before the command is destroyed.
    gain->GetValueChangedEvent().DisconnectAll(command.get());
    reacting.engine.Disconnect();
}

// ---------------------------------------------------------------------------------
// Groups and lifetimes

TEST(AppScriptGroups, ASavedGroupLoadsBackThroughAScriptDictionary)
{
    for (const bool generic : {false, true})
    {
        CAppScriptTestModel model;
        DataModel::CObjectsGroup group; // goes before its members
        DataModel::Objects::CCaptureParam* gain = model.AddParam("gain", 0.5);
        DataModel::Objects::CCaptureParam* level = model.AddParam("level", 2.0);
        model.AddGroup("settings", group, {"gain", "level"});
        CAppScriptTestEngine script(generic);
        ASSERT_TRUE(script.Bind(model.objects));

        // The values 1 and 3 overwrite the saved 0.5 and 2.0, so finding the old values again
        // shows that LoadFrom really wrote them.
        ASSERT_TRUE(
            script.Run("dictionary d; settings.SaveTo(d); gain = 1; level = 3; settings.LoadFrom(d);"))
            << generic;
        EXPECT_DOUBLE_EQ(gain->GetValue(), 0.5) << generic;
        EXPECT_DOUBLE_EQ(level->GetValue(), 2.0) << generic;
        script.engine.Disconnect();
    }
}

// The script's "[@METADATA]" is the context of the load: "gain" is saved and loaded
// only in the "Undo" context, "level" everywhere.
TEST(AppScriptGroups, ALoadFromAScriptDictionaryFollowsItsMetadataAndLeavesItAsItWas)
{
    // Gain starts at 1.0 and the dictionary offers 0.25. "Preset" is not a context gain belongs
    // to, so it keeps 1.0; "Undo" matches, and with no metadata entry there is no context to hold
    // the load back.
    const struct
    {
        const char* context; // null: no metadata entry
        double gain;
    } cases[] = {
        {"Preset", 1.0},
        {"Undo", 0.25},
        {nullptr, 0.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.context != nullptr ? c.context : "no metadata");
        // Declared before the model, whose factory receives a pointer to it without owning it, so
        // the policy is destroyed later.
        DataModel::CDataModelPersistencyPolicy policy;
        CAppScriptTestModel model(&policy);
        DataModel::CObjectsGroup group; // goes before its members
        DataModel::Objects::CCaptureParam* gain = model.AddParam("gain", 1.0);
        DataModel::Objects::CCaptureParam* level = model.AddParam("level", 2.0);
        DataModel::Objects::CMTSharedMetadata metadata;
        ASSERT_NE(metadata.AddPersistenceContext("Undo"), nullptr);
        // Level gets no metadata, so no context limits it and it loads 0.75 in each case.
        gain->GetInfo().SetMetadata(&metadata);
        model.AddGroup("settings", group, {"gain", "level"});
        CAppScriptTestEngine script;
        ASSERT_TRUE(script.Bind(model.objects));

        // The script builds the dictionary, loads from it and checks it is as it built it.
        const std::string setting = std::string("const bool attach = ") + (c.context ? "true" : "false") +
                                    "; const string context = \"" + (c.context ? c.context : "") + "\";";
        // The expected size is 3 with the metadata entry and 2 without. The entry is stored as a
        // handle, so "kept is meta" checks that the load left the same object in place and not an
        // equal copy. The numbers are exact in binary, which makes comparing them with !=
        // reliable.
        EXPECT_TRUE(script.Check(setting + R"(
            dictionary d;
            dictionary meta;
            d["gain"] = 0.25;
            d["level"] = 0.75;
            if (attach) { meta["ApplicativeContext"] = context; @d["[@METADATA]"] = meta; }
            if (!settings.LoadFrom(d))
                return false;
            if (d.getSize() != (attach ? 3 : 2) || double(d["gain"]) != 0.25 || double(d["level"]) != 0.75)
                return false;
            if (!attach)
                return !d.exists("[@METADATA]");
            dictionary@ kept = cast<dictionary>(d["[@METADATA]"]);
            return kept is meta && meta.getSize() == 1 && string(meta["ApplicativeContext"]) == context;)"))
            << script.AllMessages();
        EXPECT_DOUBLE_EQ(gain->GetValue(), c.gain);
        EXPECT_DOUBLE_EQ(level->GetValue(), 0.75);
        script.engine.Disconnect();
    }
}

// The model goes first (after the engine let go of it) or last; scripts still hold
// handles to its objects either way. The sanitizer build checks that nothing touches
// freed memory.
TEST(AppScriptLifetime, NoProxyOutlivesItsModel)
{
    for (const bool modelFirst : {false, true})
    {
        // Both sides are held by unique_ptr so that each pass can choose which one is destroyed
        // first.
        auto model = std::make_unique<CAppScriptTestModel>();
        model->AddParam("gain");
        model->AddCollection("items", 1);
        model->AddString("items[0].name", "one");
        auto script = std::make_unique<CAppScriptTestEngine>();
        // The three globals keep handles after keep() returns: a parameter, a string reached
        // through a collection item, and a generic reference from a lookup by id.
        ASSERT_TRUE(script->engine.AddScriptCode("keep",
                                                 "Cv::Param@ p; Cv::String@ s; ref@ r; void keep() { @p = "
                                                 "gain; @s = items[0].name; @r = getObjectById(\"gain\"); }",
                                                 &script->log, 0));
        ASSERT_TRUE(script->Bind(model->objects));
        ASSERT_TRUE(script->engine.Build(&script->log)) << script->AllMessages();
        ASSERT_TRUE(script->Run("keep();")) << script->AllMessages();

        if (modelFirst)
        {
            // The engine has to let go while the model is still alive. The script's handles remain
            // afterwards but are dead, so using them makes the run fail and does not reach the
            // freed objects.
            script->engine.Disconnect();
            model.reset();
            EXPECT_FALSE(script->Run("p = 1;"));
            EXPECT_FALSE(script->Run("s = \"x\";"));
            script.reset();
        }
        else
        {
            // Here the engine is destroyed while still bound, with its globals holding live
            // handles, so releasing them must work without a Disconnect first.
            script.reset();
            model.reset();
        }
    }
}

} // namespace
