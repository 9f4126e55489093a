/*
 * Drives the script engine from outside: a harness initialises it with a memory log, the tests
 * hand it snippets that are compiled as function bodies and run, and the outcome is judged by the
 * bool a snippet returns and by the messages in the log. Module sections have to be added and
 * built before a snippet can use them. The tests of optional libraries share a registry that is
 * static to the engine class, so loaders go in through a guard that restores the earlier one. The
 * last tests run script threads against the engine and count the threads of the process.
 */
#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"
#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include <angelscript/scriptany.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using Corvel::AngelScriptEngine::CASEngine;
using Corvel::AngelScriptEngine::IASScript;
using Corvel::CoreUtilities::CMemMessageLog;
using Corvel::Test::CASEngineHarness;

namespace {

// A text shorter than the prefix is simply unequal: compare cuts the count to the text's length,
// and position 0 is valid even in an empty string, so nothing is thrown.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Makes code fit between the double quotes of a script string by putting a backslash before each
// quote and backslash: say "x" becomes say \"x\". Other characters, line breaks included, pass
// unchanged.
std::string EscapeForScript(const std::string& code)
{
    std::string escaped;
    for (const char c : code)
    {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The engine's global functions run the same through native and generic registrations.
class CASEngineScriptFunctions : public ::testing::TestWithParam<bool>
{
protected:
    // The parameter chooses the calling convention, true for generic. The harness switches the
    // forcing off again after Init, so other engines in the process are not affected. Each test
    // gets an engine of its own.
    CASEngineHarness harness{GetParam()};
};

struct SEvalCase
{
    const char* snippet;
    // When false, eval has to answer null and value is not looked at.
    bool holdsValue;
    long long value;
    // Kept apart from holdsValue because a null result and a logged error are checked separately.
    bool logsError;
};

// A snippet without a return is treated as an expression and wrapped so that its value lands in an
// "any"; one that has a return is compiled as it stands and has to build the "any" itself. A ';'
// at the very end is tolerated.
TEST_P(CASEngineScriptFunctions, EvalWrapsExpressionsThatHaveNoReturn)
{
    ASSERT_TRUE(harness.initialised);
    const SEvalCase cases[] = {
        {"1+2", true, 3, false},
        {"1+2;", true, 3, false},
        // The ';' before the space stays inside the wrapping, which then does not compile.
        {"1+2; ", false, 0, true},
        {"return any(5);", true, 5, false},
        // "return" inside a longer word leaves the snippet unwrapped: no return statement.
        {"int returnValue = 4; returnValue", false, 0, true},
    };
    for (const SEvalCase& c : cases)
    {
        SCOPED_TRACE(c.snippet);
        // The engine and its log serve all the cases, so the errors of the case before have to go
        // first.
        harness.log.Clear();
        const std::string script = "any@ a = eval(\"" + EscapeForScript(c.snippet) + "\");";
        // Both branches expect true from the outer script. A failed eval therefore does not stop
        // its caller: the script goes on with a null handle and can test for it.
        if (c.holdsValue)
            EXPECT_TRUE(harness.Check(script + "int64 v = 0; return a !is null && a.retrieve(v) && v == " +
                                      std::to_string(c.value) + ";"));
        else
            EXPECT_TRUE(harness.Check(script + "return a is null;"));
        EXPECT_EQ(harness.Messages(0).empty(), !c.logsError);
    }
}

TEST_P(CASEngineScriptFunctions, EvalFromCodeHandsBackAnAnyHoldingTheValue)
{
    ASSERT_TRUE(harness.initialised);
    AS_NAMESPACE_QUALIFIER asIScriptEngine* engine = harness.engine.GetEngine();
    // "any" is a registered type, so its id differs from engine to engine and has to be looked up,
    // unlike the constants for bool or double.
    const int anyHandle = engine->GetTypeIdByDecl("any@");
    std::unique_ptr<IASScript> script(
        harness.engine.CompileExpression("return eval(\"1+2\");", anyHandle, nullptr));
    ASSERT_NE(script, nullptr);
    // For a handle type, Evaluate stores the object's pointer here, together with a reference that
    // the caller has to release.
    AS_NAMESPACE_QUALIFIER CScriptAny* any = nullptr;
    ASSERT_TRUE(script->Evaluate(&any, anyHandle, nullptr));
    ASSERT_NE(any, nullptr);
    AS_NAMESPACE_QUALIFIER asINT64 value = 0;
    EXPECT_TRUE(any->Retrieve(value));
    EXPECT_EQ(value, 3);
    // The script goes first on purpose: the object must still be alive for the Release after it,
    // so the result may not depend on the script that made it.
    script.reset();
    any->Release();
}

TEST_P(CASEngineScriptFunctions, BytecodeRunsThroughExecAndEval)
{
    ASSERT_TRUE(harness.initialised);
    // A compiled statement returns nothing: eval finds no "any" and answers null.
    EXPECT_TRUE(harness.Check(
        "bytecode@ b = compile(\"int x = 1;\"); return b !is null && exec(b) && eval(b) is null;"));
    // A compiled expression gives its value to eval; exec runs it and drops the value.
    EXPECT_TRUE(harness.Check("bytecode@ b = compileEval(\"20 + 22\"); int64 v = 0; any@ a = eval(b);"
                              "return exec(b) && a !is null && a.retrieve(v) && v == 42;"));
    // Source that does not compile gives a null handle from both functions, and the calling script
    // carries on.
    EXPECT_TRUE(harness.Check("return compile(\"int x = ;\") is null && compileEval(\"1 +\") is null;"));
}

TEST_P(CASEngineScriptFunctions, ExecOfAThrowingSnippetFailsAndLogsOneException)
{
    ASSERT_TRUE(harness.initialised);
    // Two levels of quoting: C++ turns \\\" into \", and the script string turns that into a plain
    // quote, so the inner snippet is throw("boom");. The exception ends that snippet alone; the
    // outer one sees exec answer false and still has its local.
    EXPECT_TRUE(harness.Check(
        "int outer = 7; bool ran = exec(\"throw(\\\"boom\\\");\"); return !ran && outer == 7;"));
    const std::vector<std::string> errors = harness.Messages(0);
    // Exactly one message: the failure is logged where it happens and not a second time by the
    // script that called exec.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(StartsWith(errors[0], "Exception: boom")) << errors[0];
    // An exception leaves nothing behind that would disturb the next snippet on the same engine.
    EXPECT_TRUE(harness.Check("return exec(\"int a = 1; a += 2;\");"));
}

// The inner snippet checks its own eval and throws when the value is not 2, so the bool from exec
// tells the outer script whether the second level worked.
TEST_P(CASEngineScriptFunctions, NestedSnippetsLeaveTheOuterScriptIntact)
{
    ASSERT_TRUE(harness.initialised);
    // The inner snippets run on the outer script's context; its locals survive them,
    // failed or not, nested twice over.
    EXPECT_TRUE(harness.Check("int a = 5; string s = \"kept\";"
                              "bool inner = exec(\"any@ x = eval(\\\"2\\\"); int64 v; if (!x.retrieve(v) || "
                              "v != 2) throw(\\\"bad\\\");\");"
                              "bool failed = exec(\"int z = ;\");"
                              "any@ e = eval(\"a\");" // locals of the outer script are not visible
                              "return inner && !failed && e is null && a == 5 && s == \"kept\";"));
}

// Two engines draw in turn and have to stay in step. With one generator for both, the second
// engine would get the number after the first one's.
TEST_P(CASEngineScriptFunctions, RandDrawsTheSameSequenceInEveryEngine)
{
    ASSERT_TRUE(harness.initialised);
    CASEngineHarness other(GetParam());
    ASSERT_TRUE(other.initialised);
    // The seed 0 is written out because a default-constructed mt19937 starts from another one.
    std::mt19937 reference(0);
    const std::string draw = "double r = rand(); return r == ";
    for (int i = 0; i < 3; ++i)
    {
        // The generator gives 0 to 4294967295, and dividing by that maximum maps the draws to 0 to
        // 1 with both ends included. One reference draw per round keeps this side level with the
        // two engines.
        const double expected = reference() * (1.0 / 4294967295.0);
        std::unique_ptr<IASScript> first(harness.engine.CompileExpression(
            "return rand();", AS_NAMESPACE_QUALIFIER asTYPEID_DOUBLE, nullptr));
        std::unique_ptr<IASScript> second(other.engine.CompileExpression(
            "return rand();", AS_NAMESPACE_QUALIFIER asTYPEID_DOUBLE, nullptr));
        // -1 lies outside the range of rand(), so a value that was not stored cannot pass for a
        // draw.
        double a = -1;
        double b = -1;
        ASSERT_TRUE(first->Evaluate(&a, AS_NAMESPACE_QUALIFIER asTYPEID_DOUBLE, nullptr));
        ASSERT_TRUE(second->Evaluate(&b, AS_NAMESPACE_QUALIFIER asTYPEID_DOUBLE, nullptr));
        // The formula may round differently in the last bits, so this comparison allows for it;
        // the two engines run the same code and must agree exactly.
        EXPECT_DOUBLE_EQ(a, expected);
        EXPECT_EQ(a, b);
    }
}

TEST_P(CASEngineScriptFunctions, RandStaysWithinItsBounds)
{
    ASSERT_TRUE(harness.initialised);
    // Equal bounds are valid and leave one possible value.
    EXPECT_TRUE(harness.Check("return rand(5,5) == 5;"));
    // Bounds in the wrong order are swapped, so rand(2, 1) stays within 1 to 2, and a single
    // argument is paired with 1, so rand(-3) stays within -3 to 1. The script returns false at the
    // first draw outside.
    EXPECT_TRUE(harness.Check("for (int i = 0; i < 200; ++i) {"
                              "  double a = rand(); double b = rand(2, 1); double c = rand(-3);"
                              "  if (a < 0 || a > 1 || b < 1 || b > 2 || c < -3 || c > 1) return false;"
                              "} return true;"));
}

TEST_P(CASEngineScriptFunctions, PrintGoesToTheLogOrElseToStandardOutput)
{
    ASSERT_TRUE(harness.initialised);
    EXPECT_TRUE(harness.Run("print(\"to the log\");"));
    // With a log set, print adds an information message and the text is kept as it is.
    ASSERT_EQ(harness.Messages(2), std::vector<std::string>{"to the log"});

    // From here on the engine has no log, which is what sends print to standard output.
    harness.engine.SetMessageLog(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(harness.Run("print(\"no line break\"); print(\"!\");"));
    // Text still held in the C library's buffer would be missing from the capture, so it is
    // flushed before the capture is read.
    std::fflush(stdout);
    // The two texts join without a break: print adds no newline of its own on this path.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no line break!");
}

TEST_P(CASEngineScriptFunctions, ScriptsHaveNoShell)
{
    ASSERT_TRUE(harness.initialised);
    // Both forms of the call are tried, with and without an output string. They are only compiled
    // and never run: the name has to be unknown to the compiler.
    const char* const attempts[] = {
        "int r = system(\"touch /tmp/corvel-script-shell\");",
        "string out; int r = system(\"ls\", out);",
    };
    for (const char* attempt : attempts)
    {
        SCOPED_TRACE(attempt);
        // Cleared for each attempt, so the error found below belongs to this one.
        harness.log.Clear();
        std::unique_ptr<IASScript> script(harness.engine.CompileScript(attempt, nullptr, nullptr, 0));
        EXPECT_EQ(script, nullptr);
        EXPECT_FALSE(harness.Messages(0).empty());
    }
}

// Runs each test of the suite under both conventions. The lambda gives the instances readable
// suffixes, Native for false and Generic for true.
INSTANTIATE_TEST_SUITE_P(CallingConventions, CASEngineScriptFunctions, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Generic" : "Native"; });

TEST(CASEngine, CompilerErrorsNameTheSnippetsSectionRowAndColumn)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    struct SCase
    {
        const char* section;
        // The number the snippet's first line gets in messages. With 10, an error in that line is
        // reported at row 10, so code taken from a larger text can keep its own line numbers.
        int firstLine;
        // Ends at the colon after the row, which leaves the column open.
        const char* expectedPlace;
    };
    const SCase cases[] = {
        {nullptr, 10, " in _LocalScript_(10:"},
        {"", 1, " in _LocalScript_(1:"},
        {"Knob script", 3, " in Knob script(3:"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.expectedPlace);
        CMemMessageLog log;
        std::unique_ptr<IASScript> script(
            harness.engine.CompileScript("int x = undefinedName;", &log, c.section, c.firstLine));
        EXPECT_EQ(script, nullptr);
        ASSERT_GE(log.Count(), 1u);
        // The compiler may log more than one message for a single mistake, so it is enough that
        // one of the errors names the place; the "Error: " prefix is required of each.
        bool found = false;
        for (unsigned int i = 0; i < log.Count(); ++i)
        {
            const std::string text = log.GetMessageText(i);
            if (log.GetMessageType(i) == 0)
            {
                EXPECT_TRUE(StartsWith(text, "Error: ")) << text;
                found = found || text.find(c.expectedPlace) != std::string::npos;
            }
        }
        EXPECT_TRUE(found) << log.GetMessageText(0);
        // The operation's own log took the messages.
        EXPECT_TRUE(harness.Messages(0).empty());
    }
}

TEST(CASEngine, WarningsAndExceptionsAreLoggedWithTheirPlace)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    // One snippet gives both kinds: 1.5 in an int is a warning that does not stop the compile, and
    // a[2] on an empty array fails only when it runs. With no log passed, the messages go to the
    // log set on the engine.
    std::unique_ptr<IASScript> script(
        harness.engine.CompileScript("int x = 1.5; int[] a; a[2] = x;", nullptr, nullptr, 1));
    ASSERT_NE(script, nullptr);
    const std::vector<std::string> warnings = harness.Messages(1);
    ASSERT_FALSE(warnings.empty());
    EXPECT_TRUE(StartsWith(warnings[0], "Warning: ")) << warnings[0];
    EXPECT_NE(warnings[0].find(" in _LocalScript_(1:"), std::string::npos) << warnings[0];

    EXPECT_FALSE(script->Execute(nullptr));
    const std::vector<std::string> errors = harness.Messages(0);
    ASSERT_EQ(errors.size(), 1u);
    // The text is checked up to the opening bracket, so the row of the exception is left open.
    EXPECT_TRUE(StartsWith(errors[0], "Exception: Index out of bounds in _LocalScript_(")) << errors[0];
}

TEST(CASEngine, ModuleSectionsAreSeenBySnippets)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    // A section is only taken in here; its functions and globals can be used after Build.
    ASSERT_TRUE(
        harness.engine.AddScriptSection("globals", "int g = 41; int next() { return g + 1; }", nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    char* text = nullptr;
    // Runs next(), which gives 41 + 1, and hands the text back in an array the caller has to free
    // with delete[].
    ASSERT_TRUE(harness.engine.EvaluateToString("return formatInt(next());", text, nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "42");
    delete[] text;
    // Global variables belong to the module, so the outer and the inner snippet work on the same
    // g: 1 is set outside, 1 is added inside, and the outer one reads 2.
    EXPECT_TRUE(harness.Check("g = 1; return exec(\"g += 1;\") && g == 2;"));

    // A snippet that does not finish leaves the output null.
    text = reinterpret_cast<char*>(1);
    // The pointer goes in with a value that is not null, so the null found afterwards must have
    // been stored by the call.
    EXPECT_FALSE(harness.engine.EvaluateToString("throw(\"no\"); return \"x\";", text, nullptr));
    EXPECT_EQ(text, nullptr);
    // The snippet has to return a string; a number is not converted.
    EXPECT_FALSE(harness.engine.EvaluateToString("return 1;", text, nullptr));
}

TEST(CASEngine, ABuildErrorReportsFalse)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    // Adding the section succeeds although its code is wrong, since compiling waits for Build. The
    // void function that returns a value is reported there, under the section's name.
    ASSERT_TRUE(harness.engine.AddScriptSection("broken", "void f() { return 1; }", nullptr, 0));
    CMemMessageLog log;
    EXPECT_FALSE(harness.engine.Build(&log));
    ASSERT_GE(log.CountMessages(0), 1u);
    EXPECT_NE(std::string(log.GetMessageText(0)).find(" in broken("), std::string::npos)
        << log.GetMessageText(0);
    // A file that cannot be opened is reported by the return value.
    EXPECT_FALSE(harness.engine.AddScriptFile("/nonexistent/corvel/script.as", nullptr));
}

TEST(CASEngine, InitStartsOverWithAFreshEngine)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    ASSERT_TRUE(harness.engine.AddScriptSection("globals", "int g = 1;", nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    ASSERT_TRUE(harness.Check("return g == 1;"));
    // Uses up the one notice this initialisation gives for the library. It is cleared with the log
    // below, so the notice counted later has to be a new one.
    EXPECT_FALSE(harness.engine.LoadLibrary("Cv::GUI"));

    // Init on a running engine drops the module and its globals, so g no longer compiles
    // afterwards. The log set on the engine stays, as the messages counted below show, although
    // Init itself gets none.
    ASSERT_TRUE(harness.engine.Init(nullptr, false, false));
    EXPECT_EQ(harness.engine.GetModule(), nullptr);
    harness.log.Clear();
    EXPECT_FALSE(harness.Check("return g == 1;"));
    // The optional libraries are forgotten: the notice comes again.
    EXPECT_FALSE(harness.engine.LoadLibrary("Cv::GUI"));
    // The failed compile above logged an error too, but only warnings are counted here.
    EXPECT_EQ(harness.Messages(1).size(), 1u);

    // After Reset there is no script engine at all. Compiling and building have to fail in the
    // usual way, and the garbage collection at the end passes by simply returning.
    harness.engine.Reset();
    EXPECT_EQ(harness.engine.GetEngine(), nullptr);
    EXPECT_EQ(harness.engine.CompileScript("int x;", nullptr, nullptr, 0), nullptr);
    EXPECT_FALSE(harness.engine.Build(nullptr));
    harness.engine.CollectGarbageFull();
}

TEST(CASEngine, InitLogsToItsOwnLogAndPutsThePreviousBack)
{
    CMemMessageLog previous;
    CMemMessageLog initLog;
    CASEngine engine;
    // Set before Init, so that there is an earlier log for Init to put back.
    engine.SetMessageLog(&previous);
    ASSERT_TRUE(engine.Init(&initLog, true, true));
    // The JIT is asked for: it attaches silently, or the log of Init says once why not.
    const unsigned int initMessages = Corvel::AngelScriptEngine::CAngelScriptLayout::Verify().empty() ? 0u : 1u;
    // An empty answer from Verify means the layout fits and the JIT attaches without a word;
    // otherwise one information message is expected.
    ASSERT_EQ(initLog.Count(), initMessages);
    if (initMessages != 0)
        EXPECT_EQ(initLog.GetMessageType(0), 2);
    // Nothing from Init may reach the earlier log, not even the notice about the JIT.
    EXPECT_EQ(previous.Count(), 0u);
    std::unique_ptr<IASScript> script(engine.CompileScript("print(\"after\");", nullptr, nullptr, 0));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Execute(nullptr));
    // The earlier log is in place again: the print lands there, and the count of the Init log does
    // not move.
    ASSERT_EQ(previous.Count(), 1u);
    EXPECT_STREQ(previous.GetMessageText(0), "after");
    EXPECT_EQ(initLog.Count(), initMessages);
}

TEST(CASEngine, OptionalLibrariesAreNotAvailableAndSaySoOnce)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    // Five requests for three names. A repeated request fails as well, but the notice comes only
    // with the first, so three are expected, in the order of the first requests.
    for (const char* name : {"Cv::GUI", "Cv::GUI", "Cv::Graphics", "OpenGL", "OpenGL"})
        EXPECT_FALSE(harness.engine.LoadLibrary(name)) << name;
    // Unknown and null names fail silently: they add nothing to the three notices.
    EXPECT_FALSE(harness.engine.LoadLibrary("Cv::Sound"));
    EXPECT_FALSE(harness.engine.LoadLibrary(nullptr));
    const std::vector<std::string> notices = harness.Messages(1);
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_NE(notices[0].find("\"Cv::GUI\""), std::string::npos);
    EXPECT_NE(notices[1].find("\"Cv::Graphics\""), std::string::npos);
    EXPECT_NE(notices[2].find("\"OpenGL\""), std::string::npos);
}

// Puts a loader in the engine's library registry for one test and the previous one back.
class CScopedLibraryLoader
{
public:
    // The earlier loader is read in the initialiser list, before the body replaces it. The name is
    // kept as a pointer, so it has to outlive the object; a string literal does.
    CScopedLibraryLoader(const char* name, CASEngine::LibraryLoader loader)
        : m_Name(name), m_Previous(CASEngine::GetLibraryLoader(name))
    {
        m_Set = CASEngine::SetLibraryLoader(name, loader);
    }
    // Runs also when an ASSERT leaves the test early, so a loader cannot leak into the next test.
    // If there was none before, null goes back and the library is unavailable again.
    ~CScopedLibraryLoader() { CASEngine::SetLibraryLoader(m_Name, m_Previous); }
    // A copy would put the previous loader back a second time, possibly over a newer one.
    CScopedLibraryLoader(const CScopedLibraryLoader&) = delete;
    CScopedLibraryLoader& operator=(const CScopedLibraryLoader&) = delete;
    // False when the registry refused the name. A constructor cannot return that, so tests ask for
    // it.
    bool IsSet() const { return m_Set; }

private:
    const char* m_Name;
    CASEngine::LibraryLoader m_Previous;
    bool m_Set = false;
};

// Counts the loader's runs. The loader gets nothing but the script engine, so it has to count in a
// global; each test sets it to 0 before it looks.
int g_ProbeLoads = 0;

// The 7 is what scripts compare with to see that the registered function really is called.
int LibraryProbe()
{
    return 7;
}

// Registers one function, as a library would, in a namespace of its own.
void LoadProbeLibrary(AS_NAMESPACE_QUALIFIER asIScriptEngine* engine)
{
    ++g_ProbeLoads;
    // The default namespace is a setting of the whole engine: it has to be set before the
    // registration and cleared after it, or whatever is registered next would land in Probe too.
    engine->SetDefaultNamespace("Probe");
    Corvel::AngelScriptEngine::RegisterScriptFunctions(*engine,
                                                       {CORVEL_SCRIPT_FUNCTION(LibraryProbe, "int LibraryProbe()")});
    engine->SetDefaultNamespace("");
}

// Takes each name through two initialisations of the same engine. A second request answers true
// without running the loader, because registering the same function twice in one engine would
// fail.
TEST(CASEngine, RegisteredLibrariesLoadOncePerInitialisationAndAnswerTrue)
{
    for (const char* name : {"OpenGL", "Cv::Graphics", "Cv::GUI"})
    {
        CScopedLibraryLoader loader(name, &LoadProbeLibrary);
        ASSERT_TRUE(loader.IsSet()) << name;
        EXPECT_EQ(CASEngine::GetLibraryLoader(name), &LoadProbeLibrary) << name;
        CASEngineHarness harness;
        ASSERT_TRUE(harness.initialised);
        g_ProbeLoads = 0;
        EXPECT_TRUE(harness.engine.LoadLibrary(name)) << name;
        EXPECT_TRUE(harness.engine.LoadLibrary(name)) << name;
        EXPECT_EQ(g_ProbeLoads, 1) << name;
        EXPECT_TRUE(harness.Check("return Probe::LibraryProbe() == 7;")) << name;
        EXPECT_TRUE(harness.Messages(1).empty()) << name;

        // The new script engine knows nothing of the library, so the loader has to run again: the
        // count goes from 1 to 2.
        ASSERT_TRUE(harness.engine.Init(nullptr, false, false));
        EXPECT_TRUE(harness.engine.LoadLibrary(name)) << name;
        EXPECT_EQ(g_ProbeLoads, 2) << name;
        EXPECT_TRUE(harness.Check("return Probe::LibraryProbe() == 7;")) << name;
    }
}

// Names have to match exactly. A change of case or a trailing blank makes them unknown: the loader
// is refused and asking for it gives null.
TEST(CASEngine, LibraryRegistryTakesOnlyTheOptionalLibrariesNames)
{
    for (const char* name : {"Cv::Sound", "cv::gui", "Cv::GUI ", ""})
    {
        EXPECT_FALSE(CASEngine::SetLibraryLoader(name, &LoadProbeLibrary)) << name;
        EXPECT_EQ(CASEngine::GetLibraryLoader(name), nullptr) << name;
    }
    EXPECT_FALSE(CASEngine::SetLibraryLoader(nullptr, &LoadProbeLibrary));
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    EXPECT_FALSE(harness.engine.LoadLibrary("Cv::Sound"));
}

TEST(CASEngine, LibraryWithItsLoaderTakenAwayIsNotAvailable)
{
    // The guard is here for its destructor: the next line takes the loader out behind its back,
    // and the state from before the test still returns at the end.
    CScopedLibraryLoader loader("Cv::GUI", &LoadProbeLibrary);
    ASSERT_TRUE(CASEngine::SetLibraryLoader("Cv::GUI", nullptr));
    EXPECT_EQ(CASEngine::GetLibraryLoader("Cv::GUI"), nullptr);
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    g_ProbeLoads = 0;
    // Behaves as if no loader had been registered: false, no run, and the one notice.
    EXPECT_FALSE(harness.engine.LoadLibrary("Cv::GUI"));
    EXPECT_EQ(g_ProbeLoads, 0);
    EXPECT_EQ(harness.Messages(1).size(), 1u);
}

TEST(CASEngine, LibraryIsNotLoadedIntoAnEngineNotInitialised)
{
    CScopedLibraryLoader loader("Cv::Graphics", &LoadProbeLibrary);
    // Init is left out on purpose. The loader is registered, but there is no script engine to pass
    // to it, so it must not be called.
    CASEngine engine;
    g_ProbeLoads = 0;
    EXPECT_FALSE(engine.LoadLibrary("Cv::Graphics"));
    EXPECT_EQ(g_ProbeLoads, 0);
}

// A script on another context of the same engine (a script thread's) must not run
// its snippets on the engine's own context, which is busy with the script that started it.
CASEngine* g_EngineOfOtherContext = nullptr;

// Called by a script, it runs onOther to its end on a second context while the first is still
// inside this call. Trouble on the way leaves the result false, and the calling script gets that
// as an ordinary value.
void RunOnOtherContext(AS_NAMESPACE_QUALIFIER asIScriptGeneric* generic)
{
    CASEngine& engine = *g_EngineOfOtherContext;
    AS_NAMESPACE_QUALIFIER asIScriptFunction* function = engine.GetModule()->GetFunctionByName("onOther");
    AS_NAMESPACE_QUALIFIER asIScriptContext* other = engine.GetEngine()->CreateContext();
    bool result = false;
    // The order matters: a context has to be prepared with a function before it can execute, and
    // the return value exists only after a finished run, not after an exception.
    if (function != nullptr && other != nullptr && other->Prepare(function) >= 0 &&
        other->Execute() == AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED)
        result = other->GetReturnByte() != 0;
    // CreateContext hands over a reference that has to be given back, whether the run succeeded or
    // not.
    if (other != nullptr)
        other->Release();
    generic->SetReturnByte(result ? 1 : 0);
}

TEST(CASEngine, SnippetsFromAnotherContextRunOnAFreshContext)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    // The callback finds the engine through this pointer, so it has to be set before a script can
    // call runOnOther.
    g_EngineOfOtherContext = &harness.engine;
    // Registered before any script mentions the function, as the compiler has to know it. A
    // negative result means the declaration was refused.
    ASSERT_GE(harness.engine.GetEngine()->RegisterGlobalFunction(
                  "bool runOnOther()", asFUNCTION(RunOnOtherContext), AS_NAMESPACE_QUALIFIER asCALL_GENERIC),
              0);
    // Takes eval of text, eval of bytecode and exec through the second context in one function;
    // the bool is true only if each of them worked there.
    ASSERT_TRUE(harness.engine.AddScriptSection(
        "other",
        "bool onOther() { int64 v = 0; any@ a = eval(\"1+2\"); bytecode@ b = compileEval(\"4\"); any@ c = "
        "eval(b);"
        "  return a !is null && a.retrieve(v) && v == 3 && c !is null && exec(\"int q = 1;\"); }",
        nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    // The local is checked after the call: it would be damaged if the inner snippets had been run
    // on the context that holds it.
    EXPECT_TRUE(harness.Check("int outer = 9; bool ok = runOnOther(); return ok && outer == 9;"));
    EXPECT_TRUE(harness.log.CountMessages(0) == 0) << harness.log.GetMessageText(0);
}

} // namespace

namespace {

TEST(CASEngine, AScriptThreadEvaluatesOnAContextOfItsOwn)
{
    // The main script waits on the engine's context while the thread's snippets run.
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    // The worker sends v even when eval gives null. The main script then receives 0 and the test
    // fails, where a missing message would leave it waiting forever.
    ASSERT_TRUE(harness.engine.AddScriptSection(
        "threads",
        "void worker() { int64 v = 0; any@ a = eval(\"20+22\"); if (a !is null) a.retrieve(v);"
        "  Thread::Send(any(v)); }",
        nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    EXPECT_TRUE(harness.Check("Thread@ t = Thread::CreateThread(@worker); t.run();"
                              "any@ m = t.receiveForever(); t.wait(); int64 v = 0;"
                              "return m !is null && m.retrieve(v) && v == 42;"));
}

} // namespace

namespace {

// Linux lists one directory per thread of the process under this path, so counting the entries
// counts the threads, the calling one included.
std::size_t CountProcessThreads()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A joined thread can stay listed for a moment after its join: the count is given time
// (as much as a crowded machine needs) to come down to the expected one.
std::size_t CountProcessThreadsSettlingAt(std::size_t expected)
{
    std::size_t count = CountProcessThreads();
    // Waits at most 2000 times 10 ms, about 20 seconds, and stops as soon as the count is no
    // higher than expected. If it stays too high, the caller gets the real number and fails on it.
    for (int attempt = 0; attempt < 2000 && count > expected; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = CountProcessThreads();
    }
    return count;
}

// Releasing the engine stops whatever its script threads are doing first: a running
// script must not outlive the engine it runs on.
TEST(CASEngine, ReleasingTheEngineStopsItsScriptThreads)
{
    struct SWorker
    {
        const char* what;
        const char* code;
    };
    // Each worker says it is under way, then never ends on its own.
    const SWorker workers[] = {
        {"spinning", "void worker() { Thread::Send(any(1)); while (true) {} }"},
        {"receiving", "void worker() { Thread::Send(any(1)); Thread::ReceiveForever(); }"},
        {"receiving without limit", "void worker() { Thread::Send(any(1)); Thread::Receive(-1); }"},
        {"waiting for a spinning thread",
         "void spin() { while (true) {} }"
         "void worker() { Thread@ inner = Thread::CreateThread(@spin); inner.run(); Thread::Send(any(1));"
         "  inner.wait(); }"},
        {"receiving from an idle thread",
         "void idle() {}"
         "void worker() { Thread@ inner = Thread::CreateThread(@idle); Thread::Send(any(1));"
         "  inner.receiveForever(); }"},
    };
    // The three ways in which an engine lets go of what it runs. Each has to stop the threads by
    // itself.
    enum class ERelease
    {
        Reset,
        Destroy,
        InitAgain
    };
    // Sanitizer runtimes start a helper thread along with the process's first thread.
    std::thread([] {}).join();
    // Taken after the throwaway thread has been joined, so a helper thread started along with it
    // is already part of the baseline.
    const std::size_t before = CountProcessThreads();
    for (const ERelease release : {ERelease::Reset, ERelease::Destroy, ERelease::InitAgain})
        for (const SWorker& worker : workers)
        {
            SCOPED_TRACE(std::string(worker.what) + ", released by " +
                         (release == ERelease::Reset     ? "Reset"
                          : release == ERelease::Destroy ? "the destructor"
                                                         : "Init"));
            CMemMessageLog log;
            // Held by pointer so that the destructor can be run in the middle of the test. The log
            // is declared before it and outlives it, as messages may still arrive while the engine
            // goes down.
            auto engine = std::make_unique<CASEngine>();
            ASSERT_TRUE(engine->Init(&log, true, false));
            engine->SetMessageLog(&log);
            ASSERT_TRUE(engine->AddScriptSection("workers", worker.code, nullptr, 0));
            ASSERT_TRUE(engine->Build(nullptr));
            // The snippet drops its handle: the run alone keeps the thread going.
            std::unique_ptr<IASScript> start(engine->CompileExpression(
                "Thread@ t = Thread::CreateThread(@worker); return t.run() && t.receiveForever() !is null;",
                AS_NAMESPACE_QUALIFIER asTYPEID_BOOL, nullptr));
            ASSERT_NE(start, nullptr);
            bool started = false;
            // Returns once the worker's first message has arrived, so the worker is known to be
            // running and not merely created.
            ASSERT_TRUE(start->Evaluate(&started, AS_NAMESPACE_QUALIFIER asTYPEID_BOOL, nullptr));
            ASSERT_TRUE(started);
            // The script was compiled in this engine, so it is let go before the engine is.
            start.reset();
            // Shows that there is a thread to stop. Without this, the check after the release
            // would also pass if no worker had ever started.
            EXPECT_GT(CountProcessThreads(), before);

            if (release == ERelease::Reset)
                engine->Reset();
            else if (release == ERelease::Destroy)
                engine.reset();
            else
                ASSERT_TRUE(engine->Init(nullptr, true, false));
            EXPECT_LE(CountProcessThreadsSettlingAt(before), before);
            // Nothing was left for the library to complain about.
            EXPECT_EQ(log.Count(), 0u) << log.GetMessageText(0);
            // Whatever is left works as usual.
            if (release == ERelease::InitAgain)
            {
                // After Init the same object has to compile and run again, with nothing left over
                // from the stopped threads.
                std::unique_ptr<IASScript> after(engine->CompileScript("int x = 1;", nullptr, nullptr, 0));
                ASSERT_NE(after, nullptr);
                EXPECT_TRUE(after->Execute(nullptr));
            }
        }
}

// Script threads print and compile while other threads do the same.
TEST(CASEngine, ScriptThreadsPrintEveryLineToTheLog)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    ASSERT_TRUE(harness.engine.AddScriptSection(
        "printers", "void worker() { for (int i = 0; i < 200; ++i) print(\"line\"); }", nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    // Starts four threads and then waits for each of them, so the log is read only after the last
    // print. 4 times 200 lines make 800.
    EXPECT_TRUE(harness.Run("array<Thread@> threads;"
                            "for (int i = 0; i < 4; ++i) { threads.insertLast(Thread::CreateThread(@worker));"
                            "  threads[i].run(); }"
                            "for (int i = 0; i < 4; ++i) threads[i].wait();"));
    const std::vector<std::string> lines = harness.Messages(2);
    EXPECT_EQ(lines.size(), 800u);
    // The size alone would accept damaged entries. Counting the exact text shows that no message
    // was mixed with another or cut short.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "line"), 800);
}

// The library turns away a compile that starts during another one; the owner's log for
// a single call must not outlive that call for a thread's messages either.
TEST(CASEngine, ScriptThreadsCompileWhileTheOwnerCompiles)
{
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    // t and failures are globals of the module, so they outlive the snippet that starts the thread
    // and can be used by the one that waits for it. Each round compiles one good and one bad
    // source, and a wrong outcome for either counts as a failure.
    ASSERT_TRUE(harness.engine.AddScriptSection("compilers",
                                                "Thread@ t; int failures = 0;"
                                                "void worker() { for (int i = 0; i < 300; ++i) {"
                                                "  if (compile(\"int x = \" + i + \";\") is null) ++failures;"
                                                "  if (compile(\"int x = ;\") !is null) ++failures; } }",
                                                nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    ASSERT_TRUE(harness.Run("@t = Thread::CreateThread(@worker); t.run();"));
    int ownerFailures = 0;
    for (int i = 0; i < 300; ++i)
    {
        std::unique_ptr<IASScript> good(harness.engine.CompileScript("int y = 2;", nullptr, nullptr, 0));
        // Lives for one round only, while the thread goes on compiling. A thread's message sent to
        // it after the call would reach a log that no longer exists.
        CMemMessageLog own;
        std::unique_ptr<IASScript> bad(harness.engine.CompileScript("int y = ;", &own, nullptr, 0));
        // A round is good when the valid source compiled, the broken one did not, and its error
        // arrived in the log given for that call.
        if (good == nullptr || bad != nullptr || own.CountMessages(0) == 0)
            ++ownerFailures;
    }
    EXPECT_EQ(ownerFailures, 0);
    // The wait comes first: until the thread has ended, failures may still change.
    EXPECT_TRUE(harness.Check("t.wait(); return failures == 0;"));
}

} // namespace
