#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include "AppEngineAngelScript/ScriptNestingCheck.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

using Corvel::Test::CASEngineHarness;

namespace {

std::string Repeated(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

struct SNestingCase
{
    const char* shape;
    std::string body;
};

// Shapes that the library's parser and compiler take by recursion, each deep enough to
// overflow the stack of the thread that compiles them.
std::vector<SNestingCase> DeepScriptBodies()
{
    const int deep = 17000;
    return {
        {"nested try blocks", Repeated("try {\n", deep) + "f();\n" + Repeated("} catch {}\n", deep)},
        {"else-if chain", Repeated("if (a > 1) {} else\n", deep) + "{}"},
        {"unbraced if chain", Repeated("if (a > 1)\n", deep) + "f();"},
        {"conditional chain", "int x = " + Repeated("a > 0 ? 1 :\n", deep) + "a;"},
        {"assignment chain", Repeated("a =\n", deep) + "1;"},
        {"parentheses", "int x = " + Repeated("(", deep) + "a" + Repeated(")", deep) + ";"},
        {"else-if chain of comma statements", "if (a > 1) f(), f();\n" + Repeated("else if (a > 1) f(), f();\n", deep)},
    };
}

const std::string kNestingPrelude = "int a = 1;\nvoid f() {}\n";

bool LoggedNestingError(const CASEngineHarness& harness, const std::string& section)
{
    const std::string expected = "Error: Script nests more than " +
                                 std::to_string(Corvel::AngelScriptEngine::kScriptNestingLimit) +
                                 " levels deep in " + section + "(";
    for (const std::string& text : harness.Messages(0))
    {
        if (text.rfind(expected, 0) == 0)
            return true;
    }
    return false;
}

// A script nested beyond the limit is refused with a message, as a section, a file or a
// snippet, instead of taking the process down inside the library's compiler.
TEST(ScriptNesting, RefusesScriptsNestedBeyondTheLimit)
{
    // Suites run at once in several processes: each writes its own file.
    const std::string path = ::testing::TempDir() + "corvel_deep_script_" + std::to_string(getpid()) + ".as";
    for (const SNestingCase& item : DeepScriptBodies())
    {
        const std::string script = kNestingPrelude + "void main() {\n" + item.body + "\n}\n";
        {
            CASEngineHarness harness;
            ASSERT_TRUE(harness.initialised);
            EXPECT_FALSE(harness.engine.AddScriptSection("deep", script.c_str(), nullptr, 0)) << item.shape;
            EXPECT_TRUE(LoggedNestingError(harness, "deep")) << item.shape;
        }
        {
            CASEngineHarness harness;
            ASSERT_TRUE(harness.initialised);
            std::ofstream(path, std::ios::binary) << script;
            EXPECT_FALSE(harness.engine.AddScriptFile(path.c_str(), nullptr)) << item.shape;
            EXPECT_TRUE(LoggedNestingError(harness, path)) << item.shape;
        }
        {
            CASEngineHarness harness;
            ASSERT_TRUE(harness.initialised);
            ASSERT_TRUE(harness.engine.AddScriptSection("prelude", kNestingPrelude.c_str(), nullptr, 0));
            ASSERT_TRUE(harness.engine.Build(nullptr));
            EXPECT_FALSE(harness.Run(item.body)) << item.shape;
            EXPECT_TRUE(LoggedNestingError(harness, "_LocalScript_")) << item.shape;
        }
    }
    std::remove(path.c_str());
}

// Long flat code, ordinary nesting and brackets inside texts and comments are not counted
// against the limit.
TEST(ScriptNesting, AcceptsLongFlatAndOrdinarilyNestedScripts)
{
    struct SAcceptedScript
    {
        std::string globals;
        std::string body;
    };
    std::string values;
    for (int i = 0; i < 1000; ++i)
        values += "V" + std::to_string(i) + " = " + std::to_string(i) + ",\n";
    const SAcceptedScript accepted[] = {
        {"", Repeated("try { f(); } catch {}\n", 2000) + Repeated("a = a + 1;\n", 2000)},
        {"", Repeated("if (a > 0) {\n", 100) + "a = 2;\n" + Repeated("} else { a = 3; }\n", 100)},
        {"", "string s = \"" + Repeated("((({{{[[[", 1000) + "\";\n// " + Repeated("{(", 1000) + "\n/* " +
                 Repeated("{", 1000) + " */\na = 1;"},
        // Many values and conditions in one list, each closed by its comma.
        {"enum EValues {\n" + values + "VLast }\n", "array<int> list = {" + Repeated("a > 0 ? 1 : 2, ", 1000) + "3};"},
    };
    for (const SAcceptedScript& item : accepted)
    {
        CASEngineHarness harness;
        ASSERT_TRUE(harness.initialised);
        const std::string script = kNestingPrelude + item.globals + "void main() {\n" + item.body + "\n}\n";
        ASSERT_TRUE(harness.engine.AddScriptSection("flat", script.c_str(), nullptr, 0));
        ASSERT_TRUE(harness.engine.Build(nullptr));
        EXPECT_TRUE(harness.Run("main();"));
        EXPECT_TRUE(harness.Messages(0).empty());
    }
}

} // namespace
